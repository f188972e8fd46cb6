#pragma once

// Picks one of the 16 CPU bus units of the open PLC by its unit number,
// showing each unit's type as the PLC's unit list (command 93) gives it;
// only units of the allowed types can be taken.
//
// GUI thread only; the reply arrives through the message loop.

#include <QString>
#include <cstdint>

#include "framework/dialogs/Dialog.h"

class CCallbackHelper;
class QComboBox;
class QPushButton;

class CRVLocDLK : public CDialog {
public:
    CRVLocDLK(const QString& caption, uint16_t hPLC, QWidget* pParent = nullptr);
    ~CRVLocDLK() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // The unit types that can be taken (Tessel Link, VEXTOR LINK and VEXTOR
    // NET unless the opener sets them).
    int m_nAllowed[3] = {1, 8, 2};

    // After OK.
    int m_nUnit = 0;
    int m_nType = 0;
    QString m_strType;        // the network identifier, or the type's name
    bool m_bNetwork = false;  // a Tessel Link, VEXTOR LINK or VEXTOR NET unit

    QComboBox* GetUnits() const { return m_pUnits; }

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void OnSelectionChanged(int index);
    void ReadFailed();

    CCallbackHelper* m_pHelper;
    uint16_t m_hPLC;
    int m_types[16] = {};  // by unit; 0 no unit
    QComboBox* m_pUnits = nullptr;
    QPushButton* m_pOK = nullptr;
};
