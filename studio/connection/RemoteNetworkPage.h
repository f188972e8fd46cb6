#pragma once

// "Network" (template 134) of the remote link: the drive's CompoWay/F node
// number (0 to 99) and the address (DA2) of the gateway's serial port the
// drive hangs on, shown as a unit number u and a port p (1 to 4):
//
//   port of a serial unit, u 0 to 15         DA2 = 128 + 4u + p - 1
//   port of the inner board, u 1 to 3        DA2 = 224 + 4u + p - 1
//
// The inner board is offered only for a gateway PLC of the MX-Series (its
// [DEV] DEV contains "MX"). A node or unit typed outside its range gets the
// text before it back. OK sets the transport's node and DA2 for the running
// program; Make default stores them in the settings file only.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/PropertyPage.h"

class CSpinButtonCtrl;
class QButtonGroup;
class QCheckBox;
class QLineEdit;

class CRemoteNetworkPage : public CPropertyPage {
public:
    CRemoteNetworkPage();

    bool OnInitDialog() override;
    // The gateway PLC may have changed on the other page.
    bool OnSetActive() override;
    void OnOK() override;
    void OnMakeDefault();
    void OnInnerBoard();

    QString m_strNode;
    QString m_strUnit;
    int m_nPort = 0;  // 0 for Port1 to 3 for Port4
    bool m_bMXSeries = false;
    bool m_bInnerBoard = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The gateway PLC's [DEV] DEV.
    QString ReadDev() const;
    // The transport's DA2 as unit, port and inner board.
    void ShowAddress();
    // The node and the DA2 of the page into the transport's texts.
    void Encode();
    // A text typed outside [lower, upper] gets the one before it back.
    void CheckTyped(QString& member, CSpinButtonCtrl* spin, int lower, int upper);

    QLineEdit* m_editNode;
    QLineEdit* m_editUnit;
    CSpinButtonCtrl* m_spinNode;
    CSpinButtonCtrl* m_spinUnit;
    QCheckBox* m_chkInnerBoard;
    QButtonGroup* m_ports;
    bool m_bInitialised = false;
    QString m_strDev;
};
