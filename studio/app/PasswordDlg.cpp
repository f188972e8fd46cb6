/*
 * Asks for the access code and checks it before the dialog may close. The constructor builds the
 * controls, OnInitDialog translates them and sets the notice, and OnOK copies the typed text to
 * m_strCode, compares it with the program setting and, on line, sends it to the drive.
 */
#include "studio/app/PasswordDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "drive/AccessCode.h"
#include "framework/dialogs/MessageBox.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/SettingsFile.h"
#include "studio/support/Translate.h"

CPasswordDlg::CPasswordDlg(QWidget* pParentWnd)
    : CDialog(IDD_PASSWORD, pParentWnd), m_edCode(new QLineEdit(this)), m_stNotice(new QLabel(this)) {
    setWindowTitle("Password");
    SetDlgCtrlID(m_edCode, IDC_PASSWORD_CODE);
    SetDlgCtrlID(m_stNotice, IDC_PASSWORD_NOTICE);
    m_edCode->setMaxLength(drive::kAccessCodeLength);
    m_edCode->setEchoMode(QLineEdit::Password);

    auto* group = new QGroupBox("Enter password", this);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addWidget(m_edCode);
    inGroup->addWidget(m_stNotice);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}));
}

bool CPasswordDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    TranslateWindow(*this);
    m_strNotice = TranslateString("\nWarning:for usage of authorized users only.");
    m_stNotice->setText(m_strNotice);
    return true;
}

void CPasswordDlg::OnOK() {
    m_strCode = m_edCode->text();
    const QString accessCode = CSettingsFile::Program().ReadText(settings::AccessCode);
    // The comparison is exact, case included. A wrong code returns without calling the base OnOK,
    // so the dialog stays open for another try.
    if (m_strCode != accessCode) {
        AfxMessageBox(TranslateString("Incorrect password"), MB_ICONERROR | MB_OK);
        return;
    }
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_bOnline) {
        // The request kind is set before the frame goes out, so that the drive's echo is taken as
        // the answer to the unlock.
        frame->Request().Begin(REQ_WRITE_UNLOCK);
        frame->m_dlgTerminal.SendWriteFrame(kWriteProtectRegister, m_strCode, REG_WRITE);
    }
    CDialog::OnOK();
}
