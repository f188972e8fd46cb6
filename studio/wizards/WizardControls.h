#pragma once

// The controls the wizard pages are made of, with their control ids, so that
// the data exchange and the translation control find them.

#include <QString>
#include <initializer_list>

class QBoxLayout;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

// A line edit for a number; `field` names it in messages about its value.
QLineEdit* NumberEdit(QWidget* parent, int nID, const char* field);
// A static text; nID 0 gives it no id.
QLabel* StaticText(QWidget* parent, const QString& text, int nID = 0);
// A unit in brackets ("[ Encoder counts ]") or a label naming one: kept on
// one line, so that the layout gives it the width its text needs in every
// language instead of breaking it inside its brackets.
QLabel* UnitText(QWidget* parent, const QString& text, int nID = 0);
// A group box laid out top to bottom.
QGroupBox* GroupBox(QWidget* parent, const QString& title, int nID = 0);
QBoxLayout* GroupLayout(QGroupBox* group);
// Radio buttons with these ids and texts, one group whose ids for the data
// exchange are 0, 1, 2 ... in this order, added to `layout`.
QButtonGroup* RadioGroup(QWidget* parent, QBoxLayout* layout,
                         std::initializer_list<std::pair<int, const char*>> buttons);
// "Affected Parameters " with its lines.
QGroupBox* AffectedParameters(QWidget* parent, std::initializer_list<const char*> lines);
