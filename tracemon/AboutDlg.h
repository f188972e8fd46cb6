#pragma once

// The About box: the program's icon, its name and version, and OK.

#include "framework/dialogs/Dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(QWidget* pParentWnd = nullptr);
};
