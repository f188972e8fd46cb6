#pragma once

// What a client hands the communications object to read or write points:
// the points (each a key or physical address, its configuration string with
// [POINT] MOD and ADDRESS, the project and, when its PLC is open, that PLC's
// handle) and, for reads, when to read.
//
// The mode point ([POINT] ADDRESS:SPEC1, with an open PLC's handle) is a
// PLC's operating mode: reading it reports the mode (an operating-mode
// reply), writing it sets it.

#include <cstdint>
#include <string>

#include "platform/com/remote/Marshal.h"

namespace middleware {

// Access flags of a read.
inline constexpr uint32_t kReadUnitMask = 0x7;  // of an interval given: 0 s, 1 ms, 2 min, 3 h, 4 days
inline constexpr uint32_t kReadOnChange = 0x10;
inline constexpr uint32_t kReadRepeat = 0x20;
inline constexpr uint32_t kReadSynchronous = 0x40;
inline constexpr uint32_t kReadStop = 0x80;
inline constexpr uint32_t kReadLast = 0x100;
inline constexpr uint32_t kReadSingleScan = 0x200;

inline constexpr const char* kModePoint = "SPEC1";

struct PointEntry {
    std::u16string point;
    std::u16string config;
    uint32_t hProject = 0;
    uint32_t hPLC = 0;
};

// When a read is made: 16 bytes not used, the interval in milliseconds and
// the access flags.
struct DataTiming {
    uint8_t reserved[16];
    uint32_t intervalMs;
    uint32_t access;
};
static_assert(sizeof(DataTiming) == 24);

}  // namespace middleware

namespace platform::com::remote {

template <>
struct Codec<middleware::PointEntry> {
    static void write(Connection&, WireWriter& w, const middleware::PointEntry& e) {
        w.wideText(e.point.c_str());
        w.wideText(e.config.c_str());
        w.u32(e.hProject);
        w.u32(e.hPLC);
    }
    static void read(Connection&, WireReader& r, middleware::PointEntry& e) {
        bool present = false;
        e.point = r.wideText(present);
        e.config = r.wideText(present);
        e.hProject = r.u32();
        e.hPLC = r.u32();
    }
};

}  // namespace platform::com::remote
