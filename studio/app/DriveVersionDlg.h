#pragma once

// The Drive Version Selection dialog of start-up: the drive version chosen
// names the catalog database the program opens (CPVLApp::m_strDbFileName)
// and is remembered in the settings file ([General] OpenBuildVer). Escape
// keeps the file name and the settings file as they are.

#include "framework/dialogs/Dialog.h"

class QComboBox;
class QLabel;

class CDriveVersionDlg : public CDialog {
public:
    explicit CDriveVersionDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    QComboBox* m_cbVersion;
    QLabel* m_stNote;
};
