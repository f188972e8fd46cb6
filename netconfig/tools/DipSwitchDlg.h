#pragma once

// The CPU's eight DIP switches, each shown as On or Off by a pair of boxes
// the user cannot change.

#include <cstdint>

#include "framework/dialogs/Dialog.h"

class QRadioButton;

class CDipSwitchDlg : public CDialog {
public:
    explicit CDipSwitchDlg(QWidget* pParent = nullptr);

    // Bit k of the byte is switch SW(k+1), On when set.
    void SetSwitches(uint8_t switches);
    bool IsOn(int sw) const;  // sw 1 to 8

private:
    QRadioButton* m_pOn[8] = {};
    QRadioButton* m_pOff[8] = {};
};
