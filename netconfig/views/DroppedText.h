#pragma once

// What the PLC programming tool puts on the clipboard when PLCs are dropped
// onto QF-Net: "Vantrel QF-Net PLC " (which may be missing), then
// "Vantrel QF-Server PLC " and the PLC's configuration string, then, for a
// PLC reached through a gate PLC, "Vantrel QF-Server Gate PLC " and the gate
// PLC's. The drop itself carries nothing the view reads.
//
// Plain functions; the clipboard's on the GUI thread.

#include <optional>
#include <string>
#include <string_view>

struct DroppedText {
    std::string plc;   // empty when the text names no PLC
    std::string gate;  // empty when the PLC needs no gate PLC
};

// The clipboard's text, as much of it as a description can be; nullopt
// when the clipboard holds none.
std::optional<std::string> DroppedClipboardText();

DroppedText SplitDroppedText(std::string_view text);
