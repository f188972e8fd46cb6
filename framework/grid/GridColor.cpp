#include "framework/grid/GridColor.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <array>

namespace {

// The palette role standing in for each system colour index.
constexpr std::array<QPalette::ColorRole, 25> kSystemRoles = {
    QPalette::Button,           // 0 scroll bar
    QPalette::Dark,             // 1 desktop
    QPalette::Highlight,        // 2 active caption
    QPalette::Mid,              // 3 inactive caption
    QPalette::Window,           // 4 menu
    QPalette::Base,             // 5 window
    QPalette::Shadow,           // 6 window frame
    QPalette::WindowText,       // 7 menu text
    QPalette::Text,             // 8 window text
    QPalette::HighlightedText,  // 9 caption text
    QPalette::Button,           // 10 active border
    QPalette::Button,           // 11 inactive border
    QPalette::Mid,              // 12 application workspace
    QPalette::Highlight,        // 13 highlight
    QPalette::HighlightedText,  // 14 highlight text
    QPalette::Button,           // 15 button face
    QPalette::Dark,             // 16 button shadow
    QPalette::PlaceholderText,  // 17 grey text
    QPalette::ButtonText,       // 18 button text
    QPalette::Text,             // 19 inactive caption text
    QPalette::Light,            // 20 button highlight
    QPalette::Shadow,           // 21 3-D dark shadow
    QPalette::Midlight,         // 22 3-D light
    QPalette::ToolTipText,      // 23 tool-tip text
    QPalette::ToolTipBase,      // 24 tool-tip background
};

}  // namespace

QColor ColorFromOleColor(OLE_COLOR color) {
    if (color & OLE_SYSCOLOR_FLAG) {
        const uint32_t index = color & ~OLE_SYSCOLOR_FLAG;
        if (index >= kSystemRoles.size()) return QColor(Qt::black);
        return QApplication::palette().color(QPalette::Active, kSystemRoles[index]);
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
