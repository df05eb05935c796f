#pragma once

// Where a run that keeps the window live stands, and every change of it.
// Escape, the close box and "&Close" cannot stop the run at once: they ask
// for a question that comes after the file being handled, and "&Close"
// also wishes the window closed when the run ends.
class CLiveRunState {
public:
    enum class State {
        Idle,             // no run
        Running,
        StopAsked,        // Escape or the close box: the question comes after the file
        CloseAsked,       // "&Close": as StopAsked, and the window closes after the run
        Asking,           // the question is open
        AskingToClose,    // the question is open, asked for by "&Close"
        Stopping,         // Yes: the run stops after the file
        StoppingToClose,  // Yes, with "&Close" asked: the window closes after the run
    };

    State Get() const { return m_state; }
    // From the run's start to its end, whatever it does meanwhile.
    bool IsLive() const { return m_state != State::Idle; }
    bool IsQuestionDue() const { return m_state == State::StopAsked || m_state == State::CloseAsked; }
    bool IsStopping() const { return m_state == State::Stopping || m_state == State::StoppingToClose; }

    void RunStarted() { m_state = State::Running; }
    // Escape or the close box.
    void StopAsked();
    // "&Close".
    void CloseAsked();
    // The question is shown; asking again while it is open is answered
    // after a No.
    void QuestionShown();
    void AnsweredYes();
    // A No also drops the wish to close.
    void AnsweredNo();
    // However the run ended; true when the window is to close now.
    bool RunEnded();

private:
    State m_state = State::Idle;
};
