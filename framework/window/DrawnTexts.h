#pragma once

// A control that draws its texts itself (cells, titles, labels of a chart)
// tells where it draws them, so that a window's texts can be measured
// against the room they are given: each text with its font, the rectangle
// it is drawn into and the flags it is drawn with (QPainter::drawText's
// alignment and text flags). A text the control shortens to fit is told
// whole, with the room it was shortened to.
//
// GUI thread only, as the controls.

#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

namespace framework {

struct DrawnText {
    QString part;  // which text of the control: "cell 2,3", "header", "y axis title"
    QString text;
    QFont font;
    QRect rect;     // in the control's pixels
    int flags = 0;  // Qt::AlignmentFlag and Qt::TextFlag values
    // The part of the control that shows it (a grid's pane): a text that
    // reaches past its right edge is cut there; empty for the whole control.
    QRect clip = QRect();
    // Drawn turned by a quarter turn: `rect` is the turned text's place,
    // its width the text's height.
    bool vertical = false;
    // The room a part that is no text needs (a check box, told as its
    // mark); empty for a text, whose room is measured.
    QSize needed = QSize();
};

class IDrawnTexts {
public:
    // The texts as they are drawn now; a grid tells every shown cell, in
    // view or not.
    virtual std::vector<DrawnText> GetDrawnTexts() = 0;
    // Whether the texts told are all the control shows, its child controls'
    // included (a grid's panes); a control that merely holds other controls
    // says no, and they are measured as they are.
    virtual bool TellsChildTexts() const { return true; }

protected:
    ~IDrawnTexts() = default;
};

}  // namespace framework
