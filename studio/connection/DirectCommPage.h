#pragma once

// "Communication" (template 133) of the direct link: the middleware's serial
// line, [DRVR] PORT of the direct configuration, as port, baud rate, parity,
// data bits and stop bits. The user picks the port and the baud rate; the
// other three are shown as configured.
//
// A PORT value with fewer than five fields gets the missing ones from the
// direct PLC's default line, so that what is written back is always a whole
// line setting.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/PropertyPage.h"

class QComboBox;
class QFormLayout;

class CDirectCommPage : public CPropertyPage {
public:
    CDirectCommPage();

    bool OnInitDialog() override;
    // The value into the transport's direct configuration.
    void OnOK() override;
    // The value into the stored default PLC, at once.
    void OnMakeDefault();

    // The five fields joined by commas: a box's choice, or the text read
    // when it has none.
    QString Value() const;

    QString m_strPort;
    QString m_strBaudRate;
    QString m_strParity;
    QString m_strDataBits;
    QString m_strStopBits;

private:
    QComboBox* AddList(int nID, const char* label);

    QComboBox* m_cbPort;
    QComboBox* m_cbBaudRate;
    QComboBox* m_cbParity;
    QComboBox* m_cbDataBits;
    QComboBox* m_cbStopBits;
    QFormLayout* m_pFields;
};
