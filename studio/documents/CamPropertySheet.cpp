/*
 * Builds the four tabs and gives the pages their way to shared state: a page asks the static
 * functions, which go through its sheet to the selected profile or the dialog.
 */
#include "studio/documents/CamPropertySheet.h"

#include "studio/documents/ElectronicCamDlg.h"

CCamPropertySheet::CCamPropertySheet() : CPropertySheet(QString(), nullptr, 0, Style::Tabs) {
    // The order of these calls has to match the Page enumeration, whose values 0 to 3 are the tab
    // positions.
    AddPage(&m_pageFlowChart);
    AddPage(&m_pagePositionSetting);
    AddPage(&m_pageDataList);
    AddPage(&m_pageDataGraph);
}

CElectronicCamDlg* CCamPropertySheet::GetCamDialog() const {
    return dynamic_cast<CElectronicCamDlg*>(parentWidget());
}

void CCamPropertySheet::RefreshPages() {
    m_pagePositionSetting.RefreshGrid();
    m_pageDataList.Refresh();
    m_pageDataGraph.Refresh();
}

CCamProfile* CCamPropertySheet::ProfileOf(const CPropertyPage& page) {
    const auto* sheet = dynamic_cast<CCamPropertySheet*>(page.GetSheet());
    return sheet ? sheet->m_pProfile : nullptr;
}

CElectronicCamDlg* CCamPropertySheet::CamDialogOf(const CPropertyPage& page) {
    const auto* sheet = dynamic_cast<CCamPropertySheet*>(page.GetSheet());
    return sheet ? sheet->GetCamDialog() : nullptr;
}
