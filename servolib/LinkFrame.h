#pragma once

// The drive's register frames as the link builds and checks them (bytes
// only). A frame is 14 characters: 'W', the axis digit, the kind digit,
// four address digits, four data digits, two checksum digits, carriage
// return; the checksum makes the five bytes of digits 1-10 and itself sum
// to 0 modulo 256.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tvz {

enum ExchangeKind : int { kReadOne = 0, kWriteOne = 1, kReadBlock = 2, kWriteBlock = 3 };

inline constexpr int kFrameLength = 14;
inline constexpr int kBlockHeaderLength = 13;

std::string BuildFrame(int axis, int kind, uint16_t address, uint16_t data);
// The data block of a block write: four digits per word, carriage return.
std::string BuildBlockData(std::span<const int32_t> words);

// 0 or the link's code for a reply to a request of `kind`: the reply ends
// at its first carriage return, which must be its last character (checked
// by the caller); a reply of the request's kind must sum to 0, a refusal
// or not-available kind gives its code, any other kind TV_ERR_LINK.
int32_t CheckReply(int kind, std::string_view reply);

// The four digits at `offset` as a word; false when they do not parse.
bool ParseWord(std::string_view text, std::size_t offset, int32_t& word);

}  // namespace tvz
