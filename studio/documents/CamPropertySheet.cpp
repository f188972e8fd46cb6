#include "studio/documents/CamPropertySheet.h"

#include "studio/documents/ElectronicCamDlg.h"

CCamPropertySheet::CCamPropertySheet() : CPropertySheet(QString(), nullptr, 0, Style::Tabs) {
    AddPage(&m_pageFlowChart);
    AddPage(&m_pagePositionSetting);
    AddPage(&m_pageDataList);
}

CElectronicCamDlg* CCamPropertySheet::GetCamDialog() const {
    return dynamic_cast<CElectronicCamDlg*>(parentWidget());
}

void CCamPropertySheet::RefreshPages() {
    m_pagePositionSetting.RefreshGrid();
    m_pageDataList.Refresh();
}
