#pragma once

// The clipboard that programs of the suite share with each other and with
// the desktop's other programs.
//
// Formats are numbers: CF_TEXT for text, and numbers from 0xC000 up that
// registerClipboardFormat gives for names (the same name, the same number,
// for every caller in the process). Data is placed and taken as global
// memory blocks.
//
// The clipboard itself is whatever provider the program installed: the
// framework installs one that places the data on the desktop's clipboard,
// text as plain text and a registered format under its name as the MIME
// type, so that another program that knows the name can paste it. With no
// provider there is no clipboard: nothing is placed and nothing is found.
//
// Thread-safe.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clipboard/GlobalMemory.h"

namespace platform::clipboard {

inline constexpr uint32_t CF_TEXT = 1;

// The number of a format name; 0 for an empty name or once the numbers
// (0xC000 to 0xFFFF) are used up.
uint32_t registerClipboardFormat(std::string_view name);
// The name a registered format was given; nullopt for another number.
std::optional<std::string> clipboardFormatName(uint32_t format);

// Places `block` on the clipboard in place of what it held. Text (CF_TEXT)
// ends at its first NUL. On success the clipboard has taken the block (it
// is freed); on failure (no provider, a handle that is no block, a format
// that was never registered) the caller still owns it.
bool setClipboardData(uint32_t format, HGLOBAL block);
// A new block with the clipboard's data of the format (text with its NUL),
// which the caller frees; null when the clipboard holds none.
HGLOBAL getClipboardData(uint32_t format);

// What the program's clipboard does with data of a MIME type.
struct ClipboardProvider {
    std::function<bool(const std::string& mimeType, const std::string& bytes)> place;
    std::function<std::optional<std::string>(const std::string& mimeType)> take;
};
void setClipboardProvider(ClipboardProvider provider);

}  // namespace platform::clipboard
