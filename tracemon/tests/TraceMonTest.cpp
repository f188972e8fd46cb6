/*
 * Runs tracemon inside the test process and checks it against the registry, other processes and
 * the trace channel. A test usually sets the switches, builds a Running, writes lines and waits
 * with the QTRY macros, because lines reach the view through the event loop and not within Write.
 * Modal dialogs are answered by a ModalScript prepared before they open. A block around a Running
 * ends that tracemon, so that what it stored can be read or another one started. Tests in which
 * the GUI thread might block hold a HangGuard.
 */
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Resource.h"
#include "TraceMonFixture.h"
#include "common/trace/Trace.h"
#include "framework/app/RecentFileList.h"
#include "framework/command/CommandIds.h"
#include "framework/frame/WindowPlacement.h"
#include "framework/modal/ModalScript.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/process/MainWindow.h"
#include "platform/process/Process.h"
#include "platform/registry/Registry.h"
#include "testing/AppTestMain.h"
#include "testing/FileBytes.h"
#include "testing/ShellSpawn.h"
#include "testing/TestRoot.h"

using framework::ModalScript;
using kivo::testing::fileBytes;
using platform::registry::Hive;
using tracemon::testing::kDebugKey;
using tracemon::testing::kProfileKey;
using tracemon::testing::Running;

namespace {

constexpr int kGuardMs = 30000;  // failure guard only; lines normally arrive at once

QString tempPath(const char* name) {
    return QString::fromStdString((kivo::testing::testRoot() / name).string());
}

std::optional<uint32_t> debugDword(const char* name) {
    return platform::registry::getDword(Hive::LocalMachine, kDebugKey, name);
}

bool actionEnabled(Running& tm, UINT nID) {
    // The command states are updated first, so that the action is read as it stands now.
    tm.frame.UpdateCmdUI();
    return tm.frame.GetCommandAction(nID)->isEnabled();
}

// Ends the test run at once when the GUI thread stays stuck in a wait: a
// hang would otherwise only end at the test's time-out.
class HangGuard {
public:
    explicit HangGuard(const char* what) {
        // Started in the constructor's body, when the mutex, the condition and the flag already
        // exist. `what` is kept as a pointer, so it must outlive the guard; the callers pass
        // literals.
        m_thread = std::thread([this, what] {
            std::unique_lock lock(m_mutex);
            // Gives false only when the time is up and the flag is still unset. The process is
            // then aborted from this thread, since a stuck GUI thread could not report a failure
            // itself.
            if (!m_done.wait_for(lock, std::chrono::milliseconds(kGuardMs), [this] { return m_bDone; })) {
                std::fprintf(stderr, "%s: the GUI thread hangs\n", what);
                std::abort();
            }
        });
    }
    ~HangGuard() {
        {
            // The flag changes under the mutex, so the change cannot fall between the waiting
            // thread's test of it and its going to sleep.
            std::lock_guard lock(m_mutex);
            m_bDone = true;
        }
        m_done.notify_one();
        // The thread uses the members, so it has to be finished before they are destroyed.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    std::thread m_thread;
};

void writeTo(rly::CTraceWriter& writer, const char* text) {
    writer.AppendTraceLine(text);
}

// Another tracemon, in a process of its own, once it reads the channel.
pid_t startFirstViewer() {
    std::error_code ec;
    const pid_t first = platform::process::start({"tracemon", {}, {}, {}}, ec);
    if (!first) return 0;
    // The main window is the sign that the other process is up. When it does not show in time the
    // result is 0, as for a failed start.
    const bool shown = QTest::qWaitFor(
        [first] { return platform::process::findMainWindow(first, "tracemon") != 0; }, kGuardMs);
    return shown ? first : 0;
}

void endViewer(pid_t viewer) {
    platform::process::requestClose(viewer);
    // Asks first and uses force only after the guard time, so that the viewer normally ends in its
    // own way and has an exit code of its own.
    if (!platform::process::waitForExit(viewer, std::chrono::milliseconds(kGuardMs)))
        platform::process::terminate(viewer);
}

// tracemon with its standard error a pipe whose reader has gone, as when
// the filter it was started through went with its terminal, and with Qt's
// debug lines on, which it writes there from its start on; 0 when it could
// not be started.
pid_t startWithoutReaderOfItsErrors() {
    int errors[2];
    // Both ends close on exec, so the child keeps just the copy made for its standard error. The
    // read end is closed before the child starts, so even its first write there finds no reader.
    if (::pipe2(errors, O_CLOEXEC) != 0) return 0;
    ::close(errors[0]);
    std::vector<std::string> environment{"QT_LOGGING_RULES=*.debug=true"};
    // An existing setting is left out, so that the one put in above is the only one; 17 is the
    // length of "QT_LOGGING_RULES=".
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_LOGGING_RULES=", 17) != 0) environment.emplace_back(*e);
    std::vector<char*> env;
    // These pointers lead into the strings of `environment`, which must therefore be complete by
    // now and live until the spawn. The null that follows ends the list.
    for (std::string& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    const std::string program = (kivo::testing::binDir() / "tracemon").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, errors[1], STDERR_FILENO);
    const kivo::testing::ShellSpawnAttributes attributes;
    pid_t pid = 0;
    // posix_spawn returns the error itself and leaves pid unusable on failure, so pid is put back
    // to 0.
    if (::posix_spawn(&pid, program.c_str(), &files, attributes.get(), argv, env.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&files);
    ::close(errors[1]);
    return pid;
}

}  // namespace

class TraceMonTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so no setting carries over from one to the next.
    void init() { tracemon::testing::ClearSettings(); }

    void switchesComeFromTheRegistry() {
        struct Case {
            const char* name;
            std::optional<uint32_t> enabled;  // TraceEnabled; none: left out
            const char* flags;                // TraceFlags; null: left out
            bool on;
            const char* letters;
            // TraceEnabled as it must be after the start; none when it must not have been created.
            std::optional<uint32_t> storedEnabled;
        };
        // Without TraceEnabled, a V among the letters decides and the result is stored: v gives 1,
        // V gives 0. A stored value wins and is left alone, so 7 counts as on and stays 7. The
        // last case has 34 letters, which are taken as no letters at all while the switch stays
        // on.
        const Case cases[] = {
            {"no key", std::nullopt, nullptr, true, "", std::nullopt},
            {"lower-case v", std::nullopt, "ABCv", true, "ABCv", 1},
            {"upper-case V", std::nullopt, "ABCV", false, "ABCV", 0},
            {"switched off", 0, "FP", false, "FP", 0},
            {"switched on", 7, "FP", true, "FP", 7},
            {"letters too long", 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ@$abcdef", true, "", 1},
        };
        for (const Case& c : cases) {
            // init runs once for the whole function, so each case clears what the one before it
            // stored.
            tracemon::testing::ClearSettings();
            if (c.enabled)
                platform::registry::setValue(Hive::LocalMachine, kDebugKey, "TraceEnabled", *c.enabled);
            if (c.flags)
                platform::registry::setValue(Hive::LocalMachine, kDebugKey, "TraceFlags",
                                             std::string(c.flags));
            Running tm;
            QVERIFY2(tm.Started(), c.name);
            QVERIFY2(tm.doc.HasChannel(), c.name);
            QVERIFY2(tm.doc.IsEnabled() == c.on, c.name);
            QVERIFY2(tm.doc.GetLetters() == c.letters, c.name);
            QVERIFY2(debugDword("TraceEnabled") == c.storedEnabled, c.name);
            // Applies to the first case alone: a start without any settings must not create the
            // key.
            QVERIFY2(c.enabled || c.flags || !platform::registry::keyExists(Hive::LocalMachine, kDebugKey),
                     c.name);
        }
    }

    void showsLinesWrittenThroughTheLibraryByAnotherProgram() {
        tracemon::testing::SetSwitches(true, "FP");
        Running tm;
        std::error_code ec;
        const pid_t client = platform::process::start({"rlyapi_trace_client", {"3"}, {}, {}}, ec);
        QVERIFY(client);
        // Once the client has ended, its lines have been written, and what remains is for the view
        // to take them in.
        QVERIFY(platform::process::waitForExit(client, std::chrono::milliseconds(kGuardMs)));
        QCOMPARE(platform::process::exitCode(client), std::optional<int>(0));
        // Four calls a round, each: empty line, name, arguments, result, empty line.
        const int lines = 3 * (8 + 9 + 5 + 5);
        // One round is 27 lines, so three give 81. The count is taken from the history, which
        // holds one entry for each line.
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(tm.view.GetHistory().size()), lines, kGuardMs);
        QCOMPARE(tm.view.GetLine(1), QString("RLYCreateParameterBlock"));
        QCOMPARE(tm.view.GetLine(2), QString("   nStructType = 5"));
        QCOMPARE(tm.view.GetLine(6), QString("   Result: RLY_SUCCESS RLY_C_CORE         RLY_S_OK"));
        // The history keeps the widened line feeds, whereas GetLine gives a line without its end.
        QCOMPARE(tm.view.GetHistory()[1], std::string("RLYCreateParameterBlock\r\n"));
        // Lines from the channel do not count as the user's changes, so they do not mark the
        // document as modified.
        QVERIFY(!tm.doc.IsModified());
    }

    void stopOutputSwitchesEveryWriter() {
        tracemon::testing::SetSwitches(true, "F");
        Running tm;
        QVERIFY(tm.frame.OnCommand(ID_OPTIONS_STOP_OUTPUT));
        QVERIFY(!tm.doc.IsEnabled());
        QVERIFY(tm.frame.GetCommandAction(ID_OPTIONS_STOP_OUTPUT)->isChecked());
        QCOMPARE(debugDword("TraceEnabled"), std::optional<uint32_t>(0));
        // Written while the switch is off, so it must be lost and not turn up when tracing goes on
        // again.
        tm.Write("f", "while stopped\n");
        QVERIFY(tm.frame.OnCommand(ID_OPTIONS_STOP_OUTPUT));
        QCOMPARE(debugDword("TraceEnabled"), std::optional<uint32_t>(1));
        tm.Write("p", "not enabled\n");
        tm.Write("f", "running again\n");
        // The last line written is the one to wait for: once it is there, an earlier one that had
        // got through would be in the text as well.
        QTRY_VERIFY_WITH_TIMEOUT(tm.Text().contains("running again"), kGuardMs);
        QCOMPARE(tm.Text(), QString("running again\n"));
    }

    void spoolsLinesWithCrLf() {
        tracemon::testing::SetSwitches(true, "");
        Running tm;
        ModalScript script;
        const QString spool = tempPath("spool.txt");
        script.answerFileDialog(spool);
        QVERIFY(tm.frame.OnCommand(ID_OPTIONS_START_SPOOLING));
        QVERIFY(tm.doc.IsSpooling());
        QVERIFY(!actionEnabled(tm, ID_OPTIONS_START_SPOOLING));
        QVERIFY(actionEnabled(tm, ID_OPTIONS_STOP_SPOOLING));
        tm.doc.StartSpooling();  // already spooling: no dialog

        // The two writes make "a", "b" and an empty last line, hence the three lines waited for
        // below. The second write continues the line that the first left open.
        tm.Write("", "a\nb");
        tm.Write("", "\n");
        QTRY_COMPARE_WITH_TIMEOUT(tm.view.GetLineCount(), 3, kGuardMs);
        QCOMPARE(tm.view.GetLine(0), QString("a"));
        QCOMPARE(tm.view.GetLine(1), QString("b"));
        QVERIFY(tm.frame.OnCommand(ID_OPTIONS_STOP_SPOOLING));
        // Read after spooling has stopped. Both line feeds are widened, also the one that came in
        // a write of its own.
        QCOMPARE(fileBytes(spool), QByteArray("a\r\nb\r\n"));
        // One dialog in all, which proves that the second StartSpooling opened none.
        QCOMPARE(script.shown().size(), std::size_t(1));
        QCOMPARE(script.shown().front().filter, QString("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"));
        QVERIFY(script.unexpected().empty());
    }

    void savesTheWindowWithLineFeeds() {
        tracemon::testing::SetSwitches(true, "F");
        Running tm;
        tm.Write("f", "first\n");
        tm.Write("f", "second\n");
        QTRY_VERIFY_WITH_TIMEOUT(tm.Text().contains("second"), kGuardMs);
        ModalScript script;
        const QString saved = tempPath("window");
        script.answerFileDialog(saved);
        // The document has no name yet, so Save asks for one; the answer has no extension, and
        // .txt is added.
        QVERIFY(tm.frame.OnCommand(ID_FILE_SAVE));
        // The text ends in a line feed, so its last line is empty and is written with a feed of
        // its own. Unlike the spool file, the saved one has plain line feeds.
        QCOMPARE(fileBytes(saved + ".txt"), QByteArray("first\nsecond\n\n"));
        QVERIFY(script.unexpected().empty());
    }

    void manualUpdateKeepsLinesForRefresh() {
        tracemon::testing::SetSwitches(true, "F");
        Running tm;
        // Refresh makes sense only in manual mode, so it is disabled until that is switched on.
        QVERIFY(!actionEnabled(tm, ID_OPTIONS_REFRESH_UPDATE));
        tm.Write("f", "shown\n");
        QTRY_VERIFY_WITH_TIMEOUT(tm.Text().contains("shown"), kGuardMs);

        QVERIFY(tm.frame.OnCommand(ID_OPTIONS_MANUAL_UPDATE));
        QVERIFY(tm.frame.GetCommandAction(ID_OPTIONS_MANUAL_UPDATE)->isChecked());
        QVERIFY(actionEnabled(tm, ID_OPTIONS_REFRESH_UPDATE));
        tm.Write("f", "held\n");
        // The line must reach the history although it is not shown. That is waited for first, so
        // that the unchanged text below means something.
        QTRY_COMPARE_WITH_TIMEOUT(tm.view.GetHistory().size(), std::size_t(2), kGuardMs);
        {
            // PendingCount is read under the channel's mutex. The block gives the mutex back at
            // once, because the view needs it too.
            rly::CTraceChannel::Lock lock(tm.doc.GetChannel());
            QCOMPARE(tm.doc.GetChannel().PendingCount(), 0);
        }
        QCOMPARE(tm.Text(), QString("shown\n"));

        QVERIFY(tm.frame.OnCommand(ID_OPTIONS_REFRESH_UPDATE));
        QCOMPARE(tm.Text(), QString("shown\nheld\n"));
        QVERIFY(tm.frame.OnCommand(ID_FILE_CLEAR));
        // Clear empties the history along with the text; otherwise this refresh would bring both
        // lines back.
        QVERIFY(tm.frame.OnCommand(ID_OPTIONS_REFRESH_UPDATE));
        QCOMPARE(tm.Text(), QString());
    }

    // Ctrl+N is the framework's File New, which asks about the text the
    // user typed and clears nothing; the menu's New clears.
    void ctrlNIsFileNewNotClear() {
        tracemon::testing::SetSwitches(true, "F");
        Running tm;
        // Typed through the edit control, so that it counts as the user's text and File New has
        // something to ask about.
        QTest::keyClicks(&tm.view.GetEditCtrl(), "kept");
        const QKeySequence ctrlN("Ctrl+N");
        QVERIFY(tm.frame.GetCommandAction(ID_FILE_NEW)->shortcuts().contains(ctrlN));
        QVERIFY(!tm.frame.GetCommandAction(ID_FILE_CLEAR)->shortcuts().contains(ctrlN));
        // The menu names Ctrl+N after the tab as plain text, although the key belongs to the other
        // command.
        QCOMPARE(tm.frame.GetCommandAction(ID_FILE_CLEAR)->text(), QString("&New\tCtrl+N"));
        ModalScript script;
        script.answerMessageBox(IDNO);
        tm.frame.GetCommandAction(ID_FILE_NEW)->trigger();
        QVERIFY(script.unexpected().empty());
        // Exactly one box was shown: the question about the typed text.
        QCOMPARE(script.shown().size(), std::size_t(1));
        QCOMPARE(tm.Text(), QString("kept"));
        QVERIFY(tm.frame.OnCommand(ID_FILE_CLEAR));
        QCOMPARE(tm.Text(), QString());
    }

    void aboutBoxAndTitle() {
        Running tm;
        QCOMPARE(tm.frame.windowTitle(), QString("QF-Server 2.0 tracemon"));
        ModalScript script;
        script.answerDialog(IDD_ABOUTBOX, IDOK);
        QVERIFY(tm.frame.OnCommand(ID_APP_ABOUT));
        QVERIFY(script.unexpected().empty());
        QCOMPARE(script.shown().size(), std::size_t(1));
    }

    void trimsWholeLinesFromTheTop() {
        tracemon::testing::SetSwitches(true, "");
        Running tm;
        QCOMPARE(tm.view.GetTextLimit(), 1000000);
        // 9999 lines of 100 characters and a last one of 90: 999,990 shown.
        QString text;
        for (int i = 0; i < 9999; ++i) text += QString(99, QChar('a' + i % 26)) + '\n';
        text += QString(90, 'z');
        tm.view.SetWindowText(text);
        // 999,990 and 50 make 1,000,040, which is 40 over the limit. Whole lines go, so the 100
        // characters of the first line are dropped and 999,940 remain.
        tm.Write("", "%s\n", std::string(49, 'y').c_str());  // 50 more
        QTRY_VERIFY_WITH_TIMEOUT(tm.Text().endsWith(QString(49, 'y') + '\n'), kGuardMs);
        // Position 40 lies in the first line: that line goes.
        QCOMPARE(tm.view.GetWindowTextLength(), 999940);
        QVERIFY(tm.Text().startsWith(QString(99, 'b')));
    }

    void pendingTextWiderThanTheBufferIsCut() {
        tracemon::testing::SetSwitches(true, "");
        Running tm;
        // Converted but not shown: the buffer is filled as always.
        tm.doc.SetManualUpdate(true);
        // A second way into the same channel from this process. It stores lines directly, past the
        // writer and its category letters.
        rly::CTraceChannel channel;
        QVERIFY(!channel.OpenSync());
        QVERIFY(!channel.OpenMemory());
        {
            // Held over the whole loop, so that the view cannot drain the slots while they are
            // being filled. The block ends before AppendPendingLines, which needs the mutex
            // itself.
            rly::CTraceChannel::Lock lock(channel);
            const std::string feeds(rly::kTraceMaxLine, '\n');  // widens to twice its length
            for (int i = 0; i < rly::kTraceSlotCount; ++i) channel.StoreLine(feeds);
        }
        tm.view.AppendPendingLines();
        // The cut concerns the conversion buffer alone: the history has every line, and its last
        // entry is at its full widened length.
        QCOMPARE(tm.view.GetHistory().size(), std::size_t(rly::kTraceSlotCount));
        QCOMPARE(tm.view.GetHistory().back().size(), std::size_t(2 * rly::kTraceMaxLine));
        QCOMPARE(tm.view.GetWindowTextLength(), 0);
        rly::CTraceChannel::Lock lock(channel);
        // What did not fit is not left in the channel for another round; the slots are free again.
        QCOMPARE(channel.PendingCount(), 0);
    }

    void aWriterHeldUpWithTheMutexDoesNotStallTheWindow() {
        tracemon::testing::SetSwitches(true, "F");
        Running tm;
        // The event loop does not run between here and the drain below, so the line is still in
        // the channel when the mutex is taken.
        tm.Write("f", "waiting line\n");
        // A writer in another process that stopped while it held the mutex.
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false, release = false;
        // A thread with a channel object of its own stands in for the other process.
        std::thread writer([&] {
            rly::CTraceChannel channel;
            channel.OpenSync();
            rly::CTraceChannel::Lock lock(channel);
            std::unique_lock guard(mutex);
            // Set only once the channel's mutex is held, so that the test goes on with the mutex
            // really taken. The wait below gives up `mutex` alone and keeps the channel locked
            // until `release`.
            holding = true;
            changed.notify_all();
            changed.wait(guard, [&] { return release; });
        });
        {
            std::unique_lock guard(mutex);
            changed.wait(guard, [&] { return holding; });
        }
        {
            HangGuard guard("draining while a writer holds the mutex");
            // Has to return after its short wait for the mutex without having taken anything; the
            // line is left for the retry.
            tm.view.AppendPendingLines();
            QVERIFY(!tm.Text().contains("waiting line"));
            // Asking for the letters must not wait for the held mutex either.
            tm.doc.GetLetters();
        }
        {
            std::lock_guard guard(mutex);
            release = true;
        }
        changed.notify_all();
        // When the thread has ended, its lock is gone and the view's next try can succeed.
        writer.join();
        // The lines come a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(tm.Text().contains("waiting line"), kGuardMs);
    }

    void placementAndOnTopLastBetweenRuns() {
        {
            Running tm;
            QVERIFY(!tm.frame.IsOnTop());
            QVERIFY(!tm.frame.IsTopMost());
            QVERIFY(tm.frame.OnCommand(ID_OPTIONS_ALWAYS_ON_TOP));
            QVERIFY(tm.frame.IsTopMost());
            QVERIFY(tm.frame.GetCommandAction(ID_OPTIONS_ALWAYS_ON_TOP)->isChecked());
            tm.frame.setGeometry(30, 40, 500, 300);
            tm.frame.close();
        }
        const auto position = platform::registry::getString(Hive::CurrentUser, kProfileKey, "Position");
        // The last four numbers are left, right, top and bottom: 30, 30 + 500, 40 and 40 + 300.
        QCOMPARE(QString::fromStdString(position.value_or("")), QString("0,1,0,0,0,0,30,530,40,340"));
        QCOMPARE(platform::registry::getDword(Hive::CurrentUser, kProfileKey, "OnTop"),
                 std::optional<uint32_t>(1));
        {
            // A new start has nothing but the registry to go by, so this shows that the stored
            // values are read back.
            Running tm;
            QVERIFY(tm.frame.IsOnTop());
            QVERIFY(tm.frame.IsTopMost());
            QCOMPARE(tm.frame.geometry(), QRect(30, 40, 500, 300));
        }
        // Nine numbers are no placement.
        platform::registry::setValue(Hive::CurrentUser, kProfileKey, "Position",
                                     std::string("0,1,0,0,0,0,7,507,8"));
        Running tm;
        // The last edge is missing, so the whole text is ignored, including the left edge it does
        // have.
        QVERIFY(tm.frame.geometry().left() != 7);
    }

    void fontComesFromTheRegistryAndTheDialog() {
        {
            Running tm;
            ModalScript script;
            LOGFONT chosen;
            // A negative height is the character height in pixels, hence the pixel size of 17
            // below.
            chosen.lfHeight = -17;
            chosen.lfWeight = FW_BOLD;
            chosen.lfItalic = 1;
            std::strcpy(chosen.lfFaceName, "DejaVu Sans Mono");
            script.answerFontDialog(chosen);
            QVERIFY(tm.frame.OnCommand(ID_OPTIONS_FONT));
            QVERIFY(script.unexpected().empty());
        }
        const char* fontKey = "SOFTWARE\\Vantrel\\RLY20\\DEBUG\\FONT";
        // The registry value is unsigned, so -17 is stored as 4294967279 and has to be compared in
        // that form.
        QCOMPARE(platform::registry::getDword(Hive::LocalMachine, fontKey, "lfHeight"),
                 std::optional<uint32_t>(static_cast<uint32_t>(-17)));
        QCOMPARE(platform::registry::getDword(Hive::LocalMachine, fontKey, "lfItalic"),
                 std::optional<uint32_t>(1));
        Running tm;
        const QFont font = tm.view.GetEditCtrl().font();
        QCOMPARE(font.pixelSize(), 17);
        QVERIFY(font.bold());
        QVERIFY(font.italic());
    }

    void secondViewerWaitsForTheChannelAndTakesItOver() {
        tracemon::testing::SetSwitches(true, "F");
        const pid_t first = startFirstViewer();
        QVERIFY(first);
        // Patient and mapped while the first viewer runs. The same writer is used after the
        // take-over, which shows that it need not be mapped again.
        rly::CTraceWriter writer(std::chrono::minutes(1));
        writer.MapTraceOutput();
        QVERIFY(writer.IsMapped());
        {
            // Declared before tm and so destroyed after it: the guard also covers the ending of
            // tracemon.
            HangGuard guard("second viewer");
            ModalScript script;
            // Prepared before the start, since the message may come as soon as tracemon finds the
            // channel taken.
            script.answerMessageBox(IDOK);
            Running tm;
            QVERIFY(tm.Started());
            QTRY_COMPARE_WITH_TIMEOUT(script.shown().size(), std::size_t(1), kGuardMs);
            QVERIFY(
                script.shown().front().text.contains("Another trace viewer is reading the trace channel"));
            QVERIFY(!tm.doc.HasChannel());
            writeTo(writer, "for the first viewer\n");
            // Nothing signals that a line did not come, so the test gives a wrongly delivered one
            // some time to show up.
            QTest::qWait(100);
            QCOMPARE(tm.Text(), QString());

            // The end of the first viewer is what lets the second one have the channel; the test
            // does nothing more to bring it about.
            endViewer(first);
            QTRY_VERIFY_WITH_TIMEOUT(tm.doc.HasChannel(), kGuardMs);
            QVERIFY(tm.doc.IsEnabled());
            QCOMPARE(tm.doc.GetLetters(), QString("F"));
            writeTo(writer, "after the take-over\n");
            QTRY_VERIFY_WITH_TIMEOUT(tm.Text().contains("after the take-over"), kGuardMs);
            QVERIFY(!tm.Text().contains("for the first viewer"));
            QVERIFY(script.unexpected().empty());
        }
    }

    void secondViewerClosesWhileItWaits() {
        const pid_t first = startFirstViewer();
        QVERIFY(first);
        {
            // Outlives tm, because ending a tracemon that still waits for the channel is where
            // this test could hang.
            HangGuard guard("second viewer closing");
            ModalScript script;
            script.answerMessageBox(IDOK);
            Running tm;
            QTRY_COMPARE_WITH_TIMEOUT(script.shown().size(), std::size_t(1), kGuardMs);
            QVERIFY(tm.frame.OnCommand(ID_APP_EXIT));
            // The exit has gone through although the channel was never obtained.
            QVERIFY(!tm.app.m_pMainWnd);
        }
        // The first viewer never noticed.
        QVERIFY(platform::process::isRunning(first));
        rly::CTraceChannel channel;
        QVERIFY(!channel.OpenSync());
        // Asked through a fresh channel object: the first viewer must still count as alive after
        // the second has gone.
        QVERIFY(channel.IsViewerAlive());
        endViewer(first);
    }

    void savedAndDroppedFilesAreRecentFiles() {
        const QString saved = tempPath("saved.txt");
        const QString dropped = tempPath("dropped.txt");
        // The file has to exist, because dropping it opens it.
        QFile(dropped).open(QIODevice::WriteOnly);
        {
            Running tm;
            ModalScript script;
            script.answerFileDialog(saved);
            QVERIFY(tm.frame.OnCommand(ID_FILE_SAVE_AS));

            QVERIFY(tm.frame.acceptDrops());
            QMimeData files;
            files.setUrls({QUrl::fromLocalFile(dropped)});
            // The events are sent by hand in the order a real drag has: the enter must be accepted
            // before the drop is sent.
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&tm.frame, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&tm.frame, &drop);
            QVERIFY(drop.isAccepted());
            QCOMPARE(tm.doc.GetPathName(), dropped);
            QVERIFY(script.unexpected().empty());
            tm.frame.close();
        }
        Running tm;
        // The newest comes first: the file was dropped after the other was saved.
        QCOMPARE((*tm.app.m_pRecentFileList)[0], dropped);
        QCOMPARE((*tm.app.m_pRecentFileList)[1], saved);
        QAction* first = tm.frame.GetCommandAction(ID_FILE_MRU_FILE1);
        QVERIFY(first);
        // The entries get their names when the menu is about to open, so the signal is given by
        // hand without showing the menu.
        for (QMenu* menu : tm.frame.findChildren<QMenu*>())
            if (menu->actions().contains(first)) emit menu->aboutToShow();
        QVERIFY(first->text().endsWith("dropped.txt"));
        QVERIFY(actionEnabled(tm, ID_FILE_MRU_FILE1 + 1));
        // Choosing the entry opens the file in this new tracemon, whose document did not have that
        // path from the run before.
        first->trigger();
        QCOMPARE(tm.doc.GetPathName(), dropped);
    }

    void f6AndShiftF6GoToTheNextAndPreviousPane() {
        Running tm;
        // A control has the focus only in the active window, so without this the checks of
        // hasFocus would fail.
        QApplication::setActiveWindow(&tm.frame);
        for (const char* key : {"F6", "Shift+F6"}) {
            // strcmp gives 0 for equal texts, so "F6" picks the next pane and "Shift+F6" the
            // previous one.
            QVERIFY(tm.frame.GetCommandAction(std::strcmp(key, "F6") ? ID_PREV_PANE : ID_NEXT_PANE)
                        ->shortcuts()
                        .contains(QKeySequence(key)));
            // The focus is taken away first, so that finding it there again is the command's
            // doing. Both directions lead to the edit control here.
            tm.view.GetEditCtrl().clearFocus();
            QVERIFY(!tm.view.GetEditCtrl().hasFocus());
            QVERIFY(tm.frame.OnCommand(std::strcmp(key, "F6") ? ID_PREV_PANE : ID_NEXT_PANE));
            QVERIFY2(tm.view.GetEditCtrl().hasFocus(), key);
        }
    }

    // What it writes to a standard error that nobody reads any more is lost,
    // and ends nothing: it runs on, and closes as its user asks.
    void outlivesTheReaderOfItsStandardError() {
        const pid_t pid = startWithoutReaderOfItsErrors();
        QVERIFY(pid > 0);
        const auto shown = [pid] { return platform::process::findMainWindow(pid, "tracemon") != 0; };
        // Ended by a write there, it ends the wait too.
        const bool settled =
            QTest::qWaitFor([&] { return shown() || !platform::process::isRunning(pid); }, kGuardMs);
        // Noted now but checked last: a failing QVERIFY leaves the function, and the process would
        // then stay behind. The exit code is also checked first, because it tells more.
        const bool wasShown = settled && shown();
        endViewer(pid);
        // 128 + 13 when a write there ended it.
        QCOMPARE(platform::process::exitCode(pid).value_or(-1), 0);
        QVERIFY(wasShown);
    }

    void endingStopsTheReaderCleanly() {
        // Declared outside the block, so that it still has the channel mapped after tracemon has
        // ended.
        rly::CTraceWriter writer(std::chrono::milliseconds(1));
        {
            Running tm;
            // Mapped after tracemon has started, because the channel exists only from then on.
            writer.MapTraceOutput();
            QVERIFY(writer.IsMapped());
        }
        // The writer keeps the viewer's mutex alive: it was given back, not
        // left behind by a thread that went away holding it.
        platform::ipc::NamedMutex viewer;
        QVERIFY(!viewer.open(rly::kTraceViewerName));
        // Signalled means that the mutex was free. tryLock has taken it, so it is unlocked again.
        QCOMPARE(viewer.tryLock(), platform::ipc::WaitResult::Signalled);
        viewer.unlock();
    }
};

KIVO_QTEST_APP_MAIN(TraceMonTest)
#include "TraceMonTest.moc"
