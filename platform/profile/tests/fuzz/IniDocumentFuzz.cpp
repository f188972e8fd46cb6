// Any bytes as an INI document: read, written and read again give the same
// sections, keys and values, and a second write the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile/IniDocument.h"
#include "testing/Fuzz.h"

using platform::profile::IniDocument;

namespace {

// Every section with its lines, as a reader sees them.
std::string model(const IniDocument& document) {
    std::string out;
    for (std::string_view section : document.sectionNames()) {
        out.append("[").append(section).append("]\n");
        for (const std::string& line : document.sectionLines(section)) out.append(line).append("\n");
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const IniDocument read(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = read.serialize();
    const IniDocument again(written);
    kivo::testing::fuzzCheck(model(again) == model(read), "read -> write -> read changed the sections");
    kivo::testing::fuzzCheck(again.serialize() == written, "a second write changed the bytes");
    return 0;
}
