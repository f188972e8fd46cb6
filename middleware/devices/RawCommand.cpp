/*
 * Packs raw commands and their replies into parameter blocks and reads them back. A request
 * travels as two sub-blocks, one with timeout, retries and info text, the other with the name and
 * the data; a reply is a single sub-block. Writer and reader of each pair share the offsets below,
 * so a changed offset changes both sides and the format on the wire.
 */
#include "middleware/devices/RawCommand.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/config/ConfigString.h"
#include "middleware/devices/PlcBlocks.h"
#include "platform/text/Text.h"

namespace middleware::plc {
namespace {

// Two words and two bytes left zero come before the text at 6, which leaves it 1030 - 6 = 1024
// bytes, NUL included.
constexpr std::size_t kOptionsSize = 1030;
constexpr std::size_t kOptionsText = 6;
constexpr std::size_t kCommandName = 0;
constexpr std::size_t kCommandNameSize = 64;
constexpr std::size_t kCommandLength = 1088;
constexpr std::size_t kCommandData = 1092;
// Three more than kCommandData, so a written command ends in three zero bytes: 4 data bytes make a
// sub-block of 1095 + 4 = 1099. The length word says 4, and the reader leaves the rest out.
constexpr std::size_t kCommandSpare = 1095;
constexpr std::size_t kReplyText = 2;
constexpr std::size_t kReplyLength = 1028;
constexpr std::size_t kReplyRaw = 1032;

// readWord gives 0 beyond the end, so a missing number looks like zero; callers check the size
// first.
uint32_t readLong(std::span<const uint8_t> data, std::size_t at) {
    return readWord(data, at) | static_cast<uint32_t>(readWord(data, at + 2)) << 16;
}

// A NUL-terminated text of a field of `size` bytes, one of which is kept
// for its NUL, as putText writes it; never beyond the field.
std::string readText(std::span<const uint8_t> data, std::size_t at, std::size_t size) {
    if (at >= data.size()) return {};
    const auto field = data.subspan(at, std::min(size - 1, data.size() - at));
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return std::string(field.begin(), end);
}

// `text` into a field of `size` bytes, one of them kept for its NUL.
void putText(std::vector<uint8_t>& bytes, std::size_t at, std::string_view text, std::size_t size) {
    platform::text::copyToField(reinterpret_cast<char*>(bytes.data() + at), size, text);
}

// The first sub-block of that type, or null. The pointer is into `subs`, which has to stay alive
// while it is used.
const SubBlock* find(const std::vector<SubBlock>& subs, uint16_t type) {
    const auto it =
        std::find_if(subs.begin(), subs.end(), [type](const SubBlock& s) { return s.type == type; });
    return it == subs.end() ? nullptr : &*it;
}

}  // namespace

std::optional<RawRequest> readRawRequest(std::span<const uint8_t> block) {
    const auto subs = readBlock(block);
    if (!subs) return std::nullopt;
    const SubBlock* options = find(*subs, kStructRawOptions);
    const SubBlock* command = find(*subs, kStructRawCommand);
    if (!options || !command || options->data.size() < kOptionsText || command->data.size() < kCommandData)
        return std::nullopt;
    const uint32_t length = readLong(command->data, kCommandLength);
    // The size check above keeps this subtraction from wrapping below zero. Comparing this way
    // round also avoids adding to a length that came from the block.
    if (length > command->data.size() - kCommandData) return std::nullopt;
    RawRequest request;
    request.timeoutMs = readWord(options->data, 0);
    request.retries = readWord(options->data, 2);
    request.info = readText(options->data, kOptionsText, kOptionsSize - kOptionsText);
    request.name = readText(command->data, kCommandName, kCommandNameSize);
    const auto data = command->data.subspan(kCommandData, length);
    request.data.assign(data.begin(), data.end());
    return request;
}

std::vector<uint8_t> rawRequestBlock(const RawRequest& request) {
    std::vector<uint8_t> options(kOptionsSize, 0);
    putWord(options, 0, request.timeoutMs);
    putWord(options, 2, request.retries);
    putText(options, kOptionsText, request.info, kOptionsSize - kOptionsText);
    std::vector<uint8_t> command(request.data.size() + kCommandSpare, 0);
    putText(command, kCommandName, request.name, kCommandNameSize);
    putLong(command, kCommandLength, static_cast<uint32_t>(request.data.size()));
    std::memcpy(command.data() + kCommandData, request.data.data(), request.data.size());
    // Comes back empty when the block outgrows its length word. The fixed parts take 1034 + 1099 =
    // 2133 bytes, which leaves 65535 - 2133 = 63402 for the data.
    return BlockWriter().add(kStructRawOptions, options).add(kStructRawCommand, command).take();
}

std::optional<RawReply> readRawReply(std::span<const uint8_t> block) {
    const auto subs = readBlock(block);
    // The reply has to be the first sub-block, whereas a request's two are found in either order.
    if (!subs || subs->empty() || subs->front().type != kStructRawReply) return std::nullopt;
    const auto data = subs->front().data;
    if (data.size() < kReplyRaw) return std::nullopt;
    const uint32_t length = readLong(data, kReplyLength);
    if (length > data.size() - kReplyRaw) return std::nullopt;
    RawReply reply;
    reply.complete = readWord(data, 0) != 0;
    reply.text = readText(data, kReplyText, kReplyLength - kReplyText);
    const auto raw = data.subspan(kReplyRaw, length);
    reply.raw.assign(raw.begin(), raw.end());
    return reply;
}

std::vector<uint8_t> rawReplyBlock(const RawReply& reply) {
    std::vector<uint8_t> data(kReplyRaw + reply.raw.size(), 0);
    // Written as 1 or 0, though readRawReply takes any nonzero word as complete.
    putWord(data, 0, reply.complete ? 1 : 0);
    putText(data, kReplyText, reply.text, kReplyLength - kReplyText);
    putLong(data, kReplyLength, static_cast<uint32_t>(reply.raw.size()));
    std::memcpy(data.data() + kReplyRaw, reply.raw.data(), reply.raw.size());
    return BlockWriter().add(kStructRawReply, data).take();
}

// Takes UNITADDR of the INFO section when it is made of digits alone: "12" gives 12, while an
// empty value, "-1" or "0x10" gives nullopt. Without the digit check atoi would turn plain text
// into address 0.
std::optional<int> rawUnitAddress(const std::string& info) {
    const std::string value = rly::GetConfigEntryString(info.c_str(), "INFO", "UNITADDR");
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::atoi(value.c_str());
}

}  // namespace middleware::plc
