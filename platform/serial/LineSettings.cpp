/*
 * Turns a parity letter into its enum value and checks a set of line parameters, giving the first
 * problem found as text, or an empty string when there is none. Neither function touches a device.
 */
#include "platform/serial/LineSettings.h"

#include <cctype>

namespace platform::serial {

std::optional<Parity> parityFromLetter(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'N':
            return Parity::None;
        case 'O':
            return Parity::Odd;
        case 'E':
            return Parity::Even;
        case 'M':
            return Parity::Mark;
        case 'S':
            return Parity::Space;
        default:
            return std::nullopt;
    }
}

std::string settingsProblem(const LineSettings& s) {
    if (s.baudRate == 0) return "baud rate 0";
    if (s.dataBits < 5 || s.dataBits > 8)
        return std::to_string(s.dataBits) + " data bits (5 to 8 are possible)";
    // An enum cast from an integer can hold a value without a name, hence the range check; it
    // relies on None being declared first and Space last.
    if (s.parity < Parity::None || s.parity > Parity::Space) return "unknown parity";
    if (s.handshake < Handshake::None || s.handshake > Handshake::Both) return "unknown handshaking";
    switch (s.stopBits) {
        case StopBits::One:
            return {};
        case StopBits::OneAndHalf:
            if (s.dataBits != 5) return "1.5 stop bits need 5 data bits";
            return {};
        case StopBits::Two:
            if (s.dataBits == 5) return "2 stop bits do not go with 5 data bits";
            return {};
    }
    return "unknown stop bits";
}

}  // namespace platform::serial
