#pragma once

// The About box of the translation control: its icon, name and version.

#include "framework/dialogs/Dialog.h"

class CKSTranslatorAboutDlg : public CDialog {
    Q_OBJECT

public:
    explicit CKSTranslatorAboutDlg(QWidget* pParentWnd = nullptr);
};
