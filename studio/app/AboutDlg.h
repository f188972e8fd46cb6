#pragma once

// About KivoStudio: the program's version and the drive build of the open
// catalog.

#include "framework/dialogs/Dialog.h"

class QLabel;

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;

    QString m_strVersionLine;  // 1160
    QString m_strProductLine;  // 1301
    QString m_strEmptyLine;    // 1314

private:
    QLabel* m_stVersion;
    QLabel* m_stProduct;
    QLabel* m_stEmpty;
};
