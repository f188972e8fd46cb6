#pragma once

// Basic Selection, the set-up wizard's second page: the drive's control
// method (option board, pulse-train position control, programming), its
// axis address, the motor's direction, the commutation of motors without a
// serial encoder and, for catalogs of build 320 and later, the CompoWay/F
// link with its node number and baud rate. It writes Pn000, Pn191, Pn190,
// Pn080, Pn2F0 and Pn2F1; the control method decides the wizard's path, and
// with the option board the wizard may be finished here.

#include "framework/dialogs/PropertyPage.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;

class CPageDriverMode : public CPropertyPage {
    Q_OBJECT

public:
    CPageDriverMode();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    LRESULT OnWizardNext() override;
    bool OnWizardFinish() override;
    void OnSelChangeControlMethod();
    void ApplyToMap();

    QComboBox* m_cbNodeNumber;
    QComboBox* m_cbBaudRate;
    QComboBox* m_cbAxisAddress;
    QComboBox* m_cbControlMethod;
    int m_nDirection = 0;
    int m_nIOBoard = -1;
    int m_nCommutation = 0;
    bool m_bUseCompoWayF = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Header, buttons, explanation and commutation group for the chosen
    // control method.
    void ShowControlMethod();
    int SelectedData(const QComboBox* combo) const;

    QLabel* m_stExplanation;
    QGroupBox* m_grpCommutation;
    QWidget* m_grpIOBoard;
    QWidget* m_chkCompoWayF;
};
