#pragma once

// The four pages of the Electronic Cam dialog, shown as a child window of
// the dialog: Flow Chart, Position Setting, Data List and Data Graph, all
// working on the profile the dialog has selected (m_pProfile).
//
// GUI thread only.

#include "framework/dialogs/PropertySheet.h"
#include "studio/documents/CamDataGraphPage.h"
#include "studio/documents/CamDataListPage.h"
#include "studio/documents/CamGearUnitPage.h"
#include "studio/documents/CamPositionSettingPage.h"

class CCamProfile;
class CElectronicCamDlg;

class CCamPropertySheet : public CPropertySheet {
public:
    enum Page { PAGE_FLOW_CHART = 0, PAGE_POSITION_SETTING = 1, PAGE_DATA_LIST = 2, PAGE_DATA_GRAPH = 3 };

    CCamPropertySheet();

    // The dialog the sheet is a child of.
    CElectronicCamDlg* GetCamDialog() const;
    // Every page that shows the profile shows it again.
    void RefreshPages();

    // For the pages: the profile their sheet shows and the dialog it is a
    // child of; null before they are added or while there is none.
    static CCamProfile* ProfileOf(const CPropertyPage& page);
    static CElectronicCamDlg* CamDialogOf(const CPropertyPage& page);

    CCamGearUnitPage m_pageFlowChart;
    CCamPositionSettingPage m_pagePositionSetting;
    CCamDataListPage m_pageDataList;
    CCamDataGraphPage m_pageDataGraph;
    CCamProfile* m_pProfile = nullptr;
};
