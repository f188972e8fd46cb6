#pragma once

// "Data Link Status": whether the data link of a VEXTOR LINK, Tessel Link
// or VEXTOR NET unit runs, the network's cycle time, polling node and
// data-link start node, the refresh times and each node's status; the user
// starts or stops the data link (Set, also reached with Escape). A started
// link is watched every 1500 ms until its status comes.
//
// The opener fills the members before DoModal. GUI thread only; replies
// arrive through the message loop; one window timer (1).

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "framework/dialogs/Dialog.h"
#include "plc/ReplyBlock.h"

class CCallbackHelper;
class QListWidget;

class CDLKExe : public CDialog {
public:
    explicit CDLKExe(QWidget* pParent = nullptr);
    ~CDLKExe() override;

    bool OnInitDialog() override;
    void OnOK() override;  // Close
    // Set (button 2): starts or stops the data link as the radio says.
    void OnSet();
    // Escape runs Set too: the dialog has no Cancel.
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the opener.
    uint16_t m_hPLC = 0;
    int m_nNode = 0;
    std::string m_strNetwork;  // "VEXLINK", "TESSELLINK" or "VEXNET"
    std::string m_strModel;
    uint8_t m_nLevel = 255;  // the operating level; 0 and 1 also give the unit
    uint16_t m_nUnit = 17;

    bool m_bStartPending = false;
    int m_nRunStop = -1;  // the radio: Run 0, Stop 1

    QString GetText(int nID) const;
    QListWidget* GetList() const { return m_pList; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // One node's status as the unit reports it.
    struct NodeStatus {
        bool plcError = false;
        bool commError = false;
        bool running = false;  // run or monitor mode
        bool active = false;   // the node's data link is active
        int other = 0;         // Tessel Link: 1 offset, 2 overflow, 3 underflow error
    };

    uint16_t Selector() const;
    void SetText(int nID, const QString& text);
    void QueryStatus();
    // Sends with the unit; the status says whether the middleware took it.
    bool Send(uint16_t wCommand, uint16_t unit);
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void OnBlock(const CReplyBlock::SubBlock& block);
    void OnNetworkStatus(const CReplyBlock::SubBlock& block);
    void OnDataLinkStatus(const CReplyBlock::SubBlock& block);
    void StoreRecords(const CReplyBlock::SubBlock& block);
    void OnVexLinkTable(const CReplyBlock::SubBlock& block);
    void OnVexNetTable(const CReplyBlock::SubBlock& block);
    void BuildList();
    QString StatusText(const NodeStatus& status) const;

    CCallbackHelper* m_pHelper;
    QListWidget* m_pList = nullptr;
    // Nodes taking part (by node number from 1; VEXTOR NET: the table's
    // node numbers in order) and the status records, in the unit's order.
    std::array<bool, 62> m_taking{};
    std::array<int, 32> m_tableNodes{};
    std::array<NodeStatus, 62> m_records{};
};
