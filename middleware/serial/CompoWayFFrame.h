#pragma once

// CompoWay/F frames on a serial line: STX, the frame's text, ETX and a block
// check character, the exclusive OR of every byte after STX up to and
// including ETX. The text of a command is the node (two decimal digits),
// the sub-address ("00"), the service id ("0") and the command; that of a
// response the node, the sub-address, a two-digit end code and the
// response.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace middleware::compowayf {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;

// The block check of `bytes` (everything after STX, ETX included).
uint8_t blockCheck(std::string_view bytes);
// STX, `text`, ETX and the block check.
std::string frame(std::string_view text);
// The text of a whole frame; nullopt when it is none.
std::optional<std::string_view> textOf(std::string_view frame);

// Takes the first whole frame out of what a line brought. Bytes before an
// STX are noise and go; a frame whose block check fails goes as well, as
// if it never came. Nullopt while no whole frame is there (what may still
// become one stays).
std::optional<std::string> takeFrame(std::string& received);

}  // namespace middleware::compowayf
