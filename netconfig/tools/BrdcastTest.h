#pragma once

// "Broadcast Test": finds every node of the network of the view's PLC
// connection. It sends the test command to each node number of the
// network's range (one at a time, or on Ethernet ten at a time over ten
// connections of a temporary project), clears the test state, tests the
// nodes that answered again, identifies each of them and lists them with
// their type, node, model and test result.
//
// A run goes on inside the Broadcast button's handler and the dialog's own
// posted messages; its waits for replies handle the window's messages
// meanwhile and end after the connection's time-out and a margin, a reply
// that did not come by then counting as no answer. The connection is
// pointed node by node during a run and back at its node at the end and
// on Close.
//
// GUI thread only; replies arrive through the message loop.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/dialogs/Dialog.h"
#include "platform/ipc/Event.h"
#include "rlyapi.h"
#include "tools/BroadcastTempFile.h"
#include "tools/PumpingWait.h"

class CCallbackHelper;
class CNetView;
class CRLYListCtrl;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class CBrdcastTest : public CDialog {
public:
    // The images of the list's rows.
    enum Image { kImagePlc = 0, kImageBoard = 1, kImageError = 4 };

    CBrdcastTest(const std::string& config, const std::string& network, uint16_t hProject, uint16_t hPLC,
                 CNetView* pView, QWidget* pParent = nullptr);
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
    const std::vector<std::vector<int>>& GetFirstPassGroups() const { return m_groups; }

private:
    static constexpr int kNodes = 254;
    static constexpr int kTempConnections = 10;

    // What a node's reply is awaited for.
    enum class Awaited : uint8_t { None, Test, Identify };

    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult, intptr_t lParam);
    void OnTestReply(int node, void* pResults, uint16_t wResult);
    void OnIdentifyReply(int node, void* pResults, uint16_t wResult);
    void OnClearReply();
    // A node whose command did not go out, or whose reply did not come in
    // time: as a reply that carries no answer.
    void NoAnswer(int node, Awaited awaited);
    void CountTestReply();
    void EndIdentification();

    LRESULT OnClear(WPARAM, LPARAM);
    LRESULT OnRetest(WPARAM, LPARAM);
    LRESULT OnIdentify(WPARAM, LPARAM);

    void OpenTempProject();
    void CloseTempProject();
    bool IsEthernetPass() const;
    void FirstPassEthernet();
    void FirstPassSequential();
    void EndFirstPass();
    bool SendTest(uint16_t hPLC, int node);
    bool SendIdentify(int node);
    // Waits for `event`, the nodes of `nodes` that have not answered by the
    // bound counting as no answer.
    void WaitForNodes(platform::ipc::Event& event, const std::vector<int>& nodes);
    void RefuseLocked();
    // The run and the dialog end (the temporary project goes).
    void EndRun();
    void SetReady();
    void StepProgress();
    void SetStatus(const QString& status);
    void ShowValues();
    int PresentCount() const;
    framework::Clock::Ms WaitBound() const;

    // Set by the view.
    std::string m_strConfig;
    std::string m_strNetwork;
    uint16_t m_hProject;
    uint16_t m_hPLC;
    CNetView* m_pView;

    CCallbackHelper* m_pHelper = nullptr;
    platform::ipc::Event m_quill;
    platform::ipc::Event m_batchDone;
    platform::ipc::Event m_retestDone;
    platform::ipc::Event m_identifyDone;
    CPumpingWait m_wait;
    framework::Clock::TimerId m_clearBound = 0;
    framework::Clock::TimerId m_nodeTableBound = 0;

    bool m_bStarted = false;
    bool m_bRetestRunning = false;
    bool m_bIdentifyRunning = false;
    bool m_bClearPending = false;
    bool m_bFirstPassComplete = false;
    bool m_bFirstPassRunning = false;
    bool m_bClosing = false;

    std::string m_strSavedConfig;
    uint16_t m_hTempProject = 0;
    std::array<uint16_t, kTempConnections> m_hTemp{};
    bool m_bTempProjectOpen = false;
    CBroadcastTempFile m_tempFile;

    int m_nNodeCount = 0;
    int m_nBatch = 0;
    std::array<bool, kNodes + 1> m_present{};
    std::array<uint32_t, kNodes + 1> m_results{};
    std::array<Awaited, kNodes + 1> m_awaited{};
    int m_nPresent = 0;
    int m_nReplies = 0;
    int m_nExpected = 0;
    int m_nIdentifyExpected = 0;
    int m_nIdentified = 0;
    std::vector<std::vector<int>> m_groups;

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
