#pragma once

// The motor wizard: one page, the motor setting page, in edit mode (a new
// motor, from defaults or from another motor's file) or show-only mode (an
// existing motor's characteristics). The motor selection page sets its
// fields before it runs it modally.

#include "framework/dialogs/PropertySheet.h"
#include "studio/wizards/MotorDefinition.h"
#include "studio/wizards/PageMotorSetting.h"

class CWizMotorSheet : public CPropertySheet {
    Q_OBJECT

public:
    explicit CWizMotorSheet(const QString& caption, QWidget* pParentWnd = nullptr, UINT iSelectPage = 0);

    CPageMotorSetting m_pageMotorSetting;
    MotorType m_nMotorType = MOTOR_ROTARY;
    // The file whose values the page starts from; empty: the defaults.
    QString m_strSourceFile;
    bool m_bShowOnly = false;
    bool m_bSerialEncoder = false;
    // The new motor's series (its folder) and file.
    QString m_strSeries;
    QString m_strTargetFile;
};
