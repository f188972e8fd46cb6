#pragma once

// "Network" (template 132) of the direct link: the drive's CompoWay/F node
// number (0 to 99), the communications time-out in milliseconds (0 to 5000)
// and the number of retries (0 to 6), each an edit with its spin. Values
// outside their ranges are refused when the page is left and on OK.
//
// GUI thread only.

#include "framework/dialogs/PropertyPage.h"

class CSpinButtonCtrl;
class QLineEdit;

class CDirectNetworkPage : public CPropertyPage {
public:
    CDirectNetworkPage();

    bool OnInitDialog() override;
    // The values into the transport's texts and its direct configuration.
    void OnOK() override;
    // The values into the stored default PLC, at once.
    void OnMakeDefault();

    unsigned int m_nTimeout = 0;
    unsigned int m_nNode = 0;
    unsigned int m_nRetries = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CSpinButtonCtrl* AddField(int nEditID, int nSpinID, const char* label);

    CSpinButtonCtrl* m_spinNode;
    CSpinButtonCtrl* m_spinTimeout;
    CSpinButtonCtrl* m_spinRetries;
};
