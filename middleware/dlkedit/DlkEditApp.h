#pragma once

// dlkedit: the middleware's VEXTOR NET data-link table editor, as a
// stand-in. It edits the table file named on its command line (the network
// tool hands it its working file), or a new table that it saves where the
// user says. While it runs it tells every listening program so with the
// network message (wParam 3), and when it ends (wParam 2).

#include <memory>

#include "framework/app/WinApp.h"

class CDlkEditDlg;

class CDlkEditApp : public CWinApp {
public:
    CDlkEditApp();
    ~CDlkEditApp() override;
    bool InitInstance() override;
    int ExitInstance() override;

private:
    std::unique_ptr<CDlkEditDlg> m_pDlg;
};
