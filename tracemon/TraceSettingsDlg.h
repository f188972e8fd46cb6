#pragma once

// The trace settings dialog: one check box per category letter (a class box
// and a data box for six letters), grouped into object lifecycles, data and
// miscellaneous. "Enable Lifecycle Trace" (O) and "Enable Data Trace" (D)
// switch their groups. On OK the letters go to TraceFlags and to the caller;
// the tracing switch is only shown in the caption.

#include <QString>

#include "framework/dialogs/Dialog.h"

class QCheckBox;
class QGroupBox;

class CTraceSettingsDlg : public CDialog {
public:
    CTraceSettingsDlg(const QString& letters, bool bEnabled, QWidget* pParentWnd = nullptr);

    // The letters in A...Z @ $ order; after OK, the chosen ones.
    QString GetLetters() const { return m_strLetters; }

    bool OnInitDialog() override;
    void OnOK() override;

private:
    void BuildControls();
    QCheckBox* AddBox(QGroupBox* group, int nID, const QString& caption);
    QCheckBox* Box(int nID) const;
    bool IsChecked(int nID) const;
    void SetChecked(int nID, bool bChecked);

    void UpdateDataGroup();
    void UpdateLifecycleGroup();
    void OnPairedClicked(int nID);
    void OnSingleClassClicked(int nID);
    void OnRecommendation();
    void SetAll(bool bChecked);

    QString m_strLetters;
    bool m_bEnabled;
};
