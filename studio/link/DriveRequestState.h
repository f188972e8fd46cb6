#pragma once

// The state of the drive request under way, kept in the main frame's members
// (CMainFrame::m_nRequest, m_nMode and m_bTraceSetup) and changed only
// through here, by the windows that queue frames and by the drive link:
//   - the request kind (DriveRequestKind) that the message layer stamps on
//     each frame it queues and by which the reply of the frame is dispatched;
//     REQ_IDLE while no request is under way, when the status poll runs;
//   - the mode digit that coded frames carry (CMainFrame::SetMode also makes
//     a user mode the command mode; SetModeDigit leaves that as it is);
//   - whether a trace capture is set up, so that the status poll reads the
//     trace function register to see it end.
//
// A sender sets the kind (and for a coded frame the mode digit) and then
// queues its frames: Begin(kind), the frames, and End() once its last reply
// is in or at once when nothing answers into the request.
//
// No window; GUI thread only, as the members it changes.

#include <functional>

class DriveRequestState {
public:
    DriveRequestState(int& nRequest, int& nMode, bool& bTraceSetup)
        : m_nRequest(nRequest), m_nMode(nMode), m_bTraceSetup(bTraceSetup) {}

    // --- The request kind
    int Kind() const { return m_nRequest; }
    // The frames queued from now on are of `kind`.
    void Begin(int kind) { m_nRequest = kind; }
    // No request under way: the status poll goes on.
    void End();
    // Runs `send` with the kind `kind`: the frames it queues carry it. When
    // it queues nothing (false) the kind before comes back, so that a request
    // never sent holds nothing up. What `send` answered.
    bool SendAs(int kind, const std::function<bool()>& send);
    // Whether the status timer may poll: while no request is under way, and
    // during an autotuning while `bTuningPollReady` (the tuning waits for no
    // reply of its own).
    bool MayPoll(bool bTuningPollReady) const;

    // --- The mode digit of coded frames
    int Mode() const { return m_nMode; }
    void SetModeDigit(int nMode) { m_nMode = nMode; }

    // --- The trace capture
    bool WatchesTrace() const { return m_bTraceSetup; }
    // The drive runs a capture: the status poll watches for its end.
    void WatchTrace() { m_bTraceSetup = true; }
    // The capture ended, or is no longer of interest (the drive is not told).
    void StopWatchingTrace() { m_bTraceSetup = false; }

private:
    int& m_nRequest;
    int& m_nMode;
    bool& m_bTraceSetup;
};
