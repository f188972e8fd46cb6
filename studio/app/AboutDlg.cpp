/*
 * Shows the program name, version and catalog build in a dialog. The constructor creates and
 * places the labels, which Qt deletes with the dialog as their parent; OnInitDialog composes the
 * texts and puts them in.
 */
#include "studio/app/AboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/resource/StringTable.h"
#include "studio/Resource.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProgramImages.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/Translate.h"

CAboutDlg::CAboutDlg(QWidget* pParentWnd)
    : CDialog(IDD_ABOUTBOX, pParentWnd),
      m_stVersion(new QLabel(this)),
      m_stProduct(new QLabel(this)),
      m_stEmpty(new QLabel(this)) {
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon(IDI_MAINFRAME).pixmap(32, 32));
    SetDlgCtrlID(icon, IDC_ABOUT_ICON);
    SetDlgCtrlID(m_stProduct, IDC_ABOUT_PRODUCT);
    SetDlgCtrlID(m_stVersion, IDC_ABOUT_VERSION);
    SetDlgCtrlID(m_stEmpty, IDC_ABOUT_EMPTY);

    auto* texts = new QGridLayout;
    // The icon spans three rows, one for each text label beside it.
    texts->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    texts->addWidget(m_stProduct, 0, 1);
    texts->addWidget(m_stVersion, 1, 1);
    texts->addWidget(m_stEmpty, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}}));
}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_strProductLine = QStringLiteral("KivoStudio") + " Version";
    setWindowTitle(TranslateString("About KivoStudio"));
    // The version comes from the string table and the build from the application object, giving a
    // line such as "3.0.2 ( Build x )".
    m_strVersionLine = AfxLoadString(IDS_PROGRAM_VERSION) + " ( Build " + GetPVLApp()->m_strDbBuild + " )";
    m_stProduct->setText(m_strProductLine);
    m_stVersion->setText(m_strVersionLine);
    // Nothing here assigns m_strEmptyLine, so the label stays blank unless a caller fills it
    // before the dialog starts.
    m_stEmpty->setText(m_strEmptyLine);
    TranslateWindow(*this);
    return true;
}
