#pragma once

// CProjectUse: a call's reference to a project of the server, counted as
// this process's use of the project's number from before it is taken until
// it goes. Once this process has begun to close a number, the server may
// still have its project through such a reference (or a record being
// closed): until the last has gone, no call takes the project up again
// (CRlyapiApp::RecordedProject), which would keep it open for good.
//
// Filled by CRlyapiApp::ProjectObject, and wherever else a call holds a
// project's reference beside the records (a project just opened, a record's
// reference taken for a remote call); one thread's, like any call's
// reference.

#include <cstdint>

#include "platform/com/ComPtr.h"
#include "protocol/IRLYProject.h"

class CProjectUse : public platform::com::ComPtr<middleware::IRLYProject> {
public:
    CProjectUse() = default;
    ~CProjectUse();
    CProjectUse(const CProjectUse&) = delete;
    CProjectUse& operator=(const CProjectUse&) = delete;

    // Counts a use of the number `hProject`, before its reference is taken
    // (Take); the reference held before goes first.
    void Use(uint16_t hProject);
    void Take(platform::com::ComPtr<middleware::IRLYProject> project);
    // Lets the reference go, then ends the use.
    void reset();

private:
    // Only Take fills the reference, and only reset empties it.
    using ComPtr::detach;
    using ComPtr::put;

    uint16_t m_hProject = 0;
    bool m_bCounted = false;
};
