/*
 * Switches the shared request kind around a send and tells from it when polling may run; after a
 * successful send the kind stays set.
 */
#include "studio/link/DriveRequestState.h"

#include "studio/link/DriveRequests.h"

void DriveRequestState::End() {
    m_nRequest = REQ_IDLE;
}

bool DriveRequestState::SendAs(int kind, const std::function<bool()>& send) {
    const int previous = m_nRequest;
    m_nRequest = kind;
    if (send()) return true;
    m_nRequest = previous;
    return false;
}

bool DriveRequestState::MayPoll(bool bTuningPollReady) const {
    return m_nRequest == REQ_IDLE || (m_nRequest == REQ_AUTOTUNING && bTuningPollReady);
}
