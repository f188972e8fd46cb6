#pragma once

// What an update handler says about one command: enabled, checked. The
// frame applies it to the command's menu items and tool-bar buttons.

#include "framework/core/FrameworkDefs.h"

class CCmdUI {
public:
    explicit CCmdUI(UINT nID) : m_nID(nID) {}

    void Enable(bool bOn = true) {
        m_bEnabled = bOn;
        m_bEnableChanged = true;
    }
    // 0 unchecked, 1 checked.
    void SetCheck(int nCheck = 1) {
        m_nCheck = nCheck;
        m_bCheckChanged = true;
    }

    UINT m_nID;
    bool m_bEnabled = true;
    bool m_bEnableChanged = false;
    int m_nCheck = 0;
    bool m_bCheckChanged = false;
};
