#pragma once

// What every traced export does around its work: the caller has written the
// name and argument lines; the body runs without letting an exception out
// (0x8007 then), and the result line follows.

#include <cstdint>

#include "common/trace/Trace.h"
#include "rlyresult.h"

namespace rlyapi {

inline constexpr RLYRESULT kInitFail = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INIT_FAIL);

// The form of pointer arguments in the argument lines ("%08lX").
inline unsigned long PointerValue(const void* p) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

template <class Body>
RLYRESULT RunExport(Body&& body) noexcept {
    RLYRESULT result = kInitFail;
    try {
        result = body();
        rly::TraceResult(result);
    } catch (...) {
    }
    return result;
}

}  // namespace rlyapi
