// Configuration-entry exports. They write no trace lines: configuration
// strings pass through them in bulk and would drown the trace.

#include "common/config/ConfigString.h"
#include "rlyapi.h"

namespace {

constexpr RLYRESULT kConfigDone = RLY_RESULT(RLY_SUCCESS, RLY_C_SESSION, RLY_S_OK);
constexpr RLYRESULT kConfigOverflow = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_BUFFER_OVERFLOW);
constexpr RLYRESULT kConfigInvalid = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_PARM);

// A null pointer and a text of no characters count alike as empty.
bool empty(const char* text) {
    return !text || !*text;
}

}  // namespace

extern "C" RLYRESULT RLYGetConfigEntry(const char* lpszConfig, const char* lpszSection, const char* lpszKey,
                                       char* lpszValue, uint16_t wBufLen) {
    // A null lpszKey is let through, but an empty one is refused. wBufLen must be at least 1,
    // which leaves room for the terminator written in the catch block.
    if (empty(lpszConfig) || empty(lpszSection) || !lpszValue || wBufLen == 0 || (lpszKey && !*lpszKey))
        return kConfigInvalid;
    try {
        return rly::GetConfigEntry(lpszConfig, lpszSection, lpszKey, lpszValue, wBufLen) ? kConfigDone
                                                                                         : kConfigOverflow;
    } catch (...) {
        lpszValue[0] = '\0';
        return kConfigOverflow;
    }
}

extern "C" RLYRESULT RLYSetConfigEntry(char* lpszConfig, const char* lpszSection, const char* lpszKey,
                                       const char* lpszValue) {
    if (!lpszConfig || empty(lpszSection)) return kConfigInvalid;
    try {
        // Checked before SetConfigEntry, which changes lpszConfig in place: the export takes no
        // buffer size, so this limit is the only bound it puts on the string's growth.
        if (rly::WouldExceedConfigLimit(lpszConfig, lpszSection, lpszKey, lpszValue)) return kConfigOverflow;
        rly::SetConfigEntry(lpszConfig, lpszSection, lpszKey, lpszValue);
        return kConfigDone;
    } catch (...) {
        // No exception may leave through the C interface, so it becomes a result code, the same
        // one as for a string over the limit.
        return kConfigOverflow;
    }
}
