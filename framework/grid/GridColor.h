#pragma once

// Colours as programs give them to the grid: an RGB value 0x00BBGGRR, or a
// system colour 0x80000000 | index (index 5 the window, 15 the button face,
// 24 the tool-tip background ...), which follows the desktop's palette.
//
// GUI thread only: a system colour is read from the application's palette.

#include <cstdint>

class QColor;

using OLE_COLOR = uint32_t;

constexpr OLE_COLOR OLE_SYSCOLOR_FLAG = 0x80000000u;

// The system colour with this index.
constexpr OLE_COLOR OleSysColor(int index) {
    return OLE_SYSCOLOR_FLAG | static_cast<uint32_t>(index);
}

// An unknown system colour index is black.
QColor ColorFromOleColor(OLE_COLOR color);
