#pragma once

// "Software Switch Setup (Tessel Link)": reads the switches of a Tessel
// Link unit (its polling role, the transmission path, the routing table
// permission), lets the user change them and writes them back. On the KQ7H
// the unit is addressed as unit 0 and the routing permission goes by a
// command of its own before the switches.
//
// The opener sets the members before DoModal. GUI thread only.

#include <cstdint>

#include "units/UnitCommandDlg.h"

class QRadioButton;

class CTlkSWSetup : public CUnitCommandDlg {
public:
    explicit CTlkSWSetup(QWidget* pParent = nullptr);

    bool OnInitDialog() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the opener.
    int m_nUnit = 0;
    int m_nDevice = 0;
    bool m_bRoutingDisabled = false;

    // The switches.
    bool m_bPolling = false;
    bool m_bRouting = false;
    bool m_bClearEeprom = false;
    int m_nPath = 1;  // 0 token ring, 1 token bus
    bool m_bOptical = false;

    void OnRead();
    void OnWrite();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    bool IsKQ7H() const;
    uint16_t UnitAddress() const;
    void Read();
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);

    int m_nSwitchE = 0;
    int m_nFlagF = 0;
    bool m_bReading = false;
    bool m_bWriting = false;
    QRadioButton* m_pRing = nullptr;
    QRadioButton* m_pBus = nullptr;
};
