// Any bytes as what the drive answers while KivoStudio's windows wait for
// it. The first byte picks the operation under way, the second its
// options, the rest are the drive's replies, each up to and with its CR.
// The operation starts as the user starts it, with the program on line over
// a pseudo-terminal (the drive's identification answered first, except
// where the identification is the operation); then each reply answers the
// frame the link has in flight, as the middleware brings it, the link's
// tick and the program's timers running meanwhile, and the main frame's and
// the windows' own handlers take it. Modal dialogs are answered as the
// operation goes on; messages like a cancel. An operation whose first line
// is the frame: that frame of any request kind, answered by the main frame
// with no window open.
//
// Whatever the replies say, none holds the line: once its handlers have
// run, the link's reply buffer is empty again. Each input ends off line.

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

#include "framework/clock/Clock.h"
#include "framework/frame/WindowPlacement.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "platform/serial/PortMap.h"
#include "platform/serial/PseudoTerminal.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/charts/ChartsResource.h"
#include "studio/charts/ChartsView.h"
#include "studio/documents/CamDoc.h"
#include "studio/documents/CamSections.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ParametersView.h"
#include "studio/documents/ProgramView.h"
#include "studio/link/DriveRequests.h"
#include "studio/tests/StudioTestApp.h"
#include "studio/tuning/AlarmsDlg.h"
#include "studio/tuning/AutotuningSetupDlg.h"
#include "studio/tuning/TuningResource.h"
#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"
#include "testing/TestRoot.h"

using framework::Clock;
using framework::ModalScript;
using kivo::testing::fuzzCheck;
using namespace std::chrono_literals;

namespace {

constexpr auto kTick = std::chrono::milliseconds(kTerminalTickMs);
// How long the link may wait with no frame in flight before the replies
// left have nothing to answer: longer than a status poll's period and the
// drive functions' pauses.
constexpr int kIdleTicks = 400;
// Time for what an operation left running (a pause, a drive's restart, a
// dialog's timer) to run out once it is off line.
constexpr auto kSettle = 5s;

// The drive's identification as a drive of version 3.26 answers it: no
// reply checksums, its name, version and build, Pn000 in programming mode,
// its configuration word (a cam table of 256 points), no watched values.
const char* const kIdentified[] = {"W0002C6000038\r",       "N02006A4B44\r",   "N02003F32600\r",
                                   "N02007832600\r",        "W00000000D000\r", "N0200483B0100000000\r",
                                   "N0300620000000000000\r"};

// A program of three lines and a cam profile marked for download, for the
// transfers to send.
constexpr int kProgramLines = 3;
const char* const kCamSections =
    "[ECAM]\r\nProfiles=3,\r\n[Profile_3]\r\nDownload=TRUE\r\n"
    "Segment1=0,1000,0,500,100,Straight Line\r\nPoints1=0,50,100,150,200,250,300,350,400,450,500\r\n";

// The replies of an input, one at a time.
class Replies {
public:
    explicit Replies(std::string_view bytes) : m_rest(bytes) {}
    bool Empty() const { return m_rest.empty(); }
    QString Next() {
        const std::size_t end = m_rest.find('\r');
        const std::string_view reply = m_rest.substr(0, end == std::string_view::npos ? end : end + 1);
        m_rest.remove_prefix(reply.size());
        return QString::fromLatin1(reply);
    }

private:
    std::string_view m_rest;
};

// KivoStudio with a project open, its port a pseudo-terminal whose far end
// nobody answers: the replies come as the middleware brings them.
struct Studio {
    CPVLApp app;
    CMainFrame* frame = nullptr;
    platform::serial::PseudoTerminal line;

    bool Start() {
        Clock::setManual(true);
        frame = studiotest::StartAtNewestVersion(app);
        const ModalScript quiet;
        if (!frame || !app.NewProject() || !frame->GetParameterGrid() || !frame->GetProgramView())
            return false;
        const auto number = platform::serial::portNumber(line.portName());
        if (!number || !frame->m_pComm->SetCommPort(static_cast<short>(*number))) return false;
        for (int i = 0; i < kProgramLines; ++i)
            frame->GetProgramView()->GetProgram()->push_back(studiotest::CatalogLine(app, CMD_HOME, {}));
        const auto cam = kivo::testing::testRoot() / "cam.KDR";
        std::ofstream(cam, std::ios::binary) << kCamSections;
        ReadCamProject(QString::fromStdString(cam.string()), frame->GetCamDoc()->m_arrProfiles);
        // The parameters window is where the user clicks a row.
        frame->m_pParametersFrame->ActivateFrame(SW_SHOWMAXIMIZED);
        return frame->GetCamDoc()->m_arrProfiles.size() == 1;
    }

    CTerminalDlg& Link() { return frame->m_dlgTerminal; }

    // What the program sent: nobody reads it.
    void Drain() {
        char buffer[4096];
        while (line.read(buffer, 0ms).count > 0) {
        }
    }

    // Answers the frames the link sends with `count` replies at most, until
    // they run out or the link waits in vain.
    void Answer(Replies& replies, int count = -1) {
        for (; count != 0 && !replies.Empty(); --count) {
            for (int idle = 0; Link().m_bLineFree && idle < kIdleTicks; ++idle) Clock::advance(kTick);
            if (Link().m_bLineFree) return;
            Drain();
            Link().ReplyArrived(replies.Next());
            Link().DispatchReply();
            QCoreApplication::sendPostedEvents();
            fuzzCheck(Link().m_strReply.isEmpty(), "a reply held the line");
        }
    }

    // On line as the user goes on line, the drive identified.
    void GoOnline() {
        frame->GoOnline();
        for (const char* reply : kIdentified) {
            Replies one(reply);
            Answer(one);
        }
        fuzzCheck(frame->m_bOnline, "the identification did not take the program on line");
    }

    // Off line, with nothing of the operation left over.
    void End() {
        frame->GoOffline();
        Clock::advance(kSettle);
        frame->GoOffline();
        if (frame->m_pAlarmsDlg) frame->m_pAlarmsDlg->OnCancel();
        studiotest::CloseInfoBoxes(*frame);
        Link().m_strReply.clear();
        Link().m_bLineFree = true;
        frame->Request().End();
        Drain();
    }

    // A right click on the parameter row, as the user opens the digit editor.
    void RightClickRow(int row) {
        CGridCtrl& grid = *frame->GetParameterGrid();
        grid.ShowCell(row, PARAM_COL_VALUE);
        const QRect cell = grid.GetCellRect(row, PARAM_COL_VALUE);
        QWidget* pane = grid.childAt(cell.center());
        fuzzCheck(pane != nullptr, "the parameter row is not shown");
        QTest::mouseClick(pane, Qt::RightButton, Qt::NoModifier, pane->mapFrom(&grid, cell.center()));
    }
};

Studio& studio() {
    static Studio* made = [] {
        kivo::testing::fuzzApplication();
        auto* s = new Studio;
        fuzzCheck(s->Start(), "KivoStudio did not start with its project");
        kivo::testing::atFuzzEnd([s] {
            // The project the replies changed is not saved.
            ModalScript closing;
            closing.answerMessageBox(IDNO);
            studiotest::StopStudio(s->app, *s->frame);
            delete s;
            Clock::setManual(false);
        });
        return s;
    }();
    return *made;
}

// --- The operations --------------------------------------------------------------------------

struct Operation {
    Studio& s;
    CMainFrame& frame;
    ModalScript& modals;
    Replies& replies;
    uint8_t options;
};

// How an operation starts, as the user starts it, with its modal dialogs'
// answers queued; the replies then answer it. All but the identification
// start on line with the drive identified.
struct Start {
    void (*start)(Operation&);
    bool identified = true;
};

void AnswerInDialog(Operation& op, UINT nDialogId) {
    op.modals.runDialog(nDialogId, [&op](CDialog&) { op.s.Answer(op.replies); });
}

const Start kStarts[] = {
    // The frame in flight is the first line, of the request kind the options name.
    {[](Operation& op) {
        op.frame.Request().Begin(op.options % 16);
        op.s.Link().m_queue.push_back({op.replies.Next(), op.frame.Request().Kind()});
    }},
    {[](Operation& op) { op.frame.GoOnline(); }, false},
    {[](Operation& op) {
        op.frame.m_bUnlockBeforeDownload = (op.options & 1) != 0;
        op.frame.DownloadParameters();
    }},
    {[](Operation& op) { op.frame.StartParameterUpload(); }},
    {[](Operation& op) { op.frame.DownloadProgram(); }},
    {[](Operation& op) { op.frame.HistoryStep(false); }},
    // The digit editor opened on a row, its read answered, a digit stepped.
    {[](Operation& op) {
        const int rows = op.frame.GetParameterGrid()->GetRows();
        op.s.RightClickRow(1 + op.options % (rows - 1));
        op.s.Answer(op.replies, 1);
        op.frame.GetParametersView()->m_dlgDigit.OnSpin(op.options / 64 % 5, op.options & 32 ? -1 : +1);
    }},
    // Start Trace, the set-up, the capture and its read-out under the upload dialog.
    {[](Operation& op) {
        AnswerInDialog(op, IDD_UPLOAD_DATA);
        op.frame.m_pChartsView->OnStartTrace();
    }},
    // The set-up window's read answered and, when its Start is enabled, the
    // options' choices started; the tuning window then answered.
    {[](Operation& op) {
        op.modals.runDialog(IDD_AUTOTUNING_SETUP, [&op](CDialog& dialog) {
            auto& setup = static_cast<CAutotuningSetupDlg&>(dialog);
            op.s.Answer(op.replies, 1 + op.options / 8 % 2);
            if (!setup.GetDlgItem(IDOK)->isEnabled() || (op.options & 4)) return setup.OnCancel();
            setup.m_nTuning = op.options & 1;
            setup.m_nParameters = op.options / 2 % 2;
            setup.UpdateData(false);
            setup.OnOK();
        });
        op.modals.answerMessageBox(IDYES);
        AnswerInDialog(op, IDD_AUTOTUNING);
        op.frame.StartAutotuning();
    }},
    {[](Operation& op) {
        AnswerInDialog(op, IDD_RESET_DEFAULTS);
        op.frame.ResetToDefaults();
    }},
    {[](Operation& op) {
        op.modals.answerMessageBox(IDYES);
        op.frame.ResetDrive();
    }},
    {[](Operation& op) {
        op.modals.answerMessageBox(IDYES).answerMessageBox(IDYES);
        op.frame.AbsoluteEncoderSetup();
    }},
    {[](Operation& op) {
        AnswerInDialog(op, IDD_JOG);
        op.frame.OnJog();
    }},
    {[](Operation& op) { op.frame.OnAlarms(); }},
    {[](Operation& op) { op.frame.DownloadCam(); }},
    {[](Operation& op) {
        AnswerInDialog(op, IDD_SYSTEM_INFO);
        op.frame.UpdateCmdUI();
        op.frame.OnCommand(ID_SYSTEM_INFORMATION);
    }},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    studio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Studio& s = studio();
    Replies replies(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    {
        ModalScript modals;
        Operation op{s, *s.frame, modals, replies, data[1]};
        const Start& start = kStarts[data[0] % std::size(kStarts)];
        if (start.identified) s.GoOnline();
        start.start(op);
        s.Answer(replies);
        s.End();
    }
    return 0;
}
