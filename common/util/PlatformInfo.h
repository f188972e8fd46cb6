#pragma once

// What the library and the network tool ask of the system they run on.

#include <cstdint>
#include <string>
#include <vector>

namespace rly {

// Always true here: every limit meant for the larger platform applies.
bool IsWindowsNTPlatform();

// The keyboard's Japanese subtype bits plus 1 for a Japanese keyboard, else
// 0. The system gives no keyboard type or subtype here, so the answer is 0.
int IsJapaneseKeyboard();

// Replaces `ports` with the names of the machine's serial ports ("COM1" ...)
// in number order; the count.
int EnumSerialPorts(std::vector<std::string>& ports);

// The suite's product version as "major.minor.patch.build", and in `high`
// (when given) major in the high word and minor in the low word.
bool GetModuleVersionText(std::string& text, uint32_t* high);

}  // namespace rly
