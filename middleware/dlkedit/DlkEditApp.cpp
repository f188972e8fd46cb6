#include "middleware/dlkedit/DlkEditApp.h"

#include <QCoreApplication>
#include <QDialog>

#include "middleware/dlkedit/DlkEditDlg.h"
#include "platform/message/RegisteredMessage.h"

namespace {

constexpr uintptr_t kEditorEnded = 2;
constexpr uintptr_t kEditorRunning = 3;

void AnnounceEditor(uintptr_t state) {
    platform::message::broadcastMessage(platform::message::registerMessage("WM_VEXTOR_RLY_NETWORK_MESSAGE"),
                                        state, 0);
}

}  // namespace

CDlkEditApp::CDlkEditApp() : CWinApp("dlkedit") {}

CDlkEditApp::~CDlkEditApp() {
    // exit() under the run: Qt has gone already, and the window stays (AfxExitingUnderRun).
    if (AfxExitingUnderRun()) static_cast<void>(m_pDlg.release());
}

// The editor is its dialog, the main window, and the program ends with it.
bool CDlkEditApp::InitInstance() {
    const QStringList arguments = QCoreApplication::arguments();
    m_pDlg = std::make_unique<CDlkEditDlg>();
    if (arguments.size() > 1) m_pDlg->m_strPath = arguments.mid(1).join(' ');
    QObject::connect(m_pDlg.get(), &QDialog::finished, [] { QCoreApplication::exit(0); });
    if (!m_pDlg->Create()) return false;
    m_pMainWnd = m_pDlg.get();
    AnnounceEditor(kEditorRunning);
    return true;
}

int CDlkEditApp::ExitInstance() {
    m_pMainWnd = nullptr;
    m_pDlg.reset();
    AnnounceEditor(kEditorEnded);
    return CWinApp::ExitInstance();
}
