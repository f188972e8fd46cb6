/*
 * Switches the program between its two links and opens the settings of the chosen one. The index
 * of the type list decides: OnInitDialog sets it from the main frame's m_bRemote, OnSelChangeType
 * carries a new choice back, and OnSettings picks the sheet by it. The frame's m_bRemote and the
 * server's m_bDirect describe the same choice and must stay opposites. OnNetworkTool does not
 * depend on the choice; it records the started process in the main frame, so the record outlasts
 * this dialog.
 */
#include "studio/connection/NetworkSelectionDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "framework/dialogs/MessageBox.h"
#include "platform/files/Files.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/connection/ConnectionResource.h"
#include "studio/connection/DirectConnectionSheet.h"
#include "studio/connection/RemoteConnectionSheet.h"
#include "studio/link/QFServer.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/Translate.h"

namespace fs = std::filesystem;

namespace {

// The list position of the remote link, so OnInitDialog has to add "Direct" first and the remote
// entry second.
constexpr int kRemote = 1;
// The copy of the remote project the tool is given, and the tool itself.
constexpr const char* kToolProject = "KDQFNET.rly";
constexpr const char* kToolProgram = "qfnet";

fs::path PathOf(const QString& text) {
    return fs::path(text.toStdString());
}

}  // namespace

CNetworkSelectionDlg::CNetworkSelectionDlg(QWidget* pParentWnd)
    : CDialog(IDD_NETWORK_SELECTION, pParentWnd), m_cbType(new QComboBox(this)) {
    setWindowTitle("Network Selection");
    SetDlgCtrlID(m_cbType, IDC_NETWORK_TYPE);
    auto* group = new QGroupBox("Connection Type", this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_cbType);
    auto* settings = new QPushButton("Settings ...", group);
    SetDlgCtrlID(settings, IDC_NETWORK_SETTINGS);
    groupLayout->addWidget(settings);
    auto* tool = new QPushButton("Network Configuration\nTool", this);
    SetDlgCtrlID(tool, IDC_NETWORK_TOOL);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(tool);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "Close"}}));
    // This signal comes from the user's choices only, so setting the index in OnInitDialog does
    // not run OnSelChangeType.
    connect(m_cbType, &QComboBox::activated, this, [this] { OnSelChangeType(); });
    connect(settings, &QPushButton::clicked, this, [this] { OnSettings(); });
    connect(tool, &QPushButton::clicked, this, [this] { OnNetworkTool(); });
}

bool CNetworkSelectionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cbType->clear();
    m_cbType->addItem(TranslateString("Direct"), 0);
    m_cbType->addItem(TranslateString("Remote(VIA PLC)"), 1);
    m_cbType->setCurrentIndex(GetMainFrame()->m_bRemote ? kRemote : 0);
    TranslateWindow(*this);
    return true;
}

void CNetworkSelectionDlg::OnSelChangeType() {
    CMainFrame& frame = *GetMainFrame();
    // Both flags are set before the command state is updated, since the node pane is drawn from
    // them.
    frame.m_bRemote = m_cbType->currentIndex() == kRemote;
    frame.m_qfServer.m_bDirect = !frame.m_bRemote;
    // The node pane shows the chosen link's node.
    frame.UpdateCmdUI();
}

void CNetworkSelectionDlg::OnSettings() {
    CMainFrame& frame = *GetMainFrame();
    CQFServer& server = frame.m_qfServer;
    CDirectConnectionSheet direct("Network Setting [Direct]", this);
    CRemoteConnectionSheet remote("Network Setting [Remote(Via PLC)]", this);
    frame.BeginWaitCursor();
    if (m_cbType->currentIndex() == kRemote) {
        // The sheet works on a fresh copy of the stored project, which OK
        // makes lasting.
        server.m_bDirect = false;
        // The gateway page fills its list from the server's records, so the copy is made and the
        // records are refreshed before the sheet opens.
        server.MakeWorkingCopy();
        const bool listed = server.RefreshRemotePLCs();
        // The wait cursor ends before the sheet opens, because DoModal lasts for as long as the
        // user works in it.
        frame.EndWaitCursor();
        // The empty list alone would not say why.
        if (!listed) CQFServer::TellNoAnswer();
        if (remote.DoModal() == IDOK) {
            frame.BeginWaitCursor();
            server.RefreshRemotePLCs();
            server.SaveWorkingCopy();
        }
    } else {
        server.m_bDirect = true;
        frame.EndWaitCursor();
        if (direct.DoModal() == IDOK)
            server.ChangeDirectPLCConfig(server.m_direct.name, server.m_direct.config);
    }
    // Runs after Cancel too, because the link flag was set above whatever the sheet returned.
    frame.UpdateCmdUI();
    frame.EndWaitCursor();
}

void CNetworkSelectionDlg::OnOK() {
    GetMainFrame()->ExchangeNetworkIni(true);
    EndDialog(IDOK);
}

void CNetworkSelectionDlg::OnNetworkTool() {
    CMainFrame& frame = *GetMainFrame();
    // A new start is skipped only when a process is recorded, its window is found and m_hNetTool
    // equals the recorded id. Once the user has closed the tool the search fails, and the next
    // click starts another.
    if (frame.m_dwNetToolPid != 0 && frame.FindNetworkToolWindow(&frame.m_dwNetToolPid) &&
        frame.m_hNetTool == frame.m_dwNetToolPid)
        return;
    const CPVLApp& app = *GetPVLApp();
    CQFServer& server = frame.m_qfServer;
    frame.BeginWaitCursor();
    QString toolDir;
    // Without a system path from the server, the tool is looked for in the shipped folder.
    if (!server.GetSystemPath(toolDir)) toolDir = app.m_strShippedDir;
    const fs::path copy = PathOf(app.m_szAppDir) / kToolProject;
    std::error_code ec;
    // The tool is given the path of the copy, not of the project itself. A project that cannot be
    // read writes nothing, and the tool is started all the same.
    if (const auto project = platform::files::readFile(PathOf(server.m_strDir + server.m_strRemoteProject)))
        platform::files::writeFileAtomic(copy, *project, ec);
    const QStringList arguments{QString::fromStdString(copy.string())};
    pid_t pid = frame.LaunchProcess(QString::fromStdString((PathOf(toolDir) / kToolProgram).string()),
                                    arguments, app.m_szAppDir);
    // A process id of 0 means the start failed, for instance because the system path holds no such
    // program; the shipped one is then tried.
    if (pid == 0)
        pid =
            frame.LaunchProcess(QString::fromStdString((PathOf(app.m_strShippedDir) / kToolProgram).string()),
                                arguments, app.m_szAppDir);
    // A failed start stores 0 here, which makes the next click skip the window search and try
    // again.
    frame.m_dwNetToolPid = pid;
    frame.EndWaitCursor();
    if (pid == 0)
        AfxMessageBox(TranslateString("The network configuration tool QF-Net is not installed."),
                      MB_OK | MB_ICONINFORMATION);
}
