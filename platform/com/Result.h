#pragma once

// Result codes of the COM layer. A result is 32 bits: bit 31 the severity
// (1 = failure), bits 16-28 the facility, bits 0-15 the code. The common codes
// keep their well-known values, so a code written to a log or handed to a
// peer means what it always meant.

#include <cstdint>

namespace platform::com {

using HRESULT = int32_t;

enum class Severity : uint32_t { Success = 0, Failure = 1 };

constexpr uint16_t FACILITY_NULL = 0;
constexpr uint16_t FACILITY_RPC = 1;
constexpr uint16_t FACILITY_DISPATCH = 2;
constexpr uint16_t FACILITY_STORAGE = 3;
constexpr uint16_t FACILITY_ITF = 4;  // codes an interface defines for itself
constexpr uint16_t FACILITY_WIN32 = 7;
constexpr uint16_t FACILITY_CONTROL = 10;

constexpr bool succeeded(HRESULT hr) {
    return hr >= 0;
}
constexpr bool failed(HRESULT hr) {
    return hr < 0;
}

constexpr HRESULT makeResult(Severity severity, uint16_t facility, uint16_t code) {
    return static_cast<HRESULT>(static_cast<uint32_t>(severity) << 31 |
                                static_cast<uint32_t>(facility & 0x1FFF) << 16 | code);
}

// A code of the interface facility, the range left to each interface's own results.
constexpr HRESULT makeItfResult(Severity severity, uint16_t code) {
    return makeResult(severity, FACILITY_ITF, code);
}

constexpr uint16_t facilityOf(HRESULT hr) {
    return static_cast<uint16_t>((static_cast<uint32_t>(hr) >> 16) & 0x1FFF);
}
constexpr uint16_t codeOf(HRESULT hr) {
    return static_cast<uint16_t>(static_cast<uint32_t>(hr) & 0xFFFF);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;

constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);
constexpr HRESULT CO_E_OBJISREG = static_cast<HRESULT>(0x800401FCu);
constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);

// Calls to an object in another process.
constexpr HRESULT RPC_E_INVALID_DATAPACKET = static_cast<HRESULT>(0x80010009u);  // a garbled message
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108u);        // the peer ended
constexpr HRESULT RPC_E_TIMEOUT = static_cast<HRESULT>(0x8001011Fu);             // alive, but did not answer
constexpr HRESULT RPC_E_SERVERFAULT = static_cast<HRESULT>(0x80010105u);     // the call was never answered
constexpr HRESULT CO_E_OBJNOTCONNECTED = static_cast<HRESULT>(0x800401FDu);  // the object is gone
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005u);  // the server did not start

constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);

}  // namespace platform::com
