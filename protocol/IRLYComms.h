#pragma once

// Communications: opens and closes PLCs and sends them commands. Replies
// come back through the client's registered IRLYServerCallback, one for
// every command the server accepted, also when the PLC does not answer or
// is closed meanwhile.
//
// Slots: 0-2 those of IUnknown, then 3 to 11 as declared.

#include <span>

#include "platform/com/IUnknown.h"
#include "protocol/DataExchange.h"
#include "protocol/IRLYServerCallback.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYComms : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{E09519B0-3E84-11D3-85A9-005004606465}");

    // 3: opens the PLC that the configuration string describes.
    virtual HRESULT OpenPLC(const char16_t* config, uint16_t mode, uint16_t* handle, uint32_t* scratch) = 0;
    // 4
    virtual HRESULT ClosePLC(uint16_t handle) = 0;
    // 5: sends a command with its parameter block (the bytes; may be empty).
    virtual HRESULT SendCommand(uint16_t handle, uint16_t command, std::span<const uint8_t> block,
                                RLYCALLBACKINFO* info) = 0;
    // 6: where this client's replies go, and the low 32 bits of the address
    // at which the client maps the shared memory (pointers in its replies
    // are written for it).
    virtual HRESULT RegisterCallback(IRLYServerCallback* callback, uint32_t base) = 0;
    // 7: reads (empty newConfig and mode 0) or changes an open PLC's
    // configuration and mode; the previous ones come back.
    virtual HRESULT OnlineConfig(uint16_t handle, const char16_t* newConfig, char16_t** oldConfig,
                                 uint32_t newMode, uint32_t* oldMode) = 0;
    // 8: reads points once, repeatedly or on change (DataTiming); the
    // values come as data replies, or as operating-mode replies for the mode
    // point. With kReadStop, stops the client's reads of those points.
    virtual HRESULT GetData(std::span<const PointEntry> points, const DataTiming& timing,
                            RLYCALLBACKINFO* info) = 0;
    // 9: stops reads: 0 all of the client's.
    virtual HRESULT StopData(uint32_t what) = 0;
    // 10: writes `value` (a 32-bit data type, then the value's bytes) to the
    // points; a completion reply follows.
    virtual HRESULT SetData(std::span<const PointEntry> points, std::span<const uint8_t> value,
                            RLYCALLBACKINFO* info) = 0;
    // 11: a memory or program transfer between the PC and the PLC (commands
    // 3 to 6 with their parameter blocks). Its progress words come as
    // replies to `info` (the word itself as the value), the bytes of an
    // upload into the client's buffer as memory-copy replies to `copies`.
    virtual HRESULT StartTransfer(uint16_t handle, uint16_t command, std::span<const uint8_t> block,
                                  RLYCALLBACKINFO* info, RLYCALLBACKINFO* copies) = 0;

protected:
    ~IRLYComms() = default;
};

}  // namespace middleware
