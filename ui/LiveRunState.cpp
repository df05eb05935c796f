#include "LiveRunState.h"

// While the question is open, the window still takes posted messages: a
// stop or close asked then moves the state back to StopAsked or CloseAsked,
// and the answer goes on from there.

void CLiveRunState::StopAsked() {
    switch (m_state) {
        case State::Running:
        case State::Asking:
            m_state = State::StopAsked;
            break;
        case State::AskingToClose:
            m_state = State::CloseAsked;
            break;
        default:
            break;
    }
}

void CLiveRunState::CloseAsked() {
    switch (m_state) {
        case State::Idle:
        case State::StoppingToClose:
            break;
        case State::Stopping:
            m_state = State::StoppingToClose;
            break;
        default:
            m_state = State::CloseAsked;
            break;
    }
}

void CLiveRunState::QuestionShown() {
    if (m_state == State::StopAsked) {
        m_state = State::Asking;
    } else if (m_state == State::CloseAsked) {
        m_state = State::AskingToClose;
    }
}

void CLiveRunState::AnsweredYes() {
    switch (m_state) {
        case State::Asking:
        case State::StopAsked:
            m_state = State::Stopping;
            break;
        case State::AskingToClose:
        case State::CloseAsked:
            m_state = State::StoppingToClose;
            break;
        default:
            break;
    }
}

void CLiveRunState::AnsweredNo() {
    switch (m_state) {
        case State::Asking:
        case State::AskingToClose:
            m_state = State::Running;
            break;
        case State::StopAsked:
        case State::CloseAsked:
            // Asked again while the question was open: the question comes again.
            m_state = State::StopAsked;
            break;
        default:
            break;
    }
}

bool CLiveRunState::RunEnded() {
    // "&Close" during the run: after a Yes to stopping, or when the run ended
    // before it could ask.
    const bool close = m_state == State::CloseAsked || m_state == State::AskingToClose ||
                       m_state == State::StoppingToClose;
    m_state = State::Idle;
    return close;
}
