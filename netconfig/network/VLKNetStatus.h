#pragma once

// The network status of a VEXTOR LINK or Tessel Link network: its
// communication cycle time and the nodes that take part, the polling node
// marked.
//
// The opener fills the members before DoModal. GUI thread only; the reply
// arrives through the message loop.

#include <cstdint>
#include <vector>

#include "framework/dialogs/Dialog.h"

class CCallbackHelper;
class QListWidget;

class CVLKNetStatus : public CDialog {
public:
    explicit CVLKNetStatus(QWidget* pParent = nullptr);
    ~CVLKNetStatus() override;

    bool OnInitDialog() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the opener.
    uint16_t m_hPLC = 0;
    bool m_bVexLink = false;  // VEXTOR LINK; else Tessel Link

    std::vector<uint16_t> m_nodeFlags;  // node 1 first
    int m_nPollingNode = 0;

    QListWidget* GetList() const { return m_pList; }

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void BuildList();

    CCallbackHelper* m_pHelper;
    QListWidget* m_pList = nullptr;
};
