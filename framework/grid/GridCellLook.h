#pragma once

// Everything that decides how one grid cell is drawn, on the screen and on
// paper.
//
// A value: any thread, one copy on one thread at a time.

#include <QColor>
#include <QFont>
#include <QString>

namespace framework {

struct GridCellLook {
    enum class Check { None, Unchecked, Checked };
    enum class Button { None, DropDown, Ellipsis };

    QString text;
    QColor backColor;
    QColor foreColor;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Check check = Check::None;
    Button button = Button::None;
    bool focusFrame = false;  // the current cell while the grid has the focus
    bool wordWrap = false;    // long texts break into lines at word ends

    // How the text is drawn in its rectangle (QPainter::drawText's flags).
    int TextFlags() const { return static_cast<int>(alignment) | (wordWrap ? Qt::TextWordWrap : 0); }
};

}  // namespace framework
