// Any bytes as a configuration string with a section, key and value to set:
// the input's first three lines are the section, the key and the value, the
// rest is the string. Reading never goes past the string; a value written
// reads back as written, and in place as in a copy.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/config/ConfigString.h"
#include "testing/Fuzz.h"

using kivo::testing::fuzzCheck;

namespace {

// A C string's view of a field: up to its first NUL.
std::string cText(const std::string& field) {
    return field.substr(0, field.find('\0'));
}

// What a reader of the string gets for the entry, small buffers included.
void readEveryWay(const std::string& config, const std::string& section, const std::string& key) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{8}, rly::kConfigBufferSize}) {
        std::vector<char> value(size, 'x');
        rly::GetConfigEntry(config.c_str(), section.c_str(), key.c_str(), value.data(), size);
        fuzzCheck(value.back() == '\0' || std::string(value.data(), size).find('\0') != std::string::npos,
                  "a read left its value unterminated");
        rly::GetConfigEntry(config.c_str(), section.c_str(), nullptr, value.data(), size);
    }
    rly::GetConfigEntryInt(config.c_str(), section.c_str(), key.c_str());
    rly::GetConfigEntryNumber(config.c_str(), section.c_str(), key.c_str());
    rly::IsConfigStringValid(config.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> fields = kivo::testing::fuzzFields(data, size, 4);
    const std::string section = cText(fields[0]), key = cText(fields[1]), value = cText(fields[2]);
    std::string config = cText(fields[3]);
    if (config.size() > rly::kConfigMax) config.resize(rly::kConfigMax);
    readEveryWay(config, section, key);

    for (const char* setKey : {key.c_str(), static_cast<const char*>(nullptr)}) {
        for (const char* setValue : {value.c_str(), static_cast<const char*>(nullptr)}) {
            const std::string copy = rly::SetConfigEntryString(config, section.c_str(), setKey, setValue);
            readEveryWay(copy, section, key);
            if (rly::WouldExceedConfigLimit(config.c_str(), section.c_str(), setKey, setValue)) {
                fuzzCheck(copy == config, "a change beyond the limit was made");
                continue;
            }
            std::string buffer = config;
            buffer.resize(rly::kConfigBufferSize, '\0');
            rly::SetConfigEntry(buffer.data(), section.c_str(), setKey, setValue);
            fuzzCheck(copy == buffer.c_str(), "a change in place differs from the same change in a copy");
            if (section.empty() || !setKey || key.empty() || !setValue || value.empty()) continue;
            fuzzCheck(rly::GetConfigEntryString(copy.c_str(), section.c_str(), key.c_str()) == value,
                      "a value written does not read back");
        }
    }
    return 0;
}
