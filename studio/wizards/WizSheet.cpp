/*
 * Runs the wizard around one shared parameter map: opening the dialog clears and refills it, and
 * ApplyPages later has the pages write their answers into it. Values come from the open grid or
 * from the catalog's defaults, depending on the project state. The sheet also keeps the header
 * strip's height and the layout's top margin in step: SetupHeader makes room once, and FitHeader
 * then moves both by the same difference whenever the text or the size changes.
 */
#include "studio/wizards/WizSheet.h"

#include <QComboBox>
#include <QLayout>

#include "framework/dialogs/MessageBox.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/ParametersView.h"
#include "studio/support/Conversions.h"
#include "studio/support/DriveModes.h"
#include "studio/support/Translate.h"

namespace {

// With a catalog of build 319 the rows marked compoWayFBuild are left out of the map; with 320
// they are in it.
constexpr int kFirstCompoWayFBuild = 320;

// Both flags hold for a whole row, so a parameter that differs in either one needs a row of its
// own.
struct MapKeys {
    std::initializer_list<const char*> ids;
    bool bitField;        // stored with "0x" in front
    bool compoWayFBuild;  // only for catalogs of build 320 and later
};

// The parameters the pages handle, in the order the map is filled.
const MapKeys kMapKeys[] = {
    {{"Pn000", "Pn080", "Pn190", "Pn191"}, true, false},
    {{"Pn2A0", "Pn2A1"}, false, true},
    {{"Pn2F0", "Pn2F1"}, true, true},
    {{"Pn2B0", "Pn2B1", "Pn2B2", "Pn2B3", "Pn2B4", "Pn2B5", "Pn2B6", "Pn2B7", "Pn2B8", "Pn2B9", "Pn2BA",
      "Pn2BB"},
     false,
     false},
    {{"Pn2A3", "Pn2A2", "Pn2A5", "Pn2A4", "Pn2A6", "Pn2C0", "Pn2C4", "Pn500", "Pn300", "Pn400"},
     false,
     false},
    {{"Pn200"}, true, false},
    {{"Pn202", "Pn203"}, false, false},
    {{"Pn50A", "Pn50B", "Pn50C", "Pn50D", "Pn2D1", "Pn2C7", "Pn50E", "Pn50F", "Pn510", "Pn2D2", "Pn512"},
     true,
     false},
    {{"Pn201", "Pn281"}, false, false},
};

// The header strip's look.
constexpr int kTitleSize = 20;
constexpr int kDescriptionSize = 16;
// Blue is the high byte here: E1 is the 225, and the two FF bytes are green and red.
constexpr OLE_COLOR kHeaderBack = 0xE1FFFF;  // RGB(255, 255, 225)
// The strip's least height; FitHeader lets it grow beyond this but never shrink below it.
constexpr int kHeaderHeight = 65;

// The ratios a fraction of the wizard may have.
constexpr double kLowestRatio = 0.01;
constexpr double kHighestRatio = 100;

}  // namespace

// The order of this list gives each page its index, from which ShowPage works out the buttons. The
// pages are members of the sheet, so their addresses hold as long as the sheet does.
CWizSheet::CWizSheet(QWidget* pParentWnd) : CPropertySheet(QString(), pParentWnd) {
    for (CPropertyPage* page :
         std::initializer_list<CPropertyPage*>{&m_pageMotorSelect, &m_pageDriverMode, &m_pageUserUnits,
                                               &m_pageDefaultProfile, &m_pageAnalogInputs, &m_pagePulseTrain,
                                               &m_pageInput, &m_pageOutputs, &m_pagePGDivider, &m_pageFinal})
        AddPage(page);
}

bool CWizSheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    FillParamMap();
    SetupHeader();
    return true;
}

void CWizSheet::FillParamMap() {
    // This is the main frame's own map, not a copy, so whatever it held before is gone once it is
    // cleared.
    ParamValueMap& map = Map();
    map.clear();
    const bool compoWayF = CatalogBuild() >= kFirstCompoWayFBuild;
    for (const MapKeys& keys : kMapKeys) {
        if (keys.compoWayFBuild && !compoWayF) continue;
        // A bit field whose current value is 0010 is stored as 0x0010. When no value is found, it
        // is stored as the bare prefix.
        for (const char* id : keys.ids) map[id] = (keys.bitField ? "0x" : "") + GetCurrentValue(id);
    }
}

QString CWizSheet::GetCurrentValue(const QString& id) const {
    CMainFrame* frame = GetMainFrame();
    // Every state other than an opened project takes the catalog's default. An opened project
    // without a parameters view yields an empty text.
    if (ProjectState() == PROJECT_OPENED) {
        const CParametersView* view = frame->GetParametersView();
        return view ? view->GetParamValue(id) : QString();
    }
    return frame->GetParameterDefault(id);
}

void CWizSheet::SetupHeader() {
    m_header.SetFontSizes(kTitleSize, kDescriptionSize);
    m_header.SetBackColor(kHeaderBack);
    m_header.SetHeaderHeight(kHeaderHeight);
    m_header.SetReserveIconSpace(false);
    m_header.AttachToDialog(this);
    // The pages sit below the strip.
    if (QLayout* sheetLayout = layout()) {
        QMargins margins = sheetLayout->contentsMargins();
        // Adds the strip's height to the margin the layout already has: 65 on top of a margin of 9
        // gives 74. Running this twice would count the strip twice.
        margins.setTop(m_header.m_nHeight + margins.top());
        sheetLayout->setContentsMargins(margins);
    }
    FitHeader();
}

void CWizSheet::FitHeader() {
    // A page whose description needs more lines than the strip has (a
    // translation runs longer) makes it taller and the pages move down; a
    // wider dialog, or a shorter text, gives the room back, down to the
    // strip's own height. The text wraps at the strip's width, so fitting
    // only ever upwards would keep what a dialog not yet laid out needed.
    const int grow = std::max(kHeaderHeight, m_header.TextHeight()) - m_header.m_nHeight;
    QLayout* sheetLayout = layout();
    // A resize can bring control here at any time, so nothing moves unless the strip is a child of
    // this sheet. A difference of 0 also ends the chain when changing the margins causes another
    // resize.
    if (grow == 0 || !sheetLayout || m_header.parentWidget() != this) return;
    // With the strip at 65 and text that needs 90, grow is 25; when the next text needs only 40,
    // grow is 65 - 90 = -25 and the strip is back at 65. The margin below follows by the same
    // amount.
    m_header.SetHeaderHeight(m_header.m_nHeight + grow);
    m_header.resize(m_header.width(), m_header.m_nHeight);
    QMargins margins = sheetLayout->contentsMargins();
    margins.setTop(margins.top() + grow);
    sheetLayout->setContentsMargins(margins);
}

void CWizSheet::resizeEvent(QResizeEvent* event) {
    CPropertySheet::resizeEvent(event);
    FitHeader();
}

bool CWizSheet::ApplyPages() {
    // This page can refuse, so it has to come before the others write anything.
    if (!m_pageMotorSelect.ApplyMotorSelection()) return false;
    m_pageDriverMode.ApplyToMap();
    // In other modes, -1 included, these three pages write nothing and their parameters keep the
    // values already in the map.
    if (m_nControlMode == CONTROL_PROGRAMMING) {
        m_pageUserUnits.ApplyToMap();
        m_pageDefaultProfile.ApplyToMap();
        m_pageAnalogInputs.ApplyToMap();
    }
    m_pagePulseTrain.ApplyToMap();
    m_pageInput.ApplyToMap();
    m_pageOutputs.ApplyToMap();
    m_pagePGDivider.ApplyToMap();
    return true;
}

void CWizSheet::ShowPage(const char* title, const char* description, bool bFinish) {
    m_header.SetTitle(TranslateString(title));
    m_header.SetDescription(*description ? TranslateString(description) : QString());
    // Needs both new texts in place, since it measures them.
    FitHeader();
    const int index = GetActiveIndex();
    const int last = GetPageCount() - 1;
    DWORD buttons = 0;
    if (index > 0) buttons |= PSWIZB_BACK;
    if (index < last) buttons |= PSWIZB_NEXT;
    // With ten pages, the first offers Next only and the last Back and Finish; a middle page with
    // bFinish set offers all three.
    if (index == last || bFinish) buttons |= PSWIZB_FINISH;
    SetWizardButtons(buttons);
}

LRESULT CWizSheet::NextIfRatioWithin(CPropertyPage& page, int numerator, int denominator, const char* message,
                                     int nFocusID) {
    if (denominator == 0) return -1;
    // The cast keeps the fraction: 1 / 100 gives 0.01 and passes, while 1 / 101 falls below the
    // limit and is refused.
    const double ratio = static_cast<double>(numerator) / denominator;
    if (ratio >= kLowestRatio && ratio <= kHighestRatio) return 0;
    AfxMessageBox(TranslateString(message), MB_OK);
    page.GetDlgItem(nFocusID)->setFocus();
    return -1;
}

int CWizSheet::FindComboIndexByData(const QComboBox* combo, int data) {
    // Item data that is missing or not a number converts to 0, so a search for 0 also matches such
    // an item.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toInt() == data) return i;
    return -1;
}

CWizSheet* CWizSheet::Of(const CPropertyPage& page) {
    // The cast is unchecked: the page must already belong to a CWizSheet.
    return static_cast<CWizSheet*>(page.GetSheet());
}

ParamValueMap& CWizSheet::Map() {
    return GetMainFrame()->m_mapParams;
}

int CWizSheet::CatalogBuild() {
    return LeadingInteger(GetPVLApp()->m_strDbBuild);
}

int CWizSheet::ProjectState() {
    return GetPVLApp()->m_nProjectState;
}
