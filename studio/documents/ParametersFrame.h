#pragma once

// The parameters window: the group list on the left, the parameter grid
// above the description pane on the right. The main frame keeps it as
// m_pParametersFrame; closing it only hides it. It prints the grid.
//
// GUI thread only.

#include "studio/app/KeptChildFrame.h"

class CParDescription;
class CParGroup;
class CParametersView;
class QSplitter;

class CParametersFrame : public CKeptChildFrame {
public:
    CParametersFrame();
    ~CParametersFrame() override;

    bool OnCreate() override;
    bool OnCreateClient(CCreateContext* pContext) override;

    CParGroup* GetGroupPane() const { return m_pGroupPane; }
    CParametersView* GetParametersView() const { return m_pParametersView; }
    CParDescription* GetDescriptionPane() const { return m_pDescriptionPane; }

    // Print Parameters: the grid's rows and columns as they are shown, with
    // a narrow description column.
    void OnPrintParameters();

private:
    QSplitter* m_wndOuter = nullptr;
    QSplitter* m_wndInner = nullptr;
    CParGroup* m_pGroupPane = nullptr;
    CParametersView* m_pParametersView = nullptr;
    CParDescription* m_pDescriptionPane = nullptr;
};
