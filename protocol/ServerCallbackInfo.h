#pragma once

// RLYCALLBACKINFO: the record a client hands over with each request and the
// server hands back with each reply. Only the client that made it reads it:
// the server keeps its address and gives it back unchanged, never reading
// through it (its definition lies with the client library).

#include "platform/com/remote/Marshal.h"

struct RLYCALLBACKINFO;

namespace platform::com::remote {

template <>
struct Marshal<RLYCALLBACKINFO*> : OpaquePointer<RLYCALLBACKINFO> {};

template <>
struct Codec<RLYCALLBACKINFO*> {
    static void write(Connection&, WireWriter& w, RLYCALLBACKINFO* p) {
        w.u64(reinterpret_cast<uintptr_t>(p));
    }
    static void read(Connection&, WireReader& r, RLYCALLBACKINFO*& p) {
        p = reinterpret_cast<RLYCALLBACKINFO*>(r.u64());
    }
};

}  // namespace platform::com::remote
