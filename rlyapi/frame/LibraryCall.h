#pragma once

// A call of the library's exports in progress on the calling thread. Calls
// of one thread nest: a wait inside one runs code of the program (a handler
// of a nested loop, a reply's procedure, a call Qt queued into a painting
// wait, a modal dialog's loop) that may call the library again. The
// thread's instance lives while any of them is in progress
// (CRlyapiApp::UninitializeInstance).

class CLibraryCall {
public:
    CLibraryCall();
    ~CLibraryCall();
    CLibraryCall(const CLibraryCall&) = delete;
    CLibraryCall& operator=(const CLibraryCall&) = delete;

    // The calls in progress on the calling thread, the asking one included.
    static int InProgress();
};
