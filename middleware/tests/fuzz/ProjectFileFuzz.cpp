// Any bytes as a middleware project file: what is read is written, read
// again and gives the same project, and a second write the same bytes; every
// item of a project read has a key of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "middleware/server/ProjectFile.h"
#include "testing/Fuzz.h"

using middleware::ProjectContent;
using middleware::ProjectItem;

namespace {

bool keysAreUnique(const ProjectContent& content) {
    std::vector<std::string> keys;
    for (const ProjectItem& item : content.items) keys.push_back(item.key);
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end() &&
           std::none_of(keys.begin(), keys.end(), [](const std::string& key) { return key.empty(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto read =
        middleware::parseProjectFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) return 0;
    kivo::testing::fuzzCheck(keysAreUnique(*read), "an item without a key of its own");
    const std::string written = middleware::formatProjectFile(*read);
    const auto again = middleware::parseProjectFile(written);
    kivo::testing::fuzzCheck(again.has_value(), "a written project is not read");
    kivo::testing::fuzzCheck(*again == *read, "read -> write -> read changed the project");
    kivo::testing::fuzzCheck(middleware::formatProjectFile(*again) == written,
                             "a second write changed the bytes");
    return 0;
}
