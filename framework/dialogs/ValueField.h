#pragma once

// A value a window shows: read-only, looking as a label does (no frame, on
// whatever its parent draws, its text selectable with the mouse), as wide as
// its text up to half the screen's width (EditFit.h). A longer text shows
// from its start and scrolls in the field as the user selects through it,
// or moves along it with the keys once the field has been clicked.
//
// GUI thread only.

#include <QLineEdit>

class CValueField : public QLineEdit {
public:
    explicit CValueField(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
