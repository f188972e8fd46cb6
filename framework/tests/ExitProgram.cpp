// A program on the framework for the exit test (ExitTest.cpp). Its main
// window, a single document's frame or (with "mdi") an MDI frame with the
// document in a child window, shows the document file named on the command
// line, changed and not saved; its commands (ExitProgram.h) open what may
// be open when the display goes. The exit probe linked in ends it
// (testing/ExitProbe.h).
//
//   framework_exit_program sdi|mdi <document file>

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QApplication>

#include "framework/app/WinApp.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/doc/Archive.h"
#include "framework/doc/DocTemplate.h"
#include "framework/doc/Document.h"
#include "framework/doc/MultiDocTemplate.h"
#include "framework/doc/View.h"
#include "framework/mdi/MDIChildWnd.h"
#include "framework/mdi/MDIFrameWnd.h"
#include "framework/tests/ExitProgram.h"
#include "platform/com/ComPtr.h"
#include "platform/com/remote/Activation.h"
#include "platform/com/tests/RemoteTestInterfaces.h"
#include "platform/places/Places.h"
#include "platform/queue/MessageQueue.h"

namespace {

constexpr UINT IDR_MAIN = 128;
constexpr UINT IDR_DOCUMENT = 129;
constexpr UINT IDD_EXIT = 130;
const char* const kDocStrings = "Exit Test\nNotes\nNotes\nNotes (*.txt)\n.txt\nExit.Notes\nNotes";

class ExitDoc : public CDocument {
public:
    // What a save would put over the file.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar.WriteString(std::string_view("changed\r\n"));
    }
};

// A call on the remote tests' shared server, stopped after it has answered
// once: the call waits with the windows painting until it finds the server
// stopped. The server stays stopped; the test continues it.
void CallStoppedServer() {
    namespace com = platform::com;
    comtest::registerRemoteTestInterfaces();
    com::ComPtr<comtest::IRemoteTest> server;
    void* made = nullptr;
    if (com::failed(com::remote::createLocalInstance(
            comtest::kSharedClassId, platform::places::installDir() / comtest::kRemoteServer,
            com::Instancing::Shared, comtest::IRemoteTest::iid, &made)))
        return;
    server = com::ComPtr<comtest::IRemoteTest>::adopt(static_cast<comtest::IRemoteTest*>(made));
    int32_t pid = 0;
    if (com::failed(server->ProcessId(&pid)) || ::kill(pid, SIGSTOP) != 0) return;
    int32_t sum = 0;
    server->Add(1, 2, &sum);
}

class ExitApp : public CWinApp {
public:
    ExitApp() : CWinApp("ExitProgram") {
        MapCommand(ID_EXIT_DIALOG, [] { CDialog(IDD_EXIT).DoModal(); });
        MapCommand(ID_EXIT_MESSAGE, [] { AfxMessageBox("Save changes to Notes?", MB_YESNOCANCEL); });
        MapCommand(ID_EXIT_WAIT, [] {
            // Another program's dialog, which its user leaves open.
            const int answered = ::eventfd(0, EFD_CLOEXEC);
            platform::queue::MessageQueue::current().waitPainting(answered);
            ::close(answered);
        });
        MapCommand(ID_EXIT_REMOTE, &CallStoppedServer);
    }

    bool InitInstance() override {
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() != 3) return false;
        if (arguments[1] == "mdi") {
            AddDocTemplate(CMultiDocTemplate::Make<ExitDoc, CMDIChildWnd, CView>(IDR_DOCUMENT, kDocStrings));
            auto* frame = new CMDIFrameWnd;
            if (!frame->LoadFrame(IDR_MAIN)) {
                delete frame;
                return false;
            }
            m_pMainWnd = frame;
            frame->show();
        } else {
            AddDocTemplate(CSingleDocTemplate::Make<ExitDoc, CFrameWnd, CView>(IDR_MAIN, kDocStrings));
        }
        CDocument* document = OpenDocumentFile(arguments[2]);
        if (!document) return false;
        document->SetModifiedFlag();
        return true;
    }
};

ExitApp theApp;

}  // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
