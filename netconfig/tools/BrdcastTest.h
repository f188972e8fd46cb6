#pragma once

// "Broadcast Test": finds every node of the network of the view's PLC
// connection and lists them with their type, node, model and test result.
// The run itself (which node is tested, cleared, re-tested and identified
// when, and what each reply makes of the list) is a CBroadcastRun; the
// dialog carries its commands out: it points the connection, or on
// Ethernet the ten connections of a temporary project, node by node, sends
// the commands, waits for their replies and shows what the run found.
//
// A run goes on inside the Broadcast button's handler and the dialog's own
// posted messages; its waits for replies run the program meanwhile, with
// the dialog taking input (its Cancel, Close, Escape and close box end the
// wait and the run at once), and end after the connection's time-out and a
// margin, a reply that did not come by then counting as no answer. The connection is
// pointed node by node during a run and back at its node at the end and
// on Close.
//
// GUI thread only; replies arrive through the message loop.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/clock/Clock.h"
#include "framework/dialogs/Dialog.h"
#include "platform/ipc/Event.h"
#include "plc/BroadcastRun.h"
#include "rlyapi.h"
#include "tools/BroadcastTempFile.h"

class CCallbackHelper;
class CRLYListCtrl;
class IToolOwner;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class CBrdcastTest : public CDialog {
public:
    // The images of the list's rows.
    enum Image {
        kImagePlc = CBroadcastRun::kImagePlc,
        kImageBoard = CBroadcastRun::kImageBoard,
        kImageError = CBroadcastRun::kImageError
    };

    CBrdcastTest(const std::string& config, const std::string& network, uint16_t hProject, uint16_t hPLC,
                 IToolOwner* pView, QWidget* pParent = nullptr);
    ~CBrdcastTest() override;

    // Before DoModal: whether the network has a node range to test.
    bool Prepare();
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    void OnBroadcast();

    int GetNodeCount() const { return m_nNodeCount; }
    QString GetStatus() const;
    CRLYListCtrl* GetList() const { return m_pList; }
    // The temporary project's file; empty when there is none.
    const std::filesystem::path& GetTempProjectPath() const { return m_tempFile.Path(); }
    // The node numbers the test command was sent to in the last run's
    // first pass, in groups as the waits went (one group per wait).
    const std::vector<std::vector<int>>& GetFirstPassGroups() const { return m_run.GetFirstPassGroups(); }

private:
    static constexpr int kNodes = CBroadcastRun::kNodes;
    static constexpr int kTempConnections = CBroadcastRun::kGroupSize;

    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult, intptr_t lParam);
    // Carries the run's commands out until it waits for a reply, for its
    // own posted message or for the user.
    void Drive();
    // The clear, the re-test and the identification each begin here.
    LRESULT OnRunMessage(WPARAM, LPARAM);

    void OpenTempProject();
    void CloseTempProject();
    bool IsEthernetPass() const;
    // The ten temporary connections at `node` and the nodes after it.
    void PointGroup(int node);
    // The PLC back at the shown node, or at the saved configuration's.
    bool PointBack(bool saved);
    // The test command with `value` (run or clear) to `node`.
    bool SendTest(uint16_t hPLC, uint16_t value, int node);
    bool SendIdentify(int node);
    // The clear, whose bound is the wait's.
    bool SendClear();
    // Waits for the replies the run awaits; false when the bound came first.
    bool WaitForReplies();
    void RefuseLocked();
    // The run and the dialog end (the temporary project goes).
    void EndRun();
    void SetReady();
    void SetStatus(const QString& status);
    // The run's status, progress and new rows.
    void ShowRun();
    void ShowValues();
    framework::Clock::Ms WaitBound() const;

    // Set by the view.
    std::string m_strConfig;
    std::string m_strNetwork;
    uint16_t m_hProject;
    uint16_t m_hPLC;
    IToolOwner* m_pView;  // the view that opened it: asked before Close (may be null)

    CCallbackHelper* m_pHelper = nullptr;
    platform::ipc::Event m_quill;
    // Set when the replies a wait of the run waits for have come.
    platform::ipc::Event m_replied;
    framework::Clock::TimerId m_clearBound = 0;
    framework::Clock::TimerId m_nodeTableBound = 0;
    bool m_bClosing = false;

    std::string m_strSavedConfig;
    uint16_t m_hTempProject = 0;
    std::array<uint16_t, kTempConnections> m_hTemp{};
    bool m_bTempProjectOpen = false;
    CBroadcastTempFile m_tempFile;

    int m_nNodeCount = 0;
    CBroadcastRun m_run;

    // Shown values.
    int m_nShownNode = 0;
    int m_nShownNetwork = 0;
    int m_nRange = 0;
    std::string m_strModel;
    QString m_strStatus;
    std::string m_strName;

    CRLYListCtrl* m_pList = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pBroadcast = nullptr;
    QPushButton* m_pClose = nullptr;
};
