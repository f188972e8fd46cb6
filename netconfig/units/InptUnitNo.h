#pragma once

// "PLC Communications Unit Setup": chooses a unit of the open PLC by its
// number and opens the software switch dialog of its type.
//
// The opener sets the members before DoModal. GUI thread only.

#include <cstdint>
#include <string>

#include "units/UnitChoiceDlg.h"

class QPushButton;

class CInptUnitNo : public CUnitChoiceDlg {
public:
    explicit CInptUnitNo(QWidget* pParent = nullptr);

    bool OnInitDialog() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the opener.
    int m_nNode = 0;
    std::string m_strModel;
    // The unit last chosen: the opener's on entry, the dialog's after it.
    int m_nUnit = 0;

    // The device code the PLC reported (command 20).
    int m_nDevice = 0;

    void OnSoftwareSwitches();

protected:
    void OnUnitChosen() override;

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);

    QPushButton* m_pSwitches = nullptr;
    QPushButton* m_pSystemArea = nullptr;
    class QLabel* m_pNumber = nullptr;
};
