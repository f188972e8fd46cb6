#pragma once

// The sheet of the workspace: the Project page (tab 0) and the Command page
// (tab 1).

#include <QTabWidget>

class CPropPageCmnd;
class CPropPageProj;
class CWorkspaceFrame;

class CPropSheet : public QTabWidget {
public:
    explicit CPropSheet(CWorkspaceFrame& workspace);

    // Adds the pages, shows Project, and translates the tab titles.
    void Create();

    CPropPageCmnd* m_pPageCmnd;
    CPropPageProj* m_pPageProj;
    bool m_bInitialised = false;
};
