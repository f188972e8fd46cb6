#pragma once

// "PLC Internode Echo Back Test": points the open PLC connection at another
// node of its network, identifies what answers there, and sends it echoes
// of a chosen length a chosen number of times, one at a time (the next from
// the reply of the last), counting successes and failures. A failed echo
// connects again and the run goes on. When the dialog closes, the
// connection is pointed at the node shown.
//
// The view fills the members before DoModal. GUI thread only; replies
// arrive through the message loop.

#include <cstdint>
#include <map>
#include <string>

#include "framework/dialogs/Dialog.h"
#include "rlyapi.h"

class CCallbackHelper;
class IToolOwner;
class QLabel;
class QPushButton;

class CEchoTest : public CDialog {
public:
    CEchoTest(IToolOwner* pView, QWidget* pParent = nullptr);
    ~CEchoTest() override;

    bool OnInitDialog() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the view.
    uint16_t m_hPLC = 0;
    std::string m_strConfig;          // of the open PLC; the dialog points it at the target
    std::string m_strNetwork;         // [NET]NET of the target ("ETHERNET" ...)
    std::string m_strCurrentNetwork;  // the view's connection network
    int m_nShownNode = 0;
    int m_nShownNetwork = 0;
    std::string m_strModel;
    int m_nTargetNode = 0;
    int m_nTargetNetwork = 0;

    // The test.
    int m_nDataLength = 128;
    int m_nRepeat = 1;
    int m_nMaxNode = 254;
    int m_nRun = 0;
    int m_nGood = 0;
    int m_nFailed = 0;
    std::string m_strName;
    std::string m_strStatus;

    void OnConnect();
    void OnStart();
    void OnStop();

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void OnIdentifyReply(void* pResults, uint16_t wResult);
    void OnEchoReply(void* pResults, uint16_t wResult);
    RLYRESULT SendIdentify(uint16_t value);
    void SendEcho();
    void UpdateTarget();
    void OnTargetEdited(bool nodeEdited);
    void SetRunning(bool running);
    void ShowValues();
    std::string DisplayName() const;

    IToolOwner* m_pView;  // the view that opened it: asked before Close (may be null)
    CCallbackHelper* m_pHelper;
    std::string m_strSavedNetwork;
    int m_nLowestNode = 1;  // of the target node
    bool m_bRunning = false;
    bool m_bIdentified = false;
    bool m_bClosing = false;
    std::map<int, QLabel*> m_fields;  // the shown values by control id
    QPushButton* m_pConnect = nullptr;
    QPushButton* m_pStart = nullptr;
    QPushButton* m_pStop = nullptr;
};
