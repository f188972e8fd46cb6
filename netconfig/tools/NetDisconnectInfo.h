#pragma once

// "Network Disconnection Information": watches the disconnection detection
// of an optical Tessel Link unit (whether the network or the local node is
// disconnected, between which nodes, since when, and ten counters), read
// with command 456 at the refresh rate the user chooses and cleared with
// command 455. A failed read shows the communications-error state until a
// good one. Closing while a command is in flight waits for its reply, at
// most the connection's time-out and a margin.
//
// The view fills the members before DoModal. GUI thread only; replies
// arrive through the message loop.

#include <QString>
#include <cstdint>
#include <string>

#include "framework/clock/Clock.h"
#include "framework/dialogs/Dialog.h"
#include "plc/ReplyBlock.h"

class CCallbackHelper;
class QLabel;
class QPushButton;

class CNetDisconnectInfo : public CDialog {
public:
    explicit CNetDisconnectInfo(QWidget* pParent = nullptr);
    ~CNetDisconnectInfo() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void DoDataExchange(CDataExchange* pDX) override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the view.
    uint16_t m_hPLC = 0;
    int m_nDevice = 0;  // of the connected unit; 0 a direct connection
    int m_nUnit = 240;
    QString m_strLocalNode;  // "Local Node %d"
    int m_nTimeoutMs = 0;    // the connection's [NET]TMO

    int m_nRefreshRate = 1;  // seconds, 1 to 60

    void Read();
    void OnClearData();
    void OnSetRefreshRate();
    bool IsCommsError() const { return m_bCommsError; }
    bool IsTimerRunning() const { return m_bTimerRunning; }
    // The bitmap a picture shows (913 to 924), for tests.
    int PictureOf(int nID) const;

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void Decode(const CReplyBlock::SubBlock& sub);
    void SetCommsError(bool error);
    void SetPicture(int nID, int bitmap);
    void SetText(int nID, const QString& text);
    void Enable(std::initializer_list<int> ids, bool enable);
    bool Send(uint16_t wCommand);
    void CompleteClose();
    void Unsupported();

    CCallbackHelper* m_pHelper;
    bool m_bReadInFlight = false;
    bool m_bClearInFlight = false;
    bool m_bStartTimer = true;
    bool m_bTimerRunning = false;
    bool m_bCommsError = false;
    bool m_bCloseRequested = false;
    framework::Clock::TimerId m_blink = 0;
    framework::Clock::TimerId m_closeBound = 0;
    QPushButton* m_pClear = nullptr;
    QPushButton* m_pSetRate = nullptr;
};
