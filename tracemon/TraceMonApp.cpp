#include "TraceMonApp.h"

#include <QApplication>

#include "AboutDlg.h"
#include "MainFrame.h"
#include "Resource.h"
#include "ToolBarImages.h"
#include "TraceMonDoc.h"
#include "TraceMonView.h"
#include "framework/command/CommandIds.h"
#include "framework/doc/DocTemplate.h"

namespace {

constexpr const char* kTitle = "QF-Server 2.0 tracemon";
constexpr const char* kDocStrings =
    "QF-Server 2.0 tracemon\n\nDebug\nDebug Files (*.txt)\n.txt\nTraceMon.Document\nDebug Document";

}  // namespace

CTraceMonApp::CTraceMonApp() : CWinApp("tracemon") {
    MapCommand(ID_APP_ABOUT, &CTraceMonApp::OnAppAbout);
}

bool CTraceMonApp::InitInstance() {
    SetRegistryKey("Vantrel");
    m_strProfileName = "RLY20";
    AddDocTemplate(
        CSingleDocTemplate::Make<CTraceMonDoc, CMainFrame, CTraceMonView>(IDR_MAINFRAME, kDocStrings));

    CCommandLineInfo info;
    ParseCommandLine(info);
    if (info.m_bRunEmbedded || info.m_bRunAutomated) return true;
    if (!ProcessShellCommand(info)) return false;

    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!frame) return false;
    frame->setWindowIcon(ProgramIcon());
    frame->setWindowTitle(kTitle);
    if (auto* doc = dynamic_cast<CTraceMonDoc*>(frame->GetActiveDocument())) doc->StartTraceReader();
    return true;
}

void CTraceMonApp::OnAppAbout() {
    CAboutDlg dialog(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr);
    dialog.DoModal();
}
