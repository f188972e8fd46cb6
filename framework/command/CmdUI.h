#pragma once

// What an update handler says about one command: enabled, checked, and the
// text of its menu item or status pane. The frame applies it to the
// command's menu items, tool-bar buttons and status-bar pane.

#include <QString>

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
    void SetText(const QString& text) {
        m_strText = text;
        m_bTextChanged = true;
    }

    UINT m_nID;
    bool m_bEnabled = true;
    bool m_bEnableChanged = false;
    int m_nCheck = 0;
    bool m_bCheckChanged = false;
    QString m_strText;
    bool m_bTextChanged = false;
};
