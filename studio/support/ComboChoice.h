#pragma once

// Choosing in a combo box by what a setting or the user spelt.
//
// GUI thread only.

class QComboBox;
class QString;

// Selects the first item that begins with `text`, in any case; an empty
// text, or one no item begins with, leaves the box without a selection.
void SelectByPrefix(QComboBox* list, const QString& text);
