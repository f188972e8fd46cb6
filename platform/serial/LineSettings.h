#pragma once

// Line parameters of a serial port.

#include <cstdint>
#include <optional>
#include <string>

namespace platform::serial {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };
// Numbered as the communications control's Handshaking property.
enum class Handshake { None = 0, XonXoff = 1, RtsCts = 2, Both = 3 };

struct LineSettings {
    uint32_t baudRate = 9600;
    int dataBits = 8;  // 5 to 8
    Parity parity = Parity::None;
    // 1.5 goes only with 5 data bits and 2 not with 5, as on Windows.
    StopBits stopBits = StopBits::One;
    Handshake handshake = Handshake::None;

    bool operator==(const LineSettings&) const = default;
};

// 'N', 'O', 'E', 'M' or 'S' in either case; nullopt for any other letter.
std::optional<Parity> parityFromLetter(char letter);

// Why no port can take `settings`, or an empty text when they are sound.
std::string settingsProblem(const LineSettings& settings);

}  // namespace platform::serial
