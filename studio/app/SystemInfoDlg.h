#pragma once

// System Information: the drive's identification. The main frame asks the
// drive for its name while the dialog is open and puts it into m_strDrive;
// the other fields show their labels.

#include <vector>

#include "framework/dialogs/Dialog.h"

class QLabel;

class CSystemInfoDlg : public CDialog {
public:
    explicit CSystemInfoDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    // Shows the fields again (after the drive's name has arrived).
    void UpdateData();

    QString m_strOptionBoard;
    QString m_strDrive;
    QString m_strDriveVersion;
    QString m_strEncoderResolution;
    QString m_strEncoderVersion;
    QString m_strEncoderType;
    QString m_strInputVoltage;
    QString m_strMotorType;
    QString m_strMotorCapacity;

private:
    struct Field {
        QString* text;
        QLabel* label;
    };
    QLabel* AddField(QString& text, int nID);

    std::vector<Field> m_fields;
};
