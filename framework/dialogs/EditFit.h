#pragma once

// An edit field that shows its values whole: its least width is what the
// widest of them needs between the field's frame and margins, with the
// cursor's pixel after it (without which the field scrolls its text), at
// most half the screen's width.
//
// GUI thread only.

#include <QStringList>

class QLineEdit;

void FitEditToTexts(QLineEdit* edit, const QStringList& texts);
