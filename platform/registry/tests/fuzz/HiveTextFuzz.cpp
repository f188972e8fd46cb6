// Any bytes as a hive file: read, written and read again give the same keys
// and values, and a second write the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/HiveText.h"
#include "testing/Fuzz.h"

using namespace platform::registry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ParsedHive read = hiveFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = hiveToText(read.hive);
    const ParsedHive again = hiveFromText(written);
    kivo::testing::fuzzCheck(again.complete, "a written hive did not read in full");
    kivo::testing::fuzzCheck(again.hive == read.hive, "read -> write -> read changed the hive");
    kivo::testing::fuzzCheck(hiveToText(again.hive) == written, "a second write changed the bytes");
    return 0;
}
