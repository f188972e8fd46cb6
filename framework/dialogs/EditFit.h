#pragma once

// An edit field that shows its values whole: its least width is what the
// widest of them needs between the field's frame and margins, with the
// cursor's pixel after it (without which the field scrolls its text), at
// most half the screen's width (FieldWidthBound): a longer text scrolls in
// the field.
//
// GUI thread only.

#include <QStringList>

class QLineEdit;

// The width the edit needs to show the widest of the texts whole, at most
// the bound.
int EditWidthFor(const QLineEdit& edit, const QStringList& texts);
void FitEditToTexts(QLineEdit* edit, const QStringList& texts);
