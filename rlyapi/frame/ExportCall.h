#pragma once

// What every traced export does around its work: the caller has written the
// name and argument lines; the body runs as a call in progress on the
// thread (CLibraryCall) without letting an exception out (an error line
// naming the export and 0x8007 then), and the result line follows.

#include <cstdint>
#include <string>

#include "common/trace/Trace.h"
#include "frame/LibraryCall.h"
#include "frame/LibraryResults.h"
#include "rlyresult.h"

namespace rlyapi {

inline constexpr RLYRESULT kNotProvided = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_NO_SERVICE);

// The form of pointer arguments in the argument lines ("%08lX").
inline unsigned long PointerValue(const void* p) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// The form of an input text in the argument lines: "{text}", or NULL.
struct TextArgument {
    explicit TextArgument(const char* text);
    const char* c_str() const { return m_text.c_str(); }
    std::string m_text;
};

// The form of an input text that some exports trace as it stands: the
// text, or NULL.
inline const char* PlainText(const char* text) {
    return text ? text : "NULL";
}

template <class Body>
RLYRESULT RunExport(const char* name, Body&& body) noexcept {
    const CLibraryCall call;
    RLYRESULT result = kInitFail;
    try {
        result = body();
    } catch (...) {
        try {
            rly::TraceError("Caught exception from %s\n", name);
        } catch (...) {
        }
    }
    try {
        rly::TraceResult(result);
    } catch (...) {
    }
    return result;
}

}  // namespace rlyapi
