/*
 * Builds a small window of three labels and fills in the two version texts when the dialog is
 * initialised, not when it is constructed.
 */
#include "app/SplashWnd.h"

#include <QLabel>
#include <QVBoxLayout>

#include "common/util/PlatformInfo.h"
#include "rlyapi.h"
#include "support/Resource.h"

CSplashWnd::CSplashWnd(const QString& shortVersion)
    : CDialog(IDD_SPLASH),
      m_strShortVersion(shortVersion),
      m_pVersion(new QLabel(this)),
      m_pMiddleware(new QLabel(this)) {
    setWindowFlag(Qt::SplashScreen);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("QF-NET: PLC Network Configuration Tool"), this);
    layout->addWidget(title);
    layout->addWidget(m_pVersion);
    layout->addWidget(m_pMiddleware);
    SetDlgCtrlID(m_pVersion, IDC_PROGRAM_VERSION);
    SetDlgCtrlID(m_pMiddleware, IDC_MIDDLEWARE_VERSION);
}

bool CSplashWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pVersion->setText(m_strShortVersion);
    uint32_t version = 0;
    // The high word is the major number: 0x00030002 shows as "3.2". If the call fails, the label
    // stays empty.
    if (RLYVersion(&version) == 0)
        m_pMiddleware->setText(QString("%1.%2").arg(version >> 16).arg(version & 0xFFFF));
    std::string full;
    // The full version text replaces the short one, which remains when the module's version cannot
    // be read.
    if (rly::GetModuleVersionText(full, nullptr)) m_pVersion->setText(QString::fromStdString(full));
    return true;
}
