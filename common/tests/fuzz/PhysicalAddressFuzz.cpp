// Any bytes as a physical address text: split, written again from its parts
// and split again, it gives the same parts.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/address/PhysicalAddress.h"
#include "testing/Fuzz.h"

namespace {

// The defaulted comparison covers each member, so a part added here joins the round-trip check by
// itself.
struct Parts {
    std::string plc, modifier, location, type;
    int count = 0;
    bool operator==(const Parts&) const = default;
};

bool split(const std::string& text, Parts& parts) {
    return rly::SplitPhysicalAddressText(text.c_str(), &parts.plc, &parts.modifier, &parts.location,
                                         &parts.count, &parts.type);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The address functions take C strings, so the text ends at the first NUL; without one, find()
    // gives npos and the whole input is kept.
    const std::string text = bytes.substr(0, bytes.find('\0'));
    std::string plc;
    rly::GetPhysicalAddressPLC(text.c_str(), &plc);
    // Each output is optional: this call must cope with null for all five.
    rly::SplitPhysicalAddressText(text.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    Parts read;
    if (!split(text, read)) return 0;
    // Compared only once the split succeeded, as a refused text has no parts to match.
    kivo::testing::fuzzCheck(read.plc == plc, "the PLC part differs from the one split off");
    kivo::testing::fuzzCheck(read.count != 0, "a count of 0 was given");
    // Counts are written as 16-bit numbers.
    if (read.count < 1 || read.count > UINT16_MAX) return 0;
    std::string written;
    if (!rly::MakePhysicalAddressText(read.plc.c_str(), read.modifier.c_str(), read.location.c_str(),
                                      static_cast<uint16_t>(read.count), read.type.c_str(), &written))
        return 0;
    // Starts empty, so nothing left from the first split can hide a difference.
    Parts again;
    kivo::testing::fuzzCheck(split(written, again), "a written address does not split");
    kivo::testing::fuzzCheck(again == read, "split -> write -> split changed the parts");
    return 0;
}
