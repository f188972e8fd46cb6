#pragma once

// "System Area Setup (RV VEXTOR NET)": the system area of a VEXTOR NET
// unit of an RV-series PLC (how its data-link area is allocated and how
// large it is, whether the node is the data-link master, and settings P, Q
// and R), read with command 84 and written with 85.
//
// The opener sets the unit number and hPLC before DoModal. GUI thread only.

#include <QStringList>
#include <cstdint>

#include "units/UnitCommandDlg.h"

class QComboBox;

class CVNTSystem : public CUnitCommandDlg {
public:
    explicit CVNTSystem(QWidget* pParent = nullptr);

    bool OnInitDialog() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    uint8_t m_nUnit = 0;

    int m_nMode = 0;     // 0 manual, 1 CIO, 2 DM, 3 CIO and DM; -1 none
    QString m_strSize;   // the area-size combo's text
    int m_nMaster = -1;  // 0 master, 1 slave, -1 none
    int m_nP = 0;
    int m_nQ = 0;
    int m_nR = 0;

    void OnRead();
    void OnWrite();
    QComboBox* GetSizeCombo() const { return m_pSize; }
    // The area-size items in code order.
    static QStringList SizeItems();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void OnModeChanged();
    // A row of radio buttons whose click clears the status line.
    void AddSetting(QGridLayout* grid, const QString& label, int firstId, const QStringList& texts);

    bool m_bReading = false;
    QComboBox* m_pSize = nullptr;
};
