#pragma once

// The button row of the program's dialogs: plain push buttons with their
// control ids, right-aligned, so that the translation control reaches their
// texts like any other control of the dialog.

#include <initializer_list>

class CDialog;
class QHBoxLayout;

struct DialogButton {
    int nID;  // IDOK runs OnOK, IDCANCEL OnCancel; IDOK is the default button
    const char* text;
};

QHBoxLayout* MakeButtonRow(CDialog& dialog, std::initializer_list<DialogButton> buttons);
