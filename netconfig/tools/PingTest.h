#pragma once

// "PLC Ethernet Node Ping Test": asks the Ethernet unit of the open PLC to
// ping an address and shows whether the node answered.
//
// GUI thread only; the reply arrives through the message loop.

#include <cstdint>

#include "framework/dialogs/Dialog.h"

class CCallbackHelper;
class CIPAddressCtrl;
class QPushButton;

class CPingTest : public CDialog {
public:
    // `address`: the PLC's, first octet in the low byte (as inet_addr gives it).
    explicit CPingTest(uint32_t address, QWidget* pParent = nullptr);
    ~CPingTest() override;

    bool OnInitDialog() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    uint16_t m_hPLC = 0;
    int m_nWait = 1;  // seconds the unit waits for the answer, 1 to 30

    void OnPing();
    CIPAddressCtrl* GetAddressCtrl() const { return m_pAddress; }
    QString GetStatus() const;

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void SetStatus(const QString& text);
    void EndWait();

    CCallbackHelper* m_pHelper;
    uint32_t m_nPlcAddress;
    bool m_bWaiting = false;
    CIPAddressCtrl* m_pAddress = nullptr;
    QPushButton* m_pPing = nullptr;
};
