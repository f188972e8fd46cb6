#pragma once

// Choosing in a combo box by what a setting or the user spelt.
//
// GUI thread only.

class QComboBox;
class QString;

// Selects the first item that begins with `text`, in any case (an item
// with data by its data: a translated item by the text it stands for); an empty
// text, or one no item begins with, leaves the box without a selection.
void SelectByPrefix(QComboBox* list, const QString& text);

// Shows each item that carries its untranslated text as data in the
// program's language.
void TranslateItems(QComboBox* list);
