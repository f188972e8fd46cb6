#pragma once

// "Drag/Drop Operation": asked when PLCs are dropped while no project is
// open. Create New... ends with IDOK, Open Existing... with 7, Cancel with
// IDCANCEL.

#include "framework/dialogs/Dialog.h"

class CDragDropDlg : public CDialog {
public:
    static constexpr int kOpenExisting = 7;

    explicit CDragDropDlg(QWidget* pParent = nullptr);
};
