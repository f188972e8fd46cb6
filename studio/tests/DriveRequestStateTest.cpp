// The state of the drive request under way: it lives in the members it is
// made over, a request never sent gives the kind before back, and the status
// poll runs only while no request waits for its replies.

#include <gtest/gtest.h>

#include "studio/link/DriveRequestState.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/DriveModes.h"

namespace {

// The main frame's members, as the request state sees them.
struct Members {
    int request = REQ_IDLE;
    int mode = MODE_PROGRAM;
    bool traceSetup = false;
    DriveRequestState state{request, mode, traceSetup};
};

TEST(DriveRequestState, ChangesTheMembersItIsMadeOver) {
    Members m;
    m.state.Begin(REQ_TRACE);
    m.state.SetModeDigit(MODE_SERVICE);
    m.state.WatchTrace();
    EXPECT_EQ(m.request, REQ_TRACE);
    EXPECT_EQ(m.mode, MODE_SERVICE);
    EXPECT_TRUE(m.traceSetup);
    // Whoever else holds the members (the drive link's view) sees the same.
    DriveRequestState other{m.request, m.mode, m.traceSetup};
    other.End();
    other.StopWatchingTrace();
    EXPECT_EQ(m.state.Kind(), REQ_IDLE);
    EXPECT_FALSE(m.state.WatchesTrace());
    EXPECT_EQ(m.state.Mode(), MODE_SERVICE);
}

TEST(DriveRequestState, ARequestNeverSentGivesTheKindBefore) {
    Members m;
    m.state.Begin(REQ_TRACE);
    int kindWhileSending = -1;
    EXPECT_FALSE(m.state.SendAs(REQ_MOTION_COMMAND, [&] {
        kindWhileSending = m.state.Kind();
        return false;
    }));
    EXPECT_EQ(kindWhileSending, REQ_MOTION_COMMAND);
    EXPECT_EQ(m.request, REQ_TRACE);
    EXPECT_TRUE(m.state.SendAs(REQ_MOTION_COMMAND, [] { return true; }));
    EXPECT_EQ(m.request, REQ_MOTION_COMMAND);
}

TEST(DriveRequestState, PollsWhileIdleAndBetweenTuningSteps) {
    struct Case {
        int kind;
        bool tuningPollReady;
        bool mayPoll;
    };
    const Case cases[] = {
        {REQ_IDLE, false, true},           {REQ_IDLE, true, true},
        {REQ_AUTOTUNING, true, true},      {REQ_AUTOTUNING, false, false},
        {REQ_PARAM_TRANSFER, true, false}, {REQ_PROGRAM_HISTORY, true, false},
        {REQ_TRACE, true, false},          {REQ_CAM_DOWNLOAD, true, false},
    };
    for (const Case& c : cases) {
        Members m;
        m.state.Begin(c.kind);
        EXPECT_EQ(m.state.MayPoll(c.tuningPollReady), c.mayPoll)
            << "kind " << c.kind << (c.tuningPollReady ? ", tuning ready" : "");
    }
}

}  // namespace
