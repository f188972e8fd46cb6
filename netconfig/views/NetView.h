#pragma once

// QF-Net's only view, a form inside the main frame: the middleware project
// it shows (opened, created, edited, closed, saved under a new name), the
// tree of the project's PLC definitions, the connection to the selected PLC
// (opened, asked for its network, identified, checked for another program's
// lock, its operating mode followed), the change to another node of the same
// network, the texts and the small connection diagram, and the command
// flags the PLC tools go by.
//
// It talks to PLCs only through its own CCallbackHelper and calls the
// middleware client for everything else.
//
// GUI thread only; replies and mode reports arrive on it.

#include <QStringList>
#include <cstdint>
#include <string>

#include "framework/automation/ControlHost.h"
#include "framework/doc/FormView.h"
#include "framework/queue/LoopWait.h"
#include "platform/ipc/Event.h"
#include "plc/ConnectionRules.h"
#include "plc/DeviceTypes.h"
#include "rlyapi.h"
#include "tools/CloseTools.h"
#include "tools/ToolOwner.h"

struct ToolState;
class CCallbackHelper;
class CReplyBlock;
class INetViewFrame;
class IAppServices;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
enum class UnitPurpose;

class CNetView : public CFormView, public IToolOwner {
public:
    // What the middleware answers when its server has gone or does not
    // answer, or when this program's client could not start.
    static constexpr RLYRESULT kServerGone = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INIT_FAIL);

    CNetView();
    ~CNetView() override;

    void OnInitialUpdate() override;

    // Opens a file by its extension; anything but a table file is a
    // middleware project (by name, or the open project of `hProject`).
    bool OpenFile(const QString& path, uint16_t hProject, bool byName, bool titleOnly);
    // False (after telling the user) while the data-link editor is busy.
    bool CanProceed() override;
    // Closes the middleware tools that are open, showing which while it
    // does; shows nothing when none is. False when a tool stays open: its
    // user kept the changes its editor asked about.
    bool CloseTools();
    bool AnyToolOpen();
    // A tool that holds its user's changes is open (CCloseTools::AnyKept).
    bool ToolKeptOpen();
    void CloseProject();
    // The view's window goes: the PLC and project are let go without questions.
    void OnDestroyView();

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);
    static int32_t EnumPLCsHelper(const char* key, const char* name, const char* config, const char* comment,
                                  intptr_t lParam);

    bool IsProjectOpen() const { return m_bProjectOpen; }
    bool IsConnected() const { return m_bConnected; }
    bool IsIdentified() const { return m_bIdentified; }
    bool IsLocked() const { return m_bLocked; }
    uint16_t GetProjectHandle() const { return m_hProject; }
    uint16_t GetPLCHandle() const { return m_hPLC[0]; }
    int GetConnectedDevice() const { return m_nConnectedDevice; }
    int GetNodeNumber() const { return m_nNode; }
    const std::string& GetConnectionNetwork() const { return m_strConnectionNetwork; }
    const std::string& GetWorkingConfig() const { return m_strWorkingConfig; }
    const CommandFlags& GetCommandFlags() const { return m_flags; }
    QTreeWidget* GetTree() const { return m_pTree; }
    QComboBox* GetNodeCombo() const { return m_pNodeCombo; }
    QPushButton* GetConnectButton() const { return m_pConnectButton; }
    // The pop-up menu last shown (null before the first).
    QMenu* GetPopupMenu() const { return m_pPopup; }
    // Chooses a node as the user would in the node list.
    void ChooseNode(int node);
    // From the start to the end of the handling of a drop on the tree.
    bool IsDragDropInProgress() const { return m_bDragDrop; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Commands and their enabling.
    void MapCommands();
    void NewProject();
    void OnProjectOpen();
    void EditProject();
    void EditConfiguration();
    void SaveProjectAs();
    void AddDevice();
    void ChangeDevice();
    void TogglePLC();

    // PLC tools (NetViewTools.cpp).
    void MapToolCommands();
    ToolState ToolStateOf() const;
    // After a tool that pointed the connection elsewhere: back to the
    // view's node, or the connection is lost; nothing once the program's
    // close is asked.
    void AfterTool();
    void OnSetMode();
    void OnInformation();
    void OnUnitStatus();
    void OnDisconnectionRead();
    // Asks the unit for its identification and waits for it, at most the
    // connection's time-out and a margin; false when no good reply came.
    bool ReadDisconnectionUnit(int unit);
    int32_t OnDisconnectionReply(void* pResults, uint16_t wResult);
    void OnEchoTest();
    void OnBroadcastTest();
    void OnPingTest();
    void OnGatewayManager();
    // The link networks' status and set-up and the data link's status
    // (NetViewNetwork.cpp).
    void OnNetworkStatus();
    void OnNetworkSetup();
    void OnDataLinkStatus();
    // Reapplies the node when the view had pointed the connection there;
    // false after the connection was lost.
    bool Reapply();

    // The middleware's hosted tools (NetViewControls.cpp).
    void CreateControls();
    CCloseTools::Tools ClosableTools();
    LRESULT OnCheckControls(WPARAM, LPARAM);
    std::string ConfigForEditors() const;
    void OnIoTableSetup();
    void OnPlcSetup();
    void OnErrorStatus();
    void OnScanPorts();
    void OnDataLinkSetup();
    // The online data-link table of the connected PLC's unit.
    bool OpenOnlineDataLink(bool link, int unit);
    void OnRoutingSetup();
    void NewRoutingTable(int16_t kind);
    void NewDataLinkTable(int16_t kind);
    void OnDataLinkEditor();
    // Close the table's editor when it is open; false when its user kept
    // it open.
    bool CloseRoutingTable();
    bool CloseDataLinkTable();
    // Table files go to the hosted table editors: true when `extension`
    // (upper case) is one.
    bool OpenTableFile(const QString& path, const QString& extension);
    // A local PLC: a project device of the RV or MX series reached over a
    // serial project connection at node 0.
    bool IsLocalPLC() const;
    void ShowWarning(int warning);

    // PLCs dropped from the PLC programming tool (NetViewDrop.cpp).
    friend class CAddProjectDevice;
    void RegisterDropTarget();
    LRESULT OnDrop(WPARAM, LPARAM);
    void HandleDrop();
    // The dropped description from the clipboard, which is emptied; false
    // when it holds no text.
    bool TakeDroppedText(std::string& plcText, std::string& gateText);

    // The network unit commands (NetViewUnits.cpp).
    void OnUnitSetup();
    void OnVexNetOptions();
    void OpenUnitOpLevel(UnitPurpose purpose);

    // Project.
    bool OpenProjectByName(const QString& path);
    void ProjectOpened(const QString& path);
    void EnumeratePLCs();
    void ResetSelection();
    LRESULT OnRebuildTree(WPARAM, LPARAM);

    // Tree.
    void BuildTree();
    void ReadSelection();
    void OnSelectionChanged(QTreeWidgetItem* current);
    bool IsRootSelected() const;
    void SelectRoot();
    // Selects the PLC of that name (as the view keeps it) without the
    // selection's change running; nothing when the tree has none.
    void SelectPLC(const QString& name);
    // The pop-up menu of the tree and the form, at a point of the screen.
    void ShowPopupMenu(const QPoint& at);
    QPoint TreeMenuPoint() const;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Connection; Connect opens nothing once the program's close is asked.
    void Connect();
    // The tools closed, then the PLC; the view stays connected when a tool
    // its user keeps open, or the PLC, refuses.
    void Disconnect();
    // Disconnect's part once the tools are closed.
    void DisconnectPLC();
    RLYRESULT OpenPLC();
    bool ClosePLC();
    bool QueryNetwork();
    bool Identify();
    RLYRESULT SendIdentification(uint16_t value);
    int32_t OnPLCReply(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult);
    void OnNetworkReply(uint16_t type);
    int32_t OnIdentityReply(const CReplyBlock& reply);
    int32_t OnInvalidReply(uint16_t wCommand);
    // The connection is lost (or refused): the PLC closed, the texts and the
    // tools cleared, and the user told.
    void LoseConnection();
    void ChangeNode();
    bool ConnectToNode();
    void FillNodeList();
    // The mode reports of the connected PLC; not once the program's close
    // is asked.
    void StartWatch();
    void StopWatch();
    LRESULT OnLockEnded(WPARAM, LPARAM);
    void FoundLocked();
    // A connection that went with the middleware's server is lost: told
    // and let go through LoseConnection. False then; true while it lives
    // (and when there is none).
    bool CheckConnection();
    LRESULT OnWatchEnded(WPARAM, LPARAM);

    // Texts, flags and messages.
    void ComputeCommandFlags();
    void RefreshTexts();
    void ClearConnectedTexts();
    void ShowControls();
    // The error of `context`, with the component and code of `result`; a
    // result that says the middleware's server cannot be reached says
    // alone what is true of the server (ServerAnswer.h).
    void ShowError(int context, RLYRESULT result);
    void SetMessagePane(UINT nID);
    void BeginBusy();
    void EndBusy();
    void paintEvent(QPaintEvent* event) override;

    INetViewFrame* Frame() const;
    IAppServices* App() const;
    void BuildForm();

    CCallbackHelper* m_pHelper;
    bool m_bInitialized = false;

    // Project.
    uint16_t m_hProject = 0;
    bool m_bProjectOpen = false;
    QString m_strProjectName;
    QStringList m_plcNames;

    // Selection.
    std::string m_strKey;
    QString m_strSelectedName;
    std::string m_strStoredConfig;
    std::string m_strWorkingConfig;
    std::string m_strComment;

    // Connection.
    uint16_t m_hPLC[4] = {0, 0, 0, 0};
    bool m_bConnected = false;
    bool m_bIdentified = false;
    bool m_bLocked = false;
    bool m_bBusy = false;
    bool m_bWatching = false;
    bool m_bDisconnecting = false;
    bool m_bSelectionGuard = false;
    bool m_bSuppressSelection = false;
    bool m_bNodeApplied = false;
    bool m_bDragDrop = false;

    // Identification.
    int m_nProjectDevice = kNoDevice;
    int m_nConnectedDevice = kNoDevice;
    uint16_t m_nSecondValue = 0;
    std::string m_strConnectionNetwork;
    std::string m_strProjectNetwork;
    std::string m_strGateName;
    int m_nUnit = 0;
    int m_nDestinationNetwork = 0;
    int m_nNode = 0;
    int m_nPendingNode = 0;
    int m_nUnitMark = 255;
    bool m_bModelMismatch = false;
    std::string m_strProjectModel;
    std::string m_strProjectCpu;
    std::string m_strConnectedModel;
    std::string m_strConnectedCpu;
    std::string m_strGateDevice;
    std::string m_strGateCpu;
    std::string m_strGateNetwork;
    CommandFlags m_flags;

    // The disconnection read's wait (while it waits) and what the unit reported.
    framework::LoopWait m_disconnectionWait;
    platform::ipc::Event m_disconnectionReply;
    struct {
        bool read = false;
        uint8_t reported = 0;
        uint16_t kind = 0;
        uint16_t maxNodes = 0;
    } m_disconnectionUnit;

    // The middleware's hosted tools and what the view knows of each.
    CControlHost m_ioTableCtrl;
    CControlHost m_plcSetupCtrl;
    CControlHost m_errorCtrl;
    CControlHost m_routingCtrl;
    CControlHost m_dataLinkCtrl;
    CControlHost m_scannerCtrl;
    HostedToolFlags m_ioTable;
    HostedToolFlags m_plcSetup;
    HostedToolFlags m_errorStatus;
    HostedToolFlags m_routing;
    HostedToolFlags m_dataLink;

    // Form.
    QTreeWidget* m_pTree = nullptr;
    QComboBox* m_pNodeCombo = nullptr;
    QPushButton* m_pConnectButton = nullptr;
    QMenu* m_pPopup = nullptr;
    QLineEdit* m_pNodeEdit = nullptr;
    QGroupBox* m_pGateGroup = nullptr;
    QGroupBox* m_pConnectionGroup = nullptr;
    QLabel* m_pModel = nullptr;
    QLabel* m_pCpu = nullptr;
    QLabel* m_pNetwork = nullptr;
    QLabel* m_pSourceNetwork = nullptr;
    QLabel* m_pProjectModel = nullptr;
    QLabel* m_pConnectedModel = nullptr;
    QLabel* m_pConnectedCpu = nullptr;
    QLabel* m_pGateName = nullptr;
    QLabel* m_pGateDevice = nullptr;
    QLabel* m_pGateCpu = nullptr;
};
