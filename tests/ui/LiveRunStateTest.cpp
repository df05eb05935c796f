#include <gtest/gtest.h>

#include <string>

#include "LiveRunState.h"

namespace {

// The events as the dialog sends them: r the run starts, e Escape or the
// close box, c "&Close", q the question is shown (it must be due), y and n
// its answers.
void Send(CLiveRunState& state, const std::string& events) {
    for (const char event : events) {
        switch (event) {
            case 'r':
                state.RunStarted();
                break;
            case 'e':
                state.StopAsked();
                break;
            case 'c':
                state.CloseAsked();
                break;
            case 'q':
                ASSERT_TRUE(state.IsQuestionDue()) << "before the question in " << events;
                state.QuestionShown();
                break;
            case 'y':
                state.AnsweredYes();
                break;
            case 'n':
                state.AnsweredNo();
                break;
        }
    }
}

}  // namespace

// The question is asked after a file; a stop or close asked while it is open
// (by posted messages) is answered after it, as the run had it before.
TEST(LiveRunState, StopAndCloseWishesGoThroughTheQuestionToTheRunsEnd) {
    struct Case {
        const char* events;
        bool questionDue;
        bool stopping;
        bool closes;  // when the run ends now
    };
    const Case cases[] = {
        {"r", false, false, false},
        {"re", true, false, false},
        {"rc", true, false, true},  // the run ended before it could ask
        {"req", false, false, false},
        {"reqy", false, true, false},
        {"reqn", false, false, false},
        {"rcqy", false, true, true},
        {"rcqn", false, false, false},  // a No drops the wish to close
        {"reqye", false, true, false},
        {"reqyc", false, true, true},  // "&Close" after the Yes
        {"reqen", true, false, false},  // asked again while open: asked again after the No
        {"reqcy", false, true, true},
        {"rcqen", true, false, false},
        {"rcqey", false, true, true},
        {"rcqnc", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        CLiveRunState state;
        Send(state, c.events);
        EXPECT_TRUE(state.IsLive());
        EXPECT_EQ(state.IsQuestionDue(), c.questionDue);
        EXPECT_EQ(state.IsStopping(), c.stopping);
        EXPECT_EQ(state.RunEnded(), c.closes);
        EXPECT_FALSE(state.IsLive());
        EXPECT_FALSE(state.IsStopping());
    }
}

TEST(LiveRunState, NothingOutlastsItsRunAndNothingHappensWithoutOne) {
    CLiveRunState state;
    Send(state, "ec");
    EXPECT_EQ(state.Get(), CLiveRunState::State::Idle);
    Send(state, "rcqy");
    EXPECT_TRUE(state.RunEnded());
    Send(state, "r");
    EXPECT_FALSE(state.IsQuestionDue());
    EXPECT_FALSE(state.IsStopping());
    EXPECT_FALSE(state.RunEnded());
}
