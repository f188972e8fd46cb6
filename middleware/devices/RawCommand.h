#pragma once

// The raw command (478): bytes that the middleware puts on a PLC's line as
// they are (a CompoWay/F frame on a serial line, "RAW_COMMAND"), or that a
// PLC passes on through one of its serial units ("RAW_FINS_COMMAND", FINS
// data beginning 0x28 0x03, to the unit address that the options' text
// names as "[INFO]UNITADDR:<n>;").
//
// Request block: an options sub-block (type 718, 1030 bytes: time-out in
// ms, retries, 0, then the options' text from byte 6) and a command
// sub-block (type 720, data length + 1095 bytes: the command's name from
// byte 0, a second text from byte 64, the data length at byte 1088, the
// data from byte 1092). Reply: one sub-block (type 721): whether the
// exchange was complete at byte 0, a text for people from byte 2, the raw
// result's length at byte 1028 and the raw result from byte 1032.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace middleware::plc {

inline constexpr uint16_t kCmdRaw = 478;
inline constexpr uint16_t kStructRawOptions = 718;
inline constexpr uint16_t kStructRawCommand = 720;
inline constexpr uint16_t kStructRawReply = 721;

// Retries of the options that leave the choice to the PLC's configuration.
inline constexpr uint16_t kRawRetriesOfPlc = 0xFFFF;
inline constexpr std::string_view kRawSerialCommand = "RAW_COMMAND";
inline constexpr std::string_view kRawGatewayCommand = "RAW_FINS_COMMAND";

struct RawRequest {
    uint16_t timeoutMs = 0;
    uint16_t retries = 0;
    std::string info;  // the options' text
    std::string name;  // the command's name
    std::string data;  // the bytes
};

// Nullopt when the block is no raw command (sub-blocks missing or short, a
// data length beyond the sub-block).
std::optional<RawRequest> readRawRequest(std::span<const uint8_t> block);
std::vector<uint8_t> rawRequestBlock(const RawRequest& request);

struct RawReply {
    bool complete = true;
    std::string text;  // for people; cut to what the field holds
    std::string raw;
};

std::optional<RawReply> readRawReply(std::span<const uint8_t> block);
std::vector<uint8_t> rawReplyBlock(const RawReply& reply);

// The unit address "[INFO]UNITADDR:<n>;" names; nullopt when none.
std::optional<int> rawUnitAddress(const std::string& info);

}  // namespace middleware::plc
