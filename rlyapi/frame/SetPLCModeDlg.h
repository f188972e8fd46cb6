#pragma once

// CSetPLCModeDlg: lets the user pick one of the operating modes a device
// configuration component lists, the current one preselected. The dialog
// itself is shown by the program's dialog provider.
//
// Calling thread.

#include <cstdint>
#include <vector>

#include "platform/com/ComPtr.h"
#include "protocol/IRLYItem.h"

class CSetPLCModeDlg {
public:
    CSetPLCModeDlg(middleware::IRLYItem* component, uint16_t wCurrentMode);

    // IDOK with m_wMode the mode chosen, or IDCANCEL.
    int DoModal();

    platform::com::ComPtr<middleware::IRLYItem> m_spComponent;
    uint16_t m_wMode = 0;
    uint16_t m_nCurrentIndex = 0;
    uint16_t m_wCurrentMode;
};
