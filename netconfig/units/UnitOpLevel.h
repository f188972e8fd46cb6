#pragma once

// Chooses a network unit of a K-series PLC by its operating level (#0 or
// #1): each level lists the unit types that can sit there, and Setup opens
// what the purpose asks for with the chosen level: the Tessel Link software
// switches, the VEXTOR NET data-link table or the data-link status.
//
// The opener sets the members before DoModal. GUI thread only.

#include <QString>
#include <cstdint>
#include <string>

#include "units/UnitCommandDlg.h"

class QComboBox;
class QPushButton;

// What the chosen level is set up for (the dialog's caption says it).
enum class UnitPurpose { UnitSetup, DataLinkSetup, DataLinkStatus };

class CUnitOpLevel : public CUnitCommandDlg {
public:
    CUnitOpLevel(UnitPurpose purpose, QWidget* pParent = nullptr);

    bool OnInitDialog() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the opener.
    std::string m_strNetwork;
    int m_nNode = 0;
    std::string m_strModel;

    static QString PurposeText(UnitPurpose purpose);
    QComboBox* GetLevel(int level) const { return m_pLevels[level]; }
    void OnSetup(int level);

private:
    // The VEXTOR NET dialog of the purpose (the data-link table, or the
    // data-link status) for the level; this dialog closes after it.
    void OpenVexNet(int level);
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void ReadFailed();
    void FillLevel(int level, bool present);
    void OnSelectionChanged(int level);

    UnitPurpose m_purpose;
    QComboBox* m_pLevels[2] = {};
    QPushButton* m_pSetup[2] = {};
};
