#pragma once

// The interface of the local-server tests, entered for remote use in the
// test and in its server program.

#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/com/IUnknown.h"
#include "platform/com/tests/TestObjects.h"

namespace comtest {

inline constexpr com::Guid kSharedClassId = com::Guid::literal("{3B0B7E0E-1F64-4C2E-9A57-6E3C5D8F1A01}");
inline constexpr com::Guid kPerObjectClassId = com::Guid::literal("{3B0B7E0E-1F64-4C2E-9A57-6E3C5D8F1A02}");
inline constexpr const char* kRemoteServer = "kivo_com_remote_server";
inline constexpr const char* kRemoteClient = "kivo_com_remote_client";

class IRemoteTest : public com::IUnknown {
public:
    static constexpr com::Guid iid = com::Guid::literal("{3B0B7E0E-1F64-4C2E-9A57-6E3C5D8F1A10}");

    virtual com::HRESULT Add(int32_t a, int32_t b, int32_t* sum) = 0;      // 3
    virtual com::HRESULT Echo(const char16_t* text, char16_t** copy) = 0;  // 4
    virtual com::HRESULT Subscribe(ITestEvents* sink) = 0;                 // 5
    virtual com::HRESULT Fire(int32_t value) = 0;                          // 6: posts Fired to the sink
    virtual com::HRESULT ProcessId(int32_t* pid) = 0;                      // 7
    virtual com::HRESULT LiveObjects(int32_t* count) = 0;                  // 8
    virtual com::HRESULT Stall(int32_t milliseconds) = 0;                  // 9: the main thread sleeps
    virtual com::HRESULT Die() = 0;                                        // 10: the process is killed
    // 11: posts Fired(1) ... Fired(count) to the sink, each once the one
    // before has been handled; `tidy`: their answers only tidy up
    // (PostDone::Answer::Tidy)
    virtual com::HRESULT FireInTurn(int32_t count, int32_t tidy) = 0;
    virtual com::HRESULT CallerProcessId(int32_t* pid) = 0;   // 12: the calling client's
    virtual com::HRESULT CallingWindow(int32_t* window) = 0;  // 13: the window the call came with

protected:
    ~IRemoteTest() = default;
};

// Enters IRemoteTest and ITestEvents for calls across processes.
void registerRemoteTestInterfaces();

}  // namespace comtest
