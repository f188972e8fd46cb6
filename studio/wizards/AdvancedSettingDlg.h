#pragma once

// The set-up wizard's Advanced Setting dialog: the motion precision windows
// (Pn2C0, Pn2C4, Pn500) and, for catalogs of build 320 and later, the
// rotation base (Pn2A1 x 65536 + Pn2A0). OK writes them into the parameter
// value map at once, whatever the wizard does afterwards; Cancel writes
// nothing.

#include "framework/dialogs/Dialog.h"

class CGridCtrl;

class CAdvancedSettingDlg : public CDialog {
    Q_OBJECT

public:
    explicit CAdvancedSettingDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnValidateEdit(int nRow, int nCol, bool* pCancel);

    CGridCtrl* m_grid;
    unsigned int m_nRotationBase = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
