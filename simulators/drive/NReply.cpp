/*
 * Writes a drive reply as fixed-width hexadecimal fields followed by the data exactly as it is
 * stored.
 */
#include "simulators/drive/NReply.h"

#include "simulators/drive/HexText.h"

namespace drivesim {

std::string NReply::text() const {
    std::string text = "N";
    text += toHex(static_cast<std::uint32_t>(node), 1);
    text += toHex(static_cast<std::uint32_t>(op), 1);
    return text + toHex(id, 2) + toHex(code, 2) + data;
}

}  // namespace drivesim
