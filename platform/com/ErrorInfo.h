#pragma once

// What went wrong in a call, beyond its result code: filled by a dispatch
// call that fails with DISP_E_EXCEPTION, and kept per thread for a callee
// that reports an error to its caller on the same thread.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/com/Result.h"

namespace platform::com {

struct ErrorInfo {
    HRESULT code = S_OK;
    std::string source;       // who raised it
    std::string description;  // for the user, UTF-8
    std::string helpFile;
    uint32_t helpContext = 0;
};

// The calling thread's error: set replaces it, take hands it over and clears
// it (so that an error is read once and never mistaken for a later call's).
void setErrorInfo(ErrorInfo info);
std::optional<ErrorInfo> takeErrorInfo();
void clearErrorInfo();

}  // namespace platform::com
