/*
 * Holds at most one error per thread, so no lock is needed.
 */
#include "platform/com/ErrorInfo.h"

#include <utility>

namespace platform::com {
namespace {

thread_local std::optional<ErrorInfo> threadError;

}  // namespace

void setErrorInfo(ErrorInfo info) {
    threadError = std::move(info);
}

std::optional<ErrorInfo> takeErrorInfo() {
    // A plain move would leave the optional engaged.
    return std::exchange(threadError, std::nullopt);
}

void clearErrorInfo() {
    threadError.reset();
}

}  // namespace platform::com
