// KivoStudio asked to close (SIGTERM, as another program or the session
// asks) while the windows of a drive function run one over another, each
// case in a process of its own, on line with the simulated drive and with
// real modal windows answered as a user would: the mechanical analysis at
// the question about its unsaved graph (answered No by the close, and in
// the file dialog of its Yes), during a measurement, and at a failed
// measurement's error, and just as its servo is on, before the vibration
// starts, and while it is merely open; fine tuning while the drive tunes,
// and before its movement starts. Nothing the windows asked about begins
// because of the close (no measurement, no motor movement, nothing started
// after the stop, no link opened again), each window ends once its run
// has, and the program then asks about its changed project and ends.

#include <gtest/gtest.h>
#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/clock/Clock.h"
#include "framework/modal/ModalScript.h"
#include "simulators/drive/Motions.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/support/LabelCtrl.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tuning/AnalysisStartDlg.h"
#include "studio/tuning/AutotuningDlg.h"
#include "studio/tuning/AutotuningSetupDlg.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "studio/tuning/TuningResource.h"
#include "studio/tuning/TvZeltaLibrary.h"
#include "testing/RealModals.h"

namespace {

using linktest::DriveLinkFixture;

// What happened, in order: "shown: " and what came up (a box's text, a
// dialog's title), "call: " and the drive library's entry called, and
// "SIGTERM" when the program was asked to close.
QStringList g_events;
// Run after each watched call of the drive library, with its name.
std::function<void(const QString&)> g_afterCall;

QStringList EventsAfterClose() {
    const qsizetype close = g_events.indexOf("SIGTERM");
    return close < 0 ? QStringList() : g_events.mid(close + 1);
}

QStringList Calls(const QStringList& events) {
    QStringList calls;
    for (const QString& event : events)
        if (event.startsWith("call: ")) calls << event.mid(6);
    return calls;
}

QStringList Shown(const QStringList& events) {
    QStringList shown;
    for (const QString& event : events)
        if (event.startsWith("shown: ")) shown << event.mid(7);
    return shown;
}

QElapsedTimer g_sinceClose;

void CloseProgram() {
    g_events << "SIGTERM";
    g_sinceClose.start();
    ::raise(SIGTERM);
}

// An entry of the drive library, recorded after each call it makes.
template <auto Entry>
struct Watched {
    using Pointer = std::remove_reference_t<decltype(std::declval<CTvZeltaLibrary&>().*Entry)>;
    static inline Pointer original = nullptr;
    static inline const char* name = "";

    static void Install(CTvZeltaLibrary& library, const char* entryName) {
        original = library.*Entry;
        name = entryName;
        library.*Entry = [](auto... args) {
            const auto result = original(args...);
            g_events << QString("call: ") + name;
            if (g_afterCall) g_afterCall(name);
            return result;
        };
    }
};

#define KIVO_WATCH(library, entry) Watched<&CTvZeltaLibrary::entry>::Install(library, #entry)

// What begins a measurement or sets the motor moving, what ends the
// drive's analysis, the link check after an error and the library's end.
void WatchLibrary(CTvZeltaLibrary& library) {
    KIVO_WATCH(library, TvFFTBegin);
    KIVO_WATCH(library, TvFFTEnd);
    KIVO_WATCH(library, TvFFTServoOn);
    KIVO_WATCH(library, TvFFTStartVibration);
    KIVO_WATCH(library, TvConnectDetectServo);
    KIVO_WATCH(library, TvDLLExitAPI);
}

void Click(QWidget& dialog, int nID) {
    static_cast<QAbstractButton*>(dynamic_cast<CWnd&>(dialog).GetDlgItem(nID))->click();
}

void Click(QMessageBox& box, QMessageBox::StandardButton button) {
    box.button(button)->click();
}

// Runs `step` every few milliseconds from the event loop (whichever
// modal's loop runs) until it says it is done.
void Repeat(std::function<bool()> step) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        if (step()) timer->deleteLater();
    });
    timer->start(10);
}

// Answers the program's real modal windows, each once as it comes up, by
// what the case says, and records each in g_events. A program that has not
// ended within a minute is ended with code 3, its modals' loops with it,
// so that a close that never comes fails the case instead of hanging it.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget&)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Look(); });
        m_poll.start(10);
    }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || std::find(m_answered.begin(), m_answered.end(), modal) != m_answered.end()) return;
        m_answered.emplace_back(modal);
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            g_events << "shown: " + box->text();
        else
            g_events << "shown: " + (qobject_cast<QFileDialog*>(modal) ? QString("file dialog")
                                                                       : modal->windowTitle());
        m_answer(*modal);
    }

    kivo::testing::RealModals m_real{std::chrono::minutes(1), [] { QCoreApplication::exit(3); }};
    std::function<void(QWidget&)> m_answer;
    std::vector<QPointer<QWidget>> m_answered;
    QTimer m_poll;
};

bool IsBox(QWidget& modal, const QString& text) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    return box && box->text().startsWith(text);
}

const QString kMotorWarning = "Pay attention that motor starts moving";
const QString kGraphQuestion = "The graph was not saved.";
const QString kSaveQuestion = "Save changes in";

struct OffscreenPlatform {
    OffscreenPlatform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};

class CloseDuringModals : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        g_afterCall = nullptr;
        g_sinceClose.invalidate();
        ASSERT_TRUE(f.Start());
        drive = f.StartDrive();
        ASSERT_TRUE(drive);
        ASSERT_TRUE(f.GoOnline(*drive));
    }
    void TearDown() override {
        drive.reset();
        f.Finish();
    }

    // Runs the program as its main does, with `command` from the menu once
    // it runs and every modal answered by `answer`, until the program ends;
    // its exit code.
    int RunProgram(UINT command, std::function<void(QWidget&)> answer) {
        // The drive functions' own waits run on the real clock from here.
        framework::Clock::setManual(false);
        // A change the close must ask about.
        f.frame->SetProjectModified(true);
        const ModalDriver driver(std::move(answer));
        CMainFrame* frame = f.frame;
        QTimer::singleShot(0, frame, [frame, command] { frame->OnCommand(command); });
        const int code = f.app.Run();
        f.frame = nullptr;
        return code;
    }

    // The mechanical analysis from the Tools menu: its start page
    // confirmed, the library watched, `use` run on the analysis window;
    // the warning before the motor moves is confirmed, the question about
    // the changed project answered No, and `other` answers the rest.
    int RunAnalysis(std::function<void(CMechanicalAnalysisDlg&)> use, std::function<void(QWidget&)> other) {
        return RunProgram(ID_MECHANICAL_ANALYSIS,
                          [use = std::move(use), other = std::move(other)](QWidget& modal) {
                              if (dynamic_cast<CAnalysisStartDlg*>(&modal)) return Click(modal, IDOK);
                              if (IsBox(modal, kSaveQuestion))
                                  return Click(static_cast<QMessageBox&>(modal), QMessageBox::No);
                              if (auto* analysis = dynamic_cast<CMechanicalAnalysisDlg*>(&modal)) {
                                  WatchLibrary(*analysis->Library());
                                  QTimer::singleShot(0, analysis, [analysis, use] { use(*analysis); });
                                  return;
                              }
                              other(modal);
                          });
    }

    // Fine tuning from the Tools menu, on a new project with a drive whose
    // values give gains: the set-up's Fine, the warning's Yes, `tuning` run
    // on the tuning window as it comes up; the question about the changed
    // project answered No, noting whether the tuning window had gone first
    // ("tuning ended").
    int RunFineTuning(std::function<void(CAutotuningDlg&)> tuning) {
        drive->withDrive([](drivesim::Drive& d) { d.model().autotuner().cancelBusyQueries = 3; });
        linktest::GiveWorkedExampleValues(*drive);
        {
            framework::ModalScript script;
            EXPECT_TRUE(f.app.NewProject());
            EXPECT_TRUE(script.unexpected().empty());
        }
        CMainFrame* frame = f.frame;
        return RunProgram(ID_AUTOTUNING, [frame, tuning = std::move(tuning)](QWidget& modal) {
            if (auto* setup = dynamic_cast<CAutotuningSetupDlg*>(&modal)) {
                // Once the drive's inertia ratio is in.
                return Repeat([setup] {
                    if (!setup->GetDlgItem(IDOK)->isEnabled()) return false;
                    Click(*setup, IDC_SETUP_FINE);
                    Click(*setup, IDOK);
                    return true;
                });
            }
            if (IsBox(modal, "WARNING: The motor is about to move."))
                return Click(static_cast<QMessageBox&>(modal), QMessageBox::Yes);
            if (IsBox(modal, kSaveQuestion)) {
                if (!frame->m_pAutotuneDlg) g_events << "tuning ended";
                return Click(static_cast<QMessageBox&>(modal), QMessageBox::No);
            }
            if (auto* window = dynamic_cast<CAutotuningDlg*>(&modal)) tuning(*window);
        });
    }
    template <typename F>
    auto Autotuner(F&& f_) {
        return drive->withDrive([&](drivesim::Drive& d) { return f_(d.model().autotuner()); });
    }

    // The program ended by its close, after asking about the changed project.
    void ExpectClosedAfterTheQuestion(int code) {
        EXPECT_EQ(code, 0);
        const QStringList shown = Shown(EventsAfterClose());
        EXPECT_EQ(shown.size(), 1) << qPrintable(shown.join(" | "));
        EXPECT_TRUE(!shown.isEmpty() && shown.last().startsWith(kSaveQuestion))
            << qPrintable(shown.join(" | "));
        EXPECT_TRUE(g_sinceClose.isValid() && g_sinceClose.elapsed() < 20000);
    }

    // The watched calls of the drive library after the close: nothing that
    // measures or moves the motor, and the library let go of once, last.
    static void ExpectCallsAfterTheClose(const QStringList& expected) {
        EXPECT_EQ(Calls(EventsAfterClose()), expected) << qPrintable(g_events.join(" | "));
    }

    // The analysis measured once, then its Start pressed again: the
    // question about the unsaved graph comes.
    static void MeasureThenStartAgain(CMechanicalAnalysisDlg& analysis) {
        analysis.m_btnStart->click();
        analysis.m_btnStart->click();
    }

    OffscreenPlatform platform;
    char name[11] = "kivostudio";
    int argc = 1;
    char* argv[2] = {name, nullptr};
    QApplication qt{argc, argv};
    DriveLinkFixture f;
    std::unique_ptr<drivesim::DriveServer> drive;
};

TEST_F(CloseDuringModals, TheUnsavedGraphsQuestionIsAnsweredNoAndNoMeasurementStarts) {
    const int code = RunAnalysis(MeasureThenStartAgain, [](QWidget& modal) {
        if (IsBox(modal, kMotorWarning)) return Click(static_cast<QMessageBox&>(modal), QMessageBox::Ok);
        if (IsBox(modal, kGraphQuestion)) CloseProgram();
    });
    ExpectClosedAfterTheQuestion(code);
    ExpectCallsAfterTheClose({"TvDLLExitAPI"});
    // One measurement ran before the close.
    EXPECT_EQ(Shown(g_events).count("Mechanical Analysis Measurement"), 1)
        << qPrintable(g_events.join(" | "));
}

TEST_F(CloseDuringModals, TheUnsavedGraphsSaveDialogIsCancelledAndNoMeasurementStarts) {
    const int code = RunAnalysis(MeasureThenStartAgain, [](QWidget& modal) {
        if (IsBox(modal, kMotorWarning)) return Click(static_cast<QMessageBox&>(modal), QMessageBox::Ok);
        if (IsBox(modal, kGraphQuestion)) return Click(static_cast<QMessageBox&>(modal), QMessageBox::Yes);
        if (qobject_cast<QFileDialog*>(&modal)) CloseProgram();
    });
    ExpectClosedAfterTheQuestion(code);
    ExpectCallsAfterTheClose({"TvDLLExitAPI"});
}

// The first direction's response is read back whole just as the close
// comes: the sequence hears of the close before it sees the reading done.
void CloseAsTheFirstResponseIsIn(CMechanicalAnalysisDlg& analysis) {
    static CMechanicalAnalysisDlg* running = nullptr;
    static decltype(&::TvFFTTransferTraceDataMonitor) monitor = nullptr;
    running = &analysis;
    CTvZeltaLibrary& library = *analysis.Library();
    monitor = library.TvFFTTransferTraceDataMonitor;
    library.TvFFTTransferTraceDataMonitor = [](int16_t axis, TvStatusRecord* status) -> TvBool {
        const TvBool result = monitor(axis, status);
        if (status->state >= TV_STATE_DONE && !running->m_bAbort) {
            if (!g_events.contains("SIGTERM")) CloseProgram();
            status->state = TV_STATE_RUNNING;
        }
        return result;
    };
}

// The close stops a measurement as Stop does: the motor is not set moving
// again, and the analysis window closes once the run has ended.
TEST_F(CloseDuringModals, AMeasurementStopsWithoutMovingTheMotorAgain) {
    const int code = RunAnalysis(
        [](CMechanicalAnalysisDlg& analysis) {
            CloseAsTheFirstResponseIsIn(analysis);
            analysis.m_btnStart->click();
        },
        [](QWidget& modal) {
            if (IsBox(modal, kMotorWarning)) Click(static_cast<QMessageBox&>(modal), QMessageBox::Ok);
        });
    ExpectClosedAfterTheQuestion(code);
    // The first direction had vibrated; the run ended the drive's analysis.
    ExpectCallsAfterTheClose({"TvFFTEnd", "TvDLLExitAPI"});
    EXPECT_EQ(Calls(g_events).count("TvFFTStartVibration"), 1);
}

// The close comes just as the servo is on for the first direction, before
// the vibration starts: nothing starts, and the drive's last motion
// command is the stop, after the program has seen the close.
TEST_F(CloseDuringModals, AMeasurementClosedBetweenServoOnAndStartStartsNothing) {
    std::size_t framesBeforeTheClose = 0;
    drivesim::DriveServer& server = *drive;
    g_afterCall = [&](const QString& entry) {
        if (entry != "TvFFTServoOn" || g_events.contains("SIGTERM")) return;
        framesBeforeTheClose = server.log().received().size();
        CloseProgram();
    };
    const int code = RunAnalysis([](CMechanicalAnalysisDlg& analysis) { analysis.m_btnStart->click(); },
                                 [](QWidget& modal) {
                                     if (IsBox(modal, kMotorWarning))
                                         Click(static_cast<QMessageBox&>(modal), QMessageBox::Ok);
                                 });
    ExpectClosedAfterTheQuestion(code);
    ExpectCallsAfterTheClose({"TvFFTEnd", "TvDLLExitAPI"});
    const std::vector<std::string> motions =
        drivesim::motions(linktest::ReceivedAfter(server, framesBeforeTheClose));
    EXPECT_EQ(std::count(motions.begin(), motions.end(), "start"), 0) << testing::PrintToString(motions);
    EXPECT_TRUE(!motions.empty() && motions.back() == "stop") << testing::PrintToString(motions);
}

// The close comes while the analysis is open, on line before it: the
// analysis ends, and the program closes without going on line again.
TEST_F(CloseDuringModals, AnAnalysisTheCloseEndedDoesNotGoOnLineAgain) {
    CMainFrame* frame = f.frame;
    bool linkOpenAtTheQuestion = true;
    const int code = RunProgram(ID_MECHANICAL_ANALYSIS, [frame, &linkOpenAtTheQuestion](QWidget& modal) {
        if (dynamic_cast<CAnalysisStartDlg*>(&modal)) return Click(modal, IDOK);
        if (dynamic_cast<CMechanicalAnalysisDlg*>(&modal)) return CloseProgram();
        if (IsBox(modal, kSaveQuestion)) {
            linkOpenAtTheQuestion = frame->IsLinkOpen();
            Click(static_cast<QMessageBox&>(modal), QMessageBox::No);
        }
    });
    ExpectClosedAfterTheQuestion(code);
    EXPECT_FALSE(linkOpenAtTheQuestion);
}

// The drive refuses a step: the close comes at the error's box, which the
// analysis shows once the run has ended.
TEST_F(CloseDuringModals, AFailedMeasurementsErrorEndsAndTheProgramCloses) {
    drivesim::DriveServer& server = *drive;
    const auto refuseTheModeRegister = [&server](bool refusing) {
        server.withDrive([refusing](drivesim::Drive& d) {
            d.faults().refusalRegister = 0x2000;
            if (refusing)
                d.faults().refusal.always();
            else
                d.faults().refusal.off();
        });
    };
    const int code = RunAnalysis([](CMechanicalAnalysisDlg& analysis) { analysis.m_btnStart->click(); },
                                 [&refuseTheModeRegister](QWidget& modal) {
                                     auto* box = qobject_cast<QMessageBox*>(&modal);
                                     if (!box) return;
                                     if (box->text() == kMotorWarning) {
                                         refuseTheModeRegister(true);
                                         Click(*box, QMessageBox::Ok);
                                     } else if (box->text().endsWith(" - Error in process operation")) {
                                         refuseTheModeRegister(false);
                                         CloseProgram();
                                     }
                                 });
    ExpectClosedAfterTheQuestion(code);
    // The link check after the error ran before the library went.
    ExpectCallsAfterTheClose({"TvConnectDetectServo", "TvDLLExitAPI"});
}

// Fine tuning: the close cancels the drive's tuning as Cancel does, once;
// the window waits for the drive to end it (busy to the first queries)
// and closes then.
TEST_F(CloseDuringModals, FineTuningIsCancelledOnceAndTheWindowClosesWhenTheDriveHasEnded) {
    const int code = RunFineTuning([](CAutotuningDlg& tuning) {
        QPointer<CAutotuningDlg> running = &tuning;
        Repeat([running] {
            if (!running) return true;
            if (running->m_pLabel->GetLabelText() != "Autotuning in progress") return false;
            CloseProgram();
            return true;
        });
    });
    ExpectClosedAfterTheQuestion(code);
    EXPECT_TRUE(g_events.contains("tuning ended"));
    EXPECT_EQ(Autotuner([](drivesim::Autotuner& a) { return a.Count("08"); }), 1);
}

// Fine tuning closed as its window comes up, before its movement starts:
// the movement never starts, and the drive hears the cancel last.
TEST_F(CloseDuringModals, FineTuningClosedBeforeItsMovementNeverStartsIt) {
    const int code = RunFineTuning([](CAutotuningDlg&) { CloseProgram(); });
    ExpectClosedAfterTheQuestion(code);
    EXPECT_TRUE(g_events.contains("tuning ended"));
    EXPECT_EQ(Autotuner([](drivesim::Autotuner& a) { return a.Count("08"); }), 1);
    EXPECT_EQ(Autotuner([](drivesim::Autotuner& a) { return a.Count("01"); }), 0);
}

}  // namespace
