#pragma once

// For tests: the calls the middleware's controls took in this process
// (CallRecord.h gives the lines' form), read from the controls' library as
// the class table registered it. Empty when the library cannot be loaded.

#include <string>
#include <vector>

#include "middleware/controls/ControlIds.h"
#include "platform/com/Registration.h"
#include "platform/loader/Library.h"

namespace middleware::controls::testing {

namespace detail {

inline platform::loader::Library controlsLibrary() {
    const auto path = platform::com::registeredServer(CLSID_IOTable, platform::com::ServerKind::InProcess);
    return path ? platform::loader::Library(*path) : platform::loader::Library();
}

}  // namespace detail

// Oldest first.
inline std::vector<std::string> recordedCalls() {
    platform::loader::Library library = detail::controlsLibrary();
    auto read = library.function<std::size_t (*)(char*, std::size_t)>("KivoRecordedControlCalls");
    if (!read) return {};
    std::string text(read(nullptr, 0) + 1, '\0');
    text.resize(read(text.data(), text.size()));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

inline void clearRecordedCalls() {
    platform::loader::Library library = detail::controlsLibrary();
    if (auto clear = library.function<void (*)()>("KivoClearRecordedControlCalls")) clear();
}

}  // namespace middleware::controls::testing
