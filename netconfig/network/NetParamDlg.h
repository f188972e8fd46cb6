#pragma once

// What the two link networks' parameter dialogs share: the PLC they serve,
// the three edited parameters with their Write and New buttons (enabled once
// the network status has come), the online status, the polling node, the
// commands with the unit sub-block, and the write of the parameter block
// through the unit at node 0: the connection is pointed there for the write
// and back at the PLC's node when the write's reply has come.
//
// The opener fills the members before DoModal. GUI thread only; replies
// arrive through the message loop.

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "framework/dialogs/Dialog.h"
#include "network/PlcRetarget.h"
#include "plc/ReplyBlock.h"
#include "rlyapi.h"

class CCallbackHelper;
class QLabel;
class QPushButton;

class CNetParamDlg : public CDialog {
public:
    ~CNetParamDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;  // Close: ends the dialog without taking the edits

    // Set by the opener.
    uint16_t m_hPLC = 0;
    uint8_t m_nNode = 0;
    std::string m_strModel;

    // The edits.
    int m_nMaxNode = 0;
    int m_nPollingNodes = 0;
    int m_nEventFrames = 0;

    bool m_bDataLinkActive = false;
    bool m_bPolling = false;
    // Points the connection at node 0 and back (tests record its calls).
    CPlcRetarget m_retarget;

    QString GetStatus() const;

protected:
    struct EditIds {
        int maxNode, pollingNodes, eventFrames;
        int maxNodeLabel, pollingLabel;  // 0: a label without an id
    };
    CNetParamDlg(UINT nIDTemplate, EditIds ids, const std::array<QString, 3>& labels, RLYCOMMANDPROC pfnReply,
                 QWidget* pParent);

    virtual void OnWrite() = 0;
    virtual void OnNew() = 0;
    // A reply's parts: the parameter, status or unit block it holds, and the
    // end of the write.
    virtual void OnBlock(const CReplyBlock::SubBlock& block) = 0;
    virtual void OnWriteReply(uint16_t wResult) = 0;
    // A read whose reply holds no block; nothing by default.
    virtual void OnMissingBlock(uint16_t wCommand);

    // Each reply, as the dialog's reply procedure hands it over: the write's
    // goes to OnWriteReply; a parameter read reports its end in the status,
    // and a block goes to OnBlock.
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);

    void SetStatus(const QString& text);
    // Sends the reads at the start, each with its unit; the status tells
    // whether the middleware took them all (true) or refused one.
    bool SendReads(std::initializer_list<std::pair<uint16_t, uint16_t>> commands);
    // Sends the write (command 110) of the parameter block and the unit 17.
    void SendWrite(uint16_t parametersType, const std::vector<uint8_t>& parameters);
    // The polling node of a network status reply: "(Polling)" when it is
    // this PLC's node; Write and New become usable.
    void ShowPollingNode(uint8_t node);
    // The way to node 0 before a write; false when the write must not go
    // on (the dialog is closed after the lock message, or the status tells
    // the failure).
    bool ToNodeZero(const std::string& deviceKey, bool removeEm);
    // After the write's reply, back to the node; false when the dialog was
    // closed for a lock. `failed` is set when the configuration could not
    // be read.
    bool BackToNode(bool removeEm, bool& failed);
    // The status after the write: download complete or failed.
    void ShowWriteResult(bool failed);
    // The write's question; true for Yes.
    bool ConfirmWrite();

    CCallbackHelper* m_pHelper;

private:
    void CloseLocked();

    QLabel* m_pLabels[3] = {};
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pWrite = nullptr;
    QPushButton* m_pNew = nullptr;
};
