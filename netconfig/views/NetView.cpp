/*
 * Keeps one project of PLCs open and shows it as a tree, with the chosen PLC's definition, its
 * connection and its gate PLC beside it. The RLY middleware opens and closes the project and is
 * addressed through the handle in m_hProject. After a project opens or its devices change, the
 * name list is refreshed and the tree rebuilt from it before command flags and texts follow.
 * Commands that edit a PLC post WM_NET_REBUILD_TREE, so the rebuild runs after they return.
 * m_bProjectOpen and m_bConnected decide what is enabled, and m_bSuppressSelection separates the
 * code's own tree changes from the user's.
 */
#include "views/NetView.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "common/config/ConfigString.h"
#include "framework/command/CmdUI.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/doc/Document.h"
#include "framework/frame/FrameWnd.h"
#include "framework/modal/ModalRun.h"
#include "framework/resource/Translation.h"
#include "plc/CallbackHelper.h"
#include "plc/DeviceTypes.h"
#include "plc/ProjectCopier.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"
#include "support/ServerAnswer.h"
#include "views/NetViewFrame.h"

namespace {

constexpr std::size_t kNameBuffer = 1025;
constexpr std::size_t kProjectNameBuffer = 260;
constexpr std::size_t kCommentBuffer = 256;
constexpr std::size_t kKeyBuffer = 8;
// One less than kKeyBuffer, so a zero-filled key buffer keeps a terminating NUL.
constexpr uint16_t kKeyLength = 7;
// Item texts are cut to this length before they serve as PLC names; SelectPLC applies the same cut
// when it looks a name up.
constexpr int kMaxItemText = 34;
constexpr uint16_t kOpenProject = 1;
constexpr uint16_t kCreateProject = 5;
constexpr uint16_t kConfigureFlags = 4;
constexpr UINT kHelpContext = 836;
// The PLC tools' information dialog, which the pop-up menu offers.
constexpr UINT ID_PLC_INFORMATION = 15017;

// The pop-up menu's items: the commands of the main menu, run through the
// frame and enabled as they are there.
constexpr std::pair<UINT, const char*> kPopupCommands[] = {
    {ID_PLC_OPEN, "&Open"},
    {ID_PLC_INFORMATION, "Information"},
    {ID_DEVICE_CHANGE, "C&hange Device"},
};

// Zero-filled, with at most size - 1 characters of the text copied in, so the last byte stays NUL:
// a size of 256 keeps 255 characters. The size must be at least 1.
std::vector<char> Buffer(std::size_t size, const std::string& text = std::string()) {
    std::vector<char> buffer(size, '\0');
    text.copy(buffer.data(), size - 1);
    return buffer;
}

QLabel* Static(QWidget* parent, int nID) {
    auto* label = new QLabel(parent);
    CWnd::SetDlgCtrlID(label, nID);
    return label;
}

}  // namespace

CNetView::CNetView()
    : CFormView(IDR_NETWORK), m_pHelper(new CCallbackHelper(this, &CNetView::PLCCommandHelper)) {
    BuildForm();
    RegisterDropTarget();
    MapCommands();
    MapMessage(WM_NET_REBUILD_TREE, &CNetView::OnRebuildTree);
    MapMessage(WM_NET_LOCK_ENDED, &CNetView::OnLockEnded);
    MapMessage(WM_NET_WATCH_ENDED, &CNetView::OnWatchEnded);
    MapMessage(WM_NET_CHECK_CONTROLS, &CNetView::OnCheckControls);
    m_disconnectionReply.create(platform::ipc::Event::Reset::Auto, false);
}

// Does nothing further if the view was already taken down, because OnDestroyView returns early
// once m_pHelper is null.
CNetView::~CNetView() {
    OnDestroyView();
}

// The tree fills the left column and three group boxes the right, where the final stretch takes
// the spare height. Each widget has the view or its group box as parent, so Qt deletes it and the
// member pointers own nothing.
void CNetView::BuildForm() {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Project Devices"), this));
    m_pTree = new QTreeWidget(this);
    m_pTree->header()->hide();
    SetDlgCtrlID(m_pTree, IDC_TREE);
    left->addWidget(m_pTree);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* project = new QGroupBox(tr("Project Device"), this);
    SetDlgCtrlID(project, IDC_GROUP_PROJECT);
    auto* projectGrid = new QGridLayout(project);
    m_pModel = Static(project, IDC_MODEL);
    m_pCpu = Static(project, IDC_CPU);
    m_pSourceNetwork = Static(project, IDC_SOURCE_NETWORK);
    m_pProjectModel = Static(project, IDC_PROJECT_MODEL);
    projectGrid->addWidget(new QLabel(tr("Model:"), project), 0, 0);
    projectGrid->addWidget(m_pModel, 0, 1);
    projectGrid->addWidget(m_pProjectModel, 0, 2);
    projectGrid->addWidget(new QLabel(tr("CPU:"), project), 1, 0);
    projectGrid->addWidget(m_pCpu, 1, 1);
    projectGrid->addWidget(new QLabel(tr("Network:"), project), 2, 0);
    projectGrid->addWidget(m_pSourceNetwork, 2, 1);
    right->addWidget(project);

    m_pConnectionGroup = new QGroupBox(tr("Connection"), this);
    SetDlgCtrlID(m_pConnectionGroup, IDC_GROUP_CONNECTION);
    auto* connectionGrid = new QGridLayout(m_pConnectionGroup);
    m_pConnectedModel = Static(m_pConnectionGroup, IDC_CONNECTED_MODEL);
    m_pConnectedCpu = Static(m_pConnectionGroup, IDC_CONNECTED_CPU);
    m_pNetwork = Static(m_pConnectionGroup, IDC_NETWORK);
    m_pNodeCombo = new QComboBox(m_pConnectionGroup);
    SetDlgCtrlID(m_pNodeCombo, IDC_NODE);
    m_pNodeEdit = new QLineEdit(m_pConnectionGroup);
    m_pNodeEdit->setReadOnly(true);
    SetDlgCtrlID(m_pNodeEdit, IDC_NODE_EDIT);
    connectionGrid->setRowMinimumHeight(0, 48);  // the connection diagram
    connectionGrid->addWidget(new QLabel(tr("Connected PLC:"), m_pConnectionGroup), 1, 0);
    connectionGrid->addWidget(m_pConnectedModel, 1, 1);
    connectionGrid->addWidget(m_pConnectedCpu, 1, 2);
    connectionGrid->addWidget(new QLabel(tr("Network:"), m_pConnectionGroup), 2, 0);
    connectionGrid->addWidget(m_pNetwork, 2, 1, 1, 2);
    connectionGrid->addWidget(new QLabel(tr("Node:"), m_pConnectionGroup), 3, 0);
    connectionGrid->addWidget(m_pNodeCombo, 3, 1);
    connectionGrid->addWidget(m_pNodeEdit, 3, 2);
    m_pConnectButton = new QPushButton(tr("Connect"), m_pConnectionGroup);
    m_pConnectButton->setCheckable(true);
    SetDlgCtrlID(m_pConnectButton, IDC_CONNECT_BUTTON);
    connectionGrid->addWidget(m_pConnectButton, 4, 1);
    right->addWidget(m_pConnectionGroup);

    m_pGateGroup = new QGroupBox(tr("Gateway PLC"), this);
    SetDlgCtrlID(m_pGateGroup, IDC_GROUP_GATE);
    auto* gateGrid = new QGridLayout(m_pGateGroup);
    m_pGateName = Static(m_pGateGroup, IDC_GATE_NAME);
    m_pGateDevice = Static(m_pGateGroup, IDC_GATE_DEVICE);
    m_pGateCpu = Static(m_pGateGroup, IDC_GATE_CPU);
    gateGrid->addWidget(m_pGateName, 0, 0);
    gateGrid->addWidget(m_pGateDevice, 0, 1);
    gateGrid->addWidget(m_pGateCpu, 0, 2);
    right->addWidget(m_pGateGroup);
    right->addStretch();
    layout->addLayout(right);

    // This signal also comes when code moves the current item, which is why BuildTree, SelectPLC
    // and CloseProject set m_bSuppressSelection around their changes.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnSelectionChanged(current); });
    // The activated signal comes from a user's choice and not from setting the index in code, so
    // filling the list does not start a node change.
    connect(m_pNodeCombo, &QComboBox::activated, this, [this] { ChangeNode(); });
    // The button is the PL&C menu's Open: its check follows the connection.
    connect(m_pConnectButton, &QPushButton::clicked, this, [this] {
        // The click has already toggled the checkable button. Putting the check back to
        // m_bConnected keeps it true to the connection even if the command then changes nothing.
        m_pConnectButton->setChecked(m_bConnected);
        if (CFrameWnd* frame = GetParentFrame()) {
            frame->UpdateCmdUI();
            frame->OnCommand(ID_PLC_OPEN);
        }
    });
    m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pTree, &QTreeWidget::customContextMenuRequested, this,
            [this] { ShowPopupMenu(m_pTree->mapToGlobal(TreeMenuPoint())); });
}

void CNetView::MapCommands() {
    // The condition is copied into the handler and evaluated at each update, not when the command
    // is mapped, so it sees the flags as they are then.
    const auto update = [this](UINT nID, auto enabled) {
        MapCommandUpdate(nID, [enabled](CCmdUI* pCmdUI) { pCmdUI->Enable(enabled()); });
    };
    const auto memory = [this] { return App() && App()->IsMemoryProject(); };
    MapCommand(ID_PROJECT_NEW, &CNetView::NewProject);
    update(ID_PROJECT_NEW, [this, memory] { return m_bInitialized && !memory(); });
    MapCommand(ID_PROJECT_OPEN, &CNetView::OnProjectOpen);
    update(ID_PROJECT_OPEN, [this, memory] { return m_bInitialized && !memory(); });
    MapCommand(ID_PROJECT_EDIT, &CNetView::EditProject);
    update(ID_PROJECT_EDIT,
           [this, memory] { return m_bInitialized && m_bProjectOpen && !m_bConnected && !memory(); });
    MapCommand(ID_PROJECT_CLOSE, &CNetView::CloseProject);
    update(ID_PROJECT_CLOSE, [this, memory] { return m_bProjectOpen && !memory(); });
    MapCommand(ID_PROJECT_SAVE_AS, &CNetView::SaveProjectAs);
    update(ID_PROJECT_SAVE_AS, [this] { return m_bProjectOpen; });
    MapCommand(ID_DEVICE_ADD, &CNetView::AddDevice);
    update(ID_DEVICE_ADD, [this] { return m_bProjectOpen && !m_bConnected; });
    MapCommand(ID_DEVICE_CHANGE, &CNetView::ChangeDevice);
    // The root is the project itself and has no PLC key, so ChangeDevice needs a PLC item
    // selected.
    update(ID_DEVICE_CHANGE, [this] { return m_bProjectOpen && !m_bConnected && !IsRootSelected(); });
    MapCommand(ID_PROJECT_CONFIGURE, &CNetView::EditConfiguration);
    MapCommand(ID_PLC_OPEN, &CNetView::TogglePLC);
    // The form's Connect button is kept in step here as well, so one update of the command sets
    // both menu item and button.
    MapCommandUpdate(ID_PLC_OPEN, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(m_bProjectOpen);
        pCmdUI->SetCheck(m_bConnected);
        m_pConnectButton->setEnabled(m_bProjectOpen);
        m_pConnectButton->setChecked(m_bConnected);
    });
    MapToolCommands();
}

void CNetView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    CreateControls();
    // Set after CreateControls, since New, Open and Edit are enabled from this flag.
    m_bInitialized = true;
    ShowControls();
}

// Null when there is no parent frame or it does not implement INetViewFrame, so callers test the
// result.
INetViewFrame* CNetView::Frame() const {
    return dynamic_cast<INetViewFrame*>(GetParentFrame());
}

IAppServices* CNetView::App() const {
    return AppServices();
}

void CNetView::OnDestroyView() {
    // A null helper marks the teardown as done, which matters because the destructor calls this
    // again.
    if (!m_pHelper) return;
    // Both flags must be set before CloseProject below. The first makes it skip the save question
    // and the error box, the second keeps the clearing of the tree from being handled as a
    // selection.
    m_bDisconnecting = true;
    m_bSuppressSelection = true;
    m_pHelper->Cancel();
    m_pHelper = nullptr;
    if (INetViewFrame* frame = Frame()) frame->HideNetworkMenu();
    if (m_bProjectOpen) CloseProject();
}

// --- Project -----------------------------------------------------------------------

bool CNetView::OpenFile(const QString& path, uint16_t hProject, bool byName, bool titleOnly) {
    // A tool its user kept open stays, and nothing else opens.
    if (!CanProceed() || !CloseTools()) return false;
    // Table files belong to the middleware's hosted table editors; they open
    // no project.
    if (OpenTableFile(path, path.right(4).toUpper())) return false;
    // Takes over just the title, from the project hProject stands for. The answer is false because
    // no project was opened, and the current one is not closed.
    if (titleOnly && byName) {
        std::vector<char> name = Buffer(kProjectNameBuffer);
        if (RLY_CODE(RLYGetProjectName(hProject, name.data())) != 0) name[0] = '\0';
        if (CDocument* doc = GetDocument()) doc->SetTitle(QString::fromUtf8(name.data()));
        return false;
    }
    // While the server does not answer no other project can be opened: the
    // open one stays.
    if (m_bProjectOpen) {
        if (!ServerAnswersOrTold()) return false;
        // CloseProject returns nothing. If the flag is still set afterwards, a tool, a refused
        // step or a failed close kept the project, and its handle must not be overwritten by a new
        // one.
        CloseProject();
        if (m_bProjectOpen) return false;
    }
    if (!byName) {
        // Another program's project: only one the middleware has open is taken.
        std::vector<char> name = Buffer(kProjectNameBuffer);
        if (RLY_CODE(RLYGetProjectName(hProject, name.data())) != 0) return false;
        m_hProject = hProject;
        // The empty path keeps a project opened by handle off the recent file list.
        ProjectOpened(QString());
        return true;
    }
    return OpenProjectByName(path);
}

// One buffer serves both ways: the path goes in, and what the call leaves there is recorded as the
// project's path. With an empty path, as OnProjectOpen passes, a name can come only from the
// middleware.
bool CNetView::OpenProjectByName(const QString& path) {
    std::vector<char> name = Buffer(kNameBuffer, path.toStdString());
    uint16_t handle = 0;
    RLYRESULT result = RLYOpenProject(reinterpret_cast<intptr_t>(GetSafeHwnd()), nullptr, name.data(),
                                      kOpenProject, &handle);
    if (RLY_CODE(result) == RLY_S_CANCEL) {
        // After a cancel the document's own project is opened instead, if it has a path. The
        // answer stays false even when that works, because the project asked for is not the one
        // now open.
        const QString own = GetDocument() ? GetDocument()->GetPathName() : QString();
        if (own.isEmpty()) return false;
        name = Buffer(kNameBuffer, own.toStdString());
        result = RLYOpenProject(reinterpret_cast<intptr_t>(GetSafeHwnd()), nullptr, name.data(), kOpenProject,
                                &handle);
        if (RLY_CODE(result) == 0) {
            m_hProject = handle;
            ProjectOpened(own);
        }
        return false;
    }
    if (RLY_CODE(result) != 0) {
        ShowError(2, result);
        return false;
    }
    m_hProject = handle;
    ProjectOpened(QString::fromUtf8(name.data()));
    return true;
}

// Expects m_hProject to be set already. The name is read before BuildTree, which uses it as the
// root's text, and the PLC names are enumerated before the tree is filled from them. The title
// drops the directories: C:/plant/line.rly is shown as line.rly.
void CNetView::ProjectOpened(const QString& path) {
    m_bProjectOpen = true;
    App()->SetProjectUpdated(false);
    std::vector<char> name = Buffer(kProjectNameBuffer);
    if (RLY_CODE(RLYGetProjectName(m_hProject, name.data())) != 0) name[0] = '\0';
    m_strProjectName = QString::fromUtf8(name.data());
    // The document's path stays the framework's; its title names the project.
    if (CDocument* doc = GetDocument()) doc->SetTitle(QFileInfo(m_strProjectName).fileName());
    ResetSelection();
    EnumeratePLCs();
    BuildTree();
    ReadSelection();
    if (!path.isEmpty()) App()->AddToRecentFileList(path);
    ComputeCommandFlags();
    RefreshTexts();
    ShowControls();
}

void CNetView::EnumeratePLCs() {
    m_plcNames.clear();
    const RLYRESULT result =
        RLYEnumPLCs(m_hProject, &CNetView::EnumPLCsHelper, reinterpret_cast<intptr_t>(this));
    // Names collected before a failure stay in the list. A nonzero code without the failure bit is
    // not reported.
    if (RLY_FAILED(result)) ShowError(7, result);
}

// The middleware calls back through a plain function, so the view travels in lParam. A null name
// is stored as an empty string.
int32_t CNetView::EnumPLCsHelper(const char*, const char* name, const char*, const char*, intptr_t lParam) {
    reinterpret_cast<CNetView*>(lParam)->m_plcNames << QString::fromUtf8(name ? name : "");
    return 1;
}

// Forgets what was read of the PLC but leaves the tree's current item alone. The selected name
// goes too, so OnRebuildTree saves it beforehand.
void CNetView::ResetSelection() {
    m_strKey.clear();
    m_strSelectedName.clear();
    m_strStoredConfig.clear();
    m_strWorkingConfig.clear();
    m_strComment.clear();
    m_nProjectDevice = kNoDevice;
    m_strProjectModel.clear();
    m_strProjectCpu.clear();
    m_strProjectNetwork.clear();
    m_strGateName.clear();
    m_strGateDevice.clear();
    m_strGateCpu.clear();
    m_strGateNetwork.clear();
    m_nUnit = m_nDestinationNetwork = m_nNode = 0;
}

void CNetView::NewProject() {
    if (m_bProjectOpen) {
        if (!ServerAnswersOrTold()) return;
        CloseProject();
        if (m_bProjectOpen) return;
    }
    std::vector<char> name = Buffer(kNameBuffer);
    uint16_t handle = 0;
    RLYRESULT result = RLYOpenProject(reinterpret_cast<intptr_t>(GetSafeHwnd()), nullptr, name.data(),
                                      kCreateProject, &handle);
    // Tells a project just created from the document's own, opened again after a cancel. A new one
    // starts with an empty PLC list and goes straight to EditProject; the other has its PLCs
    // enumerated. The error text follows the same distinction.
    bool created = true;
    if (RLY_CODE(result) == RLY_S_CANCEL) {
        const QString own = GetDocument() ? GetDocument()->GetPathName() : QString();
        if (own.isEmpty()) return;
        name = Buffer(kNameBuffer, own.toStdString());
        result = RLYOpenProject(reinterpret_cast<intptr_t>(GetSafeHwnd()), nullptr, name.data(), kOpenProject,
                                &handle);
        created = false;
    }
    if (RLY_CODE(result) != 0) {
        if (RLY_CODE(result) != RLY_S_CANCEL) ShowError(created ? 1 : 2, result);
        return;
    }
    m_hProject = handle;
    m_bProjectOpen = true;
    App()->SetProjectUpdated(false);
    std::vector<char> projectName = Buffer(kProjectNameBuffer);
    if (RLY_CODE(RLYGetProjectName(m_hProject, projectName.data())) != 0) projectName[0] = '\0';
    m_strProjectName = QString::fromUtf8(projectName.data());
    if (CDocument* doc = GetDocument()) doc->SetTitle(QFileInfo(m_strProjectName).fileName());
    App()->AddToRecentFileList(m_strProjectName);
    ResetSelection();
    if (created)
        m_plcNames.clear();
    else
        EnumeratePLCs();
    BuildTree();
    ComputeCommandFlags();
    RefreshTexts();
    ShowControls();
    if (created) EditProject();
}

void CNetView::OnProjectOpen() {
    // The empty path leaves the choice of project to the middleware; the handle 0 is not used when
    // opening by name.
    OpenFile(QString(), 0, true, false);
}

void CNetView::EditProject() {
    // Moving to the root lets OnSelectionChanged forget the PLC that was selected, before the
    // project's definitions can change.
    SelectRoot();
    if (RLY_CODE(RLYConfigProject(m_hProject, kConfigureFlags)) == 0) {
        App()->ProjectChanged();
    }
    // The list is read again whatever the call answered; only the changed mark depends on success.
    EnumeratePLCs();
    BuildTree();
    ComputeCommandFlags();
    RefreshTexts();
    m_pTree->setFocus();
}

void CNetView::EditConfiguration() {
    const RLYRESULT result = RLYConfigProject(m_hProject, kConfigureFlags);
    if (RLY_CODE(result) != 0) {
        ShowError(3, result);
        return;
    }
    App()->ProjectChanged();
}

// Works in two ways. Normally it may ask about saving, closes the tools and disconnects the PLC,
// and several of these steps can leave the project open, so callers check m_bProjectOpen. While
// the view is being destroyed (m_bDisconnecting) it asks nothing about saving and stops right
// after the middleware's close.
void CNetView::CloseProject() {
    if (App()->IsProjectUpdated() && !m_bDisconnecting) {
        if (AfxMessageBox(NetString(IDS_SAVE_QUESTION), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // This calls CloseProject again, with the updated mark cleared so that the inner call
            // does not ask. If it then opens the saved copy, the outer call carries on and closes
            // that copy.
            SaveProjectAs();
            // A copy saved has closed the project already, unless a tool its
            // user kept open held that close: the tools are not asked twice.
            if (!App()->IsProjectUpdated() && ToolKeptOpen()) return;
        }
        // The No, or the file dialog's Cancel, that the program's close gave
        // is not the user's: the changed project stays open, and the close
        // asks about it.
        if (framework::ModalRun::Closing()) return;
    }
    // The save above may have closed the project without opening the copy; then nothing is left to
    // close.
    if (!m_bProjectOpen || !CanProceed()) return;
    if (m_bDisconnecting) {
        // The answer is ignored here, as the view is going and cannot be kept open for a tool.
        CloseTools();
        ClosePLC();
        if (INetViewFrame* frame = Frame()) frame->SetStatus(1);
    } else {
        // A tool whose user kept its editor's changes (Cancel on its
        // question) keeps the project open, and its PLC connected.
        if (!CloseTools()) return;
        if (m_bConnected) DisconnectPLC();
    }
    m_bSuppressSelection = true;
    m_pTree->clear();
    // Selection handling comes back on only if the view lives on; during teardown it stays off.
    m_bSuppressSelection = m_bDisconnecting;
    m_plcNames.clear();
    const RLYRESULT result = RLYCloseProject(m_hProject);
    if (m_bDisconnecting) return;
    if (RLY_CODE(result) != 0) {
        ShowError(4, result);
        return;
    }
    m_strProjectName.clear();
    m_bProjectOpen = false;
    m_hProject = 0;
    ResetSelection();
    ComputeCommandFlags();
    RefreshTexts();
    ShowControls();
    if (CDocument* doc = GetDocument()) {
        // With the path cleared, a later open or create that is cancelled finds no project of the
        // document's to fall back on.
        doc->SetPathName(QString(), false);
        doc->SetTitle(NetString(IDS_UNTITLED));
    }
}

void CNetView::SaveProjectAs() {
    CFileDialog dialog(false, "RLY", m_strProjectName,
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                       NetString(IDS_PROJECT_FILTER), this);
    if (dialog.DoModal() != IDOK) return;
    std::string path = dialog.GetPathName().toStdString();
    // Keeps the name the user picked for the messages, apart from path, which goes to the copier
    // and is tested again afterwards.
    const QString chosen = QString::fromStdString(path);
    CProjectCopier copier(reinterpret_cast<intptr_t>(GetSafeHwnd()));
    if (!copier.Copy(m_hProject, path)) {
        AfxMessageBox(NetString(copier.NoFileNamed() ? IDS_SAVE_NO_FILE : IDS_SAVE_FAILED).arg(chosen),
                      MB_OK | MB_ICONERROR);
        return;
    }
    // Must come before CloseProject, which would otherwise ask about saving once more and lead
    // back here.
    App()->SetProjectUpdated(false);
    if (path.empty()) return;
    // The copy is shown in place of the project only once that has closed.
    CloseProject();
    if (m_bProjectOpen) return;
    std::vector<char> name = Buffer(kNameBuffer, path);
    uint16_t handle = 0;
    const RLYRESULT result = RLYOpenProject(reinterpret_cast<intptr_t>(GetSafeHwnd()), nullptr, name.data(),
                                            kOpenProject, &handle);
    if (RLY_CODE(result) != 0) {
        if (RLY_CODE(result) != RLY_S_CANCEL) ShowError(2, result);
        return;
    }
    m_hProject = handle;
    ProjectOpened(QString::fromStdString(path));
}

void CNetView::AddDevice() {
    ReadSelection();
    SelectRoot();
    QString name;
    // Finds the lowest free number: with 1 and 3 taken the new PLC gets 2. The loop ends because
    // the list of names is finite.
    for (int n = 1;; ++n) {
        name = NetString(IDS_NEW_PLC).arg(n);
        if (!m_plcNames.contains(name)) break;
    }
    std::vector<char> plcName = Buffer(kNameBuffer, name.toStdString());
    std::vector<char> config = Buffer(RLY_CONFIG_BUFFER);
    // The PLC is first added with a starting device entry, because RLYChangePLC works on a PLC
    // that exists, found by the key RLYAddPLC fills in.
    RLYSetConfigEntry(config.data(), "DEV", "DEV", "MX7G");
    char key[kKeyBuffer] = {};
    if (RLY_CODE(RLYAddPLC(m_hProject, plcName.data(), config.data(), nullptr, key)) == 0) {
        std::vector<char> changed = Buffer(RLY_CONFIG_BUFFER);
        std::vector<char> comment = Buffer(kCommentBuffer);
        if (RLY_CODE(RLYChangePLC(m_hProject, key, nullptr, changed.data(), comment.data())) != 0) {
            // Any nonzero code from the change takes the PLC just added out again, so that one
            // whose setup was not completed does not stay in the project.
            RLYDeletePLC(m_hProject, plcName.data());
        } else {
            App()->ProjectChanged();
        }
    }
    // Posted whether or not a PLC was added; the handler reads the names from the middleware
    // again, so the tree shows what is really there.
    PostMessage(WM_NET_REBUILD_TREE);
}

void CNetView::ChangeDevice() {
    // Refreshes m_strKey, which tells the middleware which PLC to change.
    ReadSelection();
    std::vector<char> config = Buffer(RLY_CONFIG_BUFFER);
    std::vector<char> comment = Buffer(kCommentBuffer);
    const RLYRESULT result =
        RLYChangePLC(m_hProject, m_strKey.c_str(), nullptr, config.data(), comment.data());
    if (RLY_CODE(result) == 0) {
        App()->ProjectChanged();
        // The returned configuration and comment are not used; the rebuild reads the definition
        // again. Apart from a PLC that is open, nonzero codes end without a message and without a
        // rebuild.
        PostMessage(WM_NET_REBUILD_TREE);
    } else if (RLY_CODE(result) == RLY_E_OPEN_PLC) {
        AfxMessageBox(NetString(IDS_DEVICE_OPEN), MB_OK | MB_ICONWARNING);
    }
}

LRESULT CNetView::OnRebuildTree(WPARAM, LPARAM) {
    // The message is posted, so the project may have been closed before it arrives.
    if (!m_bProjectOpen) return 0;
    // The PLC just changed stays selected, and what the view keeps of it (its
    // comment, its configuration) is read again from the changed definition;
    // when it has gone the root stays selected with nothing of it kept.
    const QString selected = m_strSelectedName;
    EnumeratePLCs();
    BuildTree();
    // BuildTree has put the selection on the root. SelectPLC moves it back with selection handling
    // suppressed, so the reset and the read below have to be done by hand.
    SelectPLC(selected);
    ResetSelection();
    ReadSelection();
    ComputeCommandFlags();
    RefreshTexts();
    update();
    return 0;
}

// --- Tree --------------------------------------------------------------------------

void CNetView::BuildTree() {
    // Clearing the tree and choosing the root both change the current item. Unsuppressed, that
    // would run OnSelectionChanged, which can drop the connection.
    m_bSuppressSelection = true;
    m_pTree->clear();
    auto* root = new QTreeWidgetItem(m_pTree, QStringList{m_strProjectName});
    for (const QString& name : m_plcNames) new QTreeWidgetItem(root, QStringList{name});
    // Sorted once the children are all in; the order of m_plcNames does not matter to the tree.
    root->sortChildren(0, Qt::AscendingOrder);
    root->setExpanded(true);
    m_pTree->setCurrentItem(root);
    m_bSuppressSelection = false;
    m_pTree->setFocus();
}

bool CNetView::IsRootSelected() const {
    const QTreeWidgetItem* item = m_pTree->currentItem();
    // A tree without a current item counts as the root, which keeps Change Device disabled.
    return !item || !item->parent();
}

void CNetView::SelectRoot() {
    // Not suppressed, unlike SelectPLC: OnSelectionChanged is meant to see the move and clear the
    // PLC's fields.
    if (QTreeWidgetItem* root = m_pTree->topLevelItem(0)) m_pTree->setCurrentItem(root);
}

void CNetView::SelectPLC(const QString& name) {
    QTreeWidgetItem* root = m_pTree->topLevelItem(0);
    for (int i = 0; root && !name.isEmpty() && i < root->childCount(); ++i) {
        // Compares the cut text, so a PLC with a 40-character name is found by the 34 characters
        // kept of it. If none matches, the selection stays where it is.
        if (root->child(i)->text(0).left(kMaxItemText) != name) continue;
        m_bSuppressSelection = true;
        m_pTree->setCurrentItem(root->child(i));
        m_bSuppressSelection = false;
        return;
    }
}

// Below the middle of the selected item, in the tree's coordinates.
QPoint CNetView::TreeMenuPoint() const {
    QTreeWidgetItem* item = m_pTree->currentItem();
    const QRect rect = item ? m_pTree->visualItemRect(item) : QRect();
    // No current item, or one that is not visible, gives an empty rectangle; the menu then opens
    // near the tree's corner.
    if (rect.isEmpty()) return QPoint(10, 10);
    // visualItemRect answers in viewport coordinates, while the caller maps to the screen from the
    // tree itself.
    return m_pTree->viewport()->mapTo(m_pTree, QPoint(rect.center().x(), rect.bottom()));
}

void CNetView::contextMenuEvent(QContextMenuEvent* event) {
    ShowPopupMenu(event->globalPos());
}

void CNetView::ShowPopupMenu(const QPoint& at) {
    CFrameWnd* frame = GetParentFrame();
    if (!m_bProjectOpen || !frame) return;
    // The items below copy their enabled state from the frame's actions, so those are brought up
    // to date first.
    frame->UpdateCmdUI();
    // popup() returns while the menu is still open, so a menu cannot be deleted at the end of this
    // method; it goes when the next one is built.
    delete m_pPopup;
    m_pPopup = new QMenu(this);
    for (const auto& [nID, text] : kPopupCommands) {
        QAction* action = m_pPopup->addAction(AfxTranslate(QString::fromUtf8(text)));
        const QAction* command = frame->GetCommandAction(nID);
        action->setEnabled(command && command->isEnabled());
        if (nID == ID_PLC_OPEN) {
            action->setCheckable(true);
            action->setChecked(m_bConnected);
        }
        connect(action, &QAction::triggered, frame, [frame, nID = nID] { frame->OnCommand(nID); });
    }
    m_pPopup->popup(at);
}

// With the root or nothing selected the fields are left as they are, so callers that want them
// empty call ResetSelection first. Otherwise the name gives the key, the key the stored
// definition, and the definition the device type, the addresses and the gate PLC's name. The gate
// PLC's own definition is then read the same way.
void CNetView::ReadSelection() {
    const QTreeWidgetItem* item = m_pTree->currentItem();
    if (!item || !item->parent()) return;
    m_strSelectedName = item->text(0).left(kMaxItemText);
    const auto readDefinition = [this](const QString& name, std::string& key, std::string& config,
                                       std::string* comment) {
        char keyBuffer[kKeyBuffer] = {};
        std::vector<char> plcName = Buffer(kNameBuffer, name.toStdString());
        if (RLY_FAILED(RLYKeyTranslate(m_hProject, keyBuffer, plcName.data(), kKeyLength, 0))) return false;
        key = keyBuffer;
        std::vector<char> configBuffer = Buffer(RLY_CONFIG_BUFFER);
        std::vector<char> commentBuffer = Buffer(kCommentBuffer);
        if (RLY_CODE(RLYGetPLCInfo(m_hProject, keyBuffer, nullptr, configBuffer.data(),
                                   comment ? commentBuffer.data() : nullptr)) != 0)
            return false;
        config = configBuffer.data();
        if (comment) *comment = commentBuffer.data();
        return true;
    };
    if (!readDefinition(m_strSelectedName, m_strKey, m_strStoredConfig, &m_strComment)) return;
    // The working configuration starts out equal to the stored one, which is kept beside it
    // unchanged.
    m_strWorkingConfig = m_strStoredConfig;
    const char* config = m_strStoredConfig.c_str();
    std::string version;
    const CDeviceCatalog& catalog = App()->GetCatalog();
    m_nProjectDevice =
        DeviceTypeFromConfig(catalog, m_strStoredConfig, m_strProjectModel, m_strProjectCpu, version);
    AdjustModelName(m_strProjectModel, m_strProjectCpu, ModelSuffix(catalog, m_strStoredConfig));
    m_nUnit = rly::GetConfigEntryInt(config, "ADDRESS", "UNIT");
    m_nDestinationNetwork = rly::GetConfigEntryInt(config, "ADDRESS", "DNA");
    // Keeps the low byte, so the node lies between 0 and 255: an entry of 300 would give 44.
    m_nNode = rly::GetConfigEntryInt(config, "ADDRESS", "DA1") & 0xFF;
    m_strGateName = rly::GetConfigEntryString(config, "NET", "GATE");
    m_strProjectNetwork = rly::GetConfigEntryString(config, "NET", "NET");
    // Cleared before the test for a gate PLC, so that a PLC without one does not show the details
    // of the last PLC that had one.
    m_strGateDevice.clear();
    m_strGateCpu.clear();
    m_strGateNetwork.clear();
    if (m_strGateName.empty()) return;
    std::string gateKey, gateConfig;
    if (!readDefinition(QString::fromStdString(m_strGateName), gateKey, gateConfig, nullptr)) return;
    DeviceTypeFromConfig(catalog, gateConfig, m_strGateDevice, m_strGateCpu, version);
    m_strGateNetwork = rly::GetConfigEntryString(gateConfig.c_str(), "NET", "NET");
}

void CNetView::OnSelectionChanged(QTreeWidgetItem* current) {
    if (m_bSuppressSelection || !current) return;
    if (m_bSelectionGuard || !CanProceed()) return;
    const QString connectedName = m_strSelectedName;
    m_strSelectedName = current->text(0).left(kMaxItemText);
    const bool wasConnected = m_bConnected;
    // Choosing another PLC while connected moves the connection: the old PLC is disconnected here
    // and the new one connected further down. Choosing the root only disconnects.
    if (wasConnected) {
        Disconnect();
        // Kept connected: its PLC stays the one selected, once the click
        // that chose the other item (which selects that) has been handled.
        if (m_bConnected) {
            m_strSelectedName = connectedName;
            QMetaObject::invokeMethod(
                this, [this, connectedName] { SelectPLC(connectedName); }, Qt::QueuedConnection);
            return;
        }
    } else {
        ResetSelection();
        ReadSelection();
    }
    if (current->parent() && wasConnected) {
        // Set before Connect, so that selection changes arriving while it is set are turned away
        // at the top of this method.
        m_bSelectionGuard = true;
        Connect();
    }
    ComputeCommandFlags();
    RefreshTexts();
    ShowControls();
    update();
}

// --- Messages ----------------------------------------------------------------------

void CNetView::ShowError(int context, RLYRESULT result) {
    // The whole result is compared, not just its code, and gets a message of its own in place of
    // the context text. For other results, context must be a valid index into
    // kErrorContextStrings.
    if (result == kServerGone) {
        AfxMessageBox(NetString(ServerLostMessage(m_hProject)), MB_OK | MB_ICONERROR, kHelpContext);
        return;
    }
    QString text = NetString(kErrorContextStrings[context]);
    if (RLY_FAILED(result)) {
        const unsigned component = RLY_COMPONENT(result);
        const unsigned code = RLY_CODE(result);
        const QString componentName =
            component <= 10 ? NetString(IDS_COMPONENT_FIRST + component) : NetString(IDS_UNKNOWN);
        QString codeName = NetString(IDS_UNKNOWN);
        // The strings have no entry for code 3, so higher codes move down by one: code 2 uses the
        // first ID plus 2, code 4 the first ID plus 3. Code 3 and codes above 29 are shown as
        // unknown.
        if (code <= 2)
            codeName = NetString(IDS_CODE_FIRST + code);
        else if (code >= 4 && code <= 29)
            codeName = NetString(IDS_CODE_FIRST + code - 1);
        text += NetString(IDS_FROM).arg(componentName, codeName);
    }
    AfxMessageBox(text, MB_OK | MB_ICONERROR, kHelpContext);
}

void CNetView::SetMessagePane(UINT nID) {
    // Without a parent frame the text is simply dropped.
    if (CFrameWnd* frame = GetParentFrame()) frame->SetMessageText(NetString(nID));
}

void CNetView::BeginBusy() {
    App()->BeginBusy();
}

void CNetView::EndBusy() {
    App()->EndBusy();
}
