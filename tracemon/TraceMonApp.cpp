/*
 * Starts the program: sets up the profile, registers the document template, carries out the
 * command line, then dresses the main window and starts the trace reader. The reader comes last
 * because the document hands it the main window's handle for its messages. When another viewer
 * holds the channel, the notice is queued instead of being shown inside InitInstance.
 */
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
#include "framework/modal/ModalLoop.h"
#include "framework/queue/ModalWait.h"

namespace {

constexpr const char* kTitle = "QF-Server 2.0 tracemon";
// Fields separated by line feeds, in the order MFC document templates use, among them the file
// filter and its extension.
constexpr const char* kDocStrings =
    "QF-Server 2.0 tracemon\n\nDebug\nDebug Files (*.txt)\n.txt\nTraceMon.Document\nDebug Document";

// Told once the event loop runs, so that the close command works meanwhile.
// The box has no parent: closing the main window must not delete it under
// its own loop.
void TellChannelIsBusy() {
    framework::ModalLoop::messageBox(
        {nullptr,
         QCoreApplication::translate("CTraceMonApp",
                                     "Another trace viewer is reading the trace channel. This window shows "
                                     "the trace lines once that viewer has ended."),
         QString(), MB_OK | MB_ICONINFORMATION});
}

}  // namespace

CTraceMonApp::CTraceMonApp() : CWinApp("tracemon") {
    MapCommand(ID_APP_ABOUT, &CTraceMonApp::OnAppAbout);
}

bool CTraceMonApp::InitInstance() {
    // The key and profile name come before LoadStdProfileSettings, which reads the recent files
    // from that profile.
    SetRegistryKey("Vantrel");
    m_strProfileName = "RLY20";
    LoadStdProfileSettings(4);
    AddDocTemplate(
        CSingleDocTemplate::Make<CTraceMonDoc, CMainFrame, CTraceMonView>(IDR_MAINFRAME, kDocStrings));

    CCommandLineInfo info;
    ParseCommandLine(info);
    // Started for embedding or automation, the program runs without opening a window here, and so
    // without a trace reader.
    if (info.m_bRunEmbedded || info.m_bRunAutomated) return true;
    if (!ProcessShellCommand(info)) return false;

    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!frame) return false;
    frame->setWindowIcon(ProgramIcon());
    frame->DragAcceptFiles();
    frame->setWindowTitle(kTitle);
    auto* doc = dynamic_cast<CTraceMonDoc*>(frame->GetActiveDocument());
    if (!doc) return true;
    doc->StartTraceReader();
    if (doc->IsWaitingForChannel()) framework::postCall(QCoreApplication::instance(), TellChannelIsBusy);
    return true;
}

void CTraceMonApp::OnAppAbout() {
    CAboutDlg dialog(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr);
    dialog.DoModal();
}
