#pragma once

// The access-code dialog: the right code unlocks writes of protected
// parameters. On line it also writes the code to the drive's write-protect
// register; the drive's echo marks the drive unlocked. The code is compared
// with the setting [Drive] AccessCode (default drive::kDefaultAccessCode)
// and is never shown in clear: the field shows placeholders.

#include "framework/dialogs/Dialog.h"

class QLabel;
class QLineEdit;

class CPasswordDlg : public CDialog {
public:
    explicit CPasswordDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    QString m_strCode;    // 1103, at most 4 characters
    QString m_strNotice;  // 1135

private:
    QLineEdit* m_edCode;
    QLabel* m_stNotice;
};
