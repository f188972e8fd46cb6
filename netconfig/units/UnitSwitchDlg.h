#pragma once

// The software switch dialogs of VEXTOR LINK, VEXTOR NET and Ethernet
// units (CVLKsw, CVNTsw, CETNsw): read from the unit (command 95), written
// back (96), and stored into the unit's own area of network.dat. They
// differ in the switches they show and in small rules, kept here by the
// unit kind; each derived class is its own dialog with its own reply
// procedure.
//
// The opener sets the unit number and hPLC before DoModal. GUI thread only.

#include <QString>

#include "units/UnitCommandDlg.h"
#include "units/UnitSwitches.h"

class QButtonGroup;
class QLineEdit;

class CUnitSwitchDlg : public CUnitCommandDlg {
public:
    bool OnInitDialog() override;

    int m_nUnit = 0;
    CUnitSwitches m_switches;
    CNetworkFile::Image m_image = CNetworkFile::NewImage();  // network.dat as read, zeros when there is none

    void OnNew();
    void OnRead();
    void OnWrite();
    // False (after telling the user) when the file could not be written.
    bool OnStore();
    // The file the store writes (network.dat of the middleware's folder).
    std::string m_strFile = CNetworkFile::Path();

protected:
    struct Ids {
        UINT dialog;
        int read;
        int write;
    };
    CUnitSwitchDlg(SwitchUnit kind, Ids ids, RLYCOMMANDPROC pfnReply, QWidget* pParent);
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void BuildControls();
    void LoadNetworkFile();
    QLineEdit* AddEdit(const QString& label, int nID);
    QButtonGroup* AddRadios(const QString& label, int nID, const QStringList& texts);
    void OnRadio(int nID);
    void OnEditLeft();
    bool TakeControls();
    void Read();

    SwitchUnit m_kind;
    Ids m_ids;
    bool m_bReading = false;
    bool m_bTaking = false;
    QGridLayout* m_pGrid = nullptr;
};
