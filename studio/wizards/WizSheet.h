#pragma once

// The drive set-up wizard: ten pages about one drive (motor, control method
// and communication, user units, default motion profile, analog reference
// gains, pulse-train input, input and output signals, encoder output) whose
// answers become drive parameter values. It never talks to the drive: it
// works on the main frame's parameter value map (CMainFrame::m_mapParams),
// which it clears and fills with the current value of every parameter its
// pages handle when it opens; each page starts from the map, and Finish has
// the pages write their results back in a fixed order.
//
// Where the values come from follows the application's project state: a new
// project (PROJECT_NEW) starts from the catalog's defaults, an opened one
// from the open parameter grid.
//
// The caller runs it modally; DoModal gives ID_WIZFINISH after Finish.
// GUI thread only.

#include "framework/dialogs/PropertySheet.h"
#include "studio/support/DialogHeader.h"
#include "studio/wizards/MotorDefinition.h"
#include "studio/wizards/PageAnalogInputs.h"
#include "studio/wizards/PageDefaultProfile.h"
#include "studio/wizards/PageDriverMode.h"
#include "studio/wizards/PageFinal.h"
#include "studio/wizards/PageInput.h"
#include "studio/wizards/PageMotorSelect.h"
#include "studio/wizards/PageOutputs.h"
#include "studio/wizards/PagePGDivider.h"
#include "studio/wizards/PagePulseTrain.h"
#include "studio/wizards/PageUserUnits.h"
#include "studio/wizards/ParamText.h"

class QComboBox;

class CWizSheet : public CPropertySheet {
    Q_OBJECT

public:
    explicit CWizSheet(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    // Clears the map and fills it with the current value of every parameter
    // the pages handle.
    void FillParamMap();
    QString GetCurrentValue(const QString& id) const;
    void SetupHeader();
    // Makes the header strip as tall as its title and description need.
    void FitHeader();
    // Has the pages write their results into the map, the motor page first.
    // False, with nothing written, when the chosen motor's file is refused.
    bool ApplyPages();
    // A page became active: the header's title and description (translated)
    // and the buttons: Back when it is not the first page, Next when it is
    // not the last, Finish on the last; `bFinish` offers Finish besides.
    void ShowPage(const char* title, const char* description, bool bFinish = false);
    // Next when numerator / denominator lies within 0.01 to 100; otherwise
    // the page stays (-1) with `message` and the focus on field nFocusID.
    static LRESULT NextIfRatioWithin(CPropertyPage& page, int numerator, int denominator, const char* message,
                                     int nFocusID);

    // The first list index whose item data is `data`; -1 when none.
    static int FindComboIndexByData(const QComboBox* combo, int data);
    // The wizard a page belongs to.
    static CWizSheet* Of(const CPropertyPage& page);
    // The main frame's parameter value map.
    static ParamValueMap& Map();
    // The catalog's build as a number (its leading digits).
    static int CatalogBuild();
    static int ProjectState();

    // Pages in their order.
    CPageMotorSelect m_pageMotorSelect;
    CPageDriverMode m_pageDriverMode;
    CPageUserUnits m_pageUserUnits;
    CPageDefaultProfile m_pageDefaultProfile;
    CPageAnalogInputs m_pageAnalogInputs;
    CPagePulseTrain m_pagePulseTrain;
    CPageInput m_pageInput;
    CPageOutputs m_pageOutputs;
    CPagePGDivider m_pagePGDivider;
    CPageFinal m_pageFinal;

    // Set by the motor selection page before anything reads them.
    MotorType m_nMotorType = MOTOR_ROTARY;
    bool m_bSerialEncoder = false;
    // Set by Basic Selection's Next; -1 without a control method.
    int m_nControlMode = -1;
    CDialogHeader m_header;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
