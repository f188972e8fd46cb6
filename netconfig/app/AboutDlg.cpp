#include "app/AboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/util/PlatformInfo.h"
#include "rlyapi.h"
#include "support/Resource.h"

CAboutDlg::CAboutDlg(QWidget* pParent)
    : CDialog(IDD_ABOUTBOX, pParent), m_pVersion(new QLabel(this)), m_pMiddleware(new QLabel(this)) {
    setWindowTitle(tr("About Network"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("QF-NET: PLC Network Configuration Tool"), this));
    layout->addWidget(m_pVersion);
    layout->addWidget(m_pMiddleware);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* about = buttons->addButton(tr("&About..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    SetDlgCtrlID(m_pVersion, IDC_PROGRAM_VERSION);
    SetDlgCtrlID(m_pMiddleware, IDC_ABOUT_VERSION);
    SetDlgCtrlID(about, IDC_ABOUT_MIDDLEWARE);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(about, &QPushButton::clicked, this, [this] { OnAboutMiddleware(); });
}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    std::string full;
    if (rly::GetModuleVersionText(full, nullptr)) m_pVersion->setText(QString::fromStdString(full));
    uint32_t version = 0;
    if (RLYVersion(&version) == 0)
        m_pMiddleware->setText(QString("%1.%2").arg(version >> 16).arg(version & 0xFFFF));
    return true;
}

void CAboutDlg::OnAboutMiddleware() {
    RLYShowInfo(reinterpret_cast<intptr_t>(GetSafeHwnd()));
}
