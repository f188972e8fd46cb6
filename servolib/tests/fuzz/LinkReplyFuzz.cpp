// Any bytes as the drive's reply to each kind of register request, taken as
// the link takes it (the expected number of characters, the first carriage
// return the last of them, a block read's header judged alone), and as a
// number field under the format flags its first two bytes give: a field
// read, written and read again gives the same number.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "servolib/LinkFrame.h"
#include "servolib/NumericCodec.h"
#include "servolib/include/tvzelta.h"
#include "testing/Fuzz.h"

using kivo::testing::fuzzCheck;

namespace {

// The reply as the link's reader hands it on: exactly `expected`
// characters, the carriage return last; false when the reader would not.
bool framed(std::string_view bytes, int expected, std::string& reply) {
    if (expected > tvz::kFrameLength && bytes.size() > 2 && bytes[2] != '0' + tvz::kReadBlock)
        expected = tvz::kFrameLength;
    if (bytes.size() < static_cast<std::size_t>(expected)) return false;
    reply.assign(bytes.substr(0, static_cast<std::size_t>(expected)));
    return tvz::FindChar(reply.data(), '\r', expected) == expected - 1;
}

void readReplies(std::string_view bytes, int count) {
    std::string reply;
    for (const int kind : {tvz::kReadOne, tvz::kWriteOne, tvz::kWriteBlock}) {
        if (!framed(bytes, tvz::kFrameLength, reply)) continue;
        if (tvz::CheckReply(kind, reply) == TV_OK && kind == tvz::kReadOne) {
            int32_t value = -1;
            tvz::ParseWord(reply, 7, value);
        }
    }
    if (!framed(bytes, 4 * count + 14, reply)) return;
    if (tvz::CheckReply(tvz::kReadBlock, reply.substr(0, tvz::kBlockHeaderLength) + '\r') != TV_OK) return;
    std::vector<int32_t> values(static_cast<std::size_t>(count), -1);
    for (int i = 0; i < count; ++i) tvz::ParseWord(reply, static_cast<std::size_t>(13 + 4 * i), values[i]);
}

// Room for any type's value.
union Value {
    int64_t wide;
    uint8_t bytes[8];
};

void readNumber(uint16_t flags, std::string_view bytes) {
    char field[16] = {};
    std::memcpy(field, bytes.data(), std::min(bytes.size(), sizeof field));
    Value read{};
    if (tvz::ParseNumber(flags, field, &read) != 0) return;
    char written[16] = {};
    if (tvz::FormatNumber(flags, &read, written) != 0) return;
    Value again{};
    fuzzCheck(tvz::ParseNumber(flags, written, &again) == 0, "a number written does not read back");
    fuzzCheck(std::memcmp(&read, &again, sizeof read) == 0, "read -> write -> read changed the number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    readReplies(bytes, 1 + data[0] % 16);
    readNumber(static_cast<uint16_t>(data[0] | data[1] << 8), bytes);
    return 0;
}
