// The server's dialogs answered from a script, or cancelled; shown on the
// display of the program they are for.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "middleware/server/ClientDisplay.h"
#include "middleware/server/DialogHost.h"
#include "middleware/server/OpenDialog.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/process/Descriptors.h"
#include "platform/process/Process.h"
#include "platform/process/tests/Reaped.h"
#include "platform/queue/MessageQueue.h"
#include "testing/PumpUntil.h"

using middleware::ClientDisplay;
using middleware::DialogHost;
namespace process = platform::process;

namespace {

middleware::DialogRequest request(const char* dialog) {
    middleware::DialogRequest r;
    r.dialog = dialog;
    return r;
}

// A program that waits, started with `set` on top of this process's
// environment and without `removed`; ended when the test ends.
struct Program {
    Program(std::vector<std::pair<std::string, std::string>> set, std::vector<std::string> removed) {
        set.emplace_back("KIVO_TEST_STARTED", "1");
        process::Command command{"/bin/sleep", {"60"}, {}, std::move(set)};
        command.removed = std::move(removed);
        std::error_code ec;
        pid = process::start(command, ec);
        // Until it has become the program, the kernel shows this process's
        // environment, or none.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid > 0 && !has("KIVO_TEST_STARTED=1") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Program() {
        if (pid <= 0) return;
        process::terminate(pid);
        process::waitForExit(pid, std::chrono::seconds(10));
    }
    bool has(const std::string& entry) const {
        const auto environment = process::startEnvironment(pid);
        return environment &&
               std::find(environment->begin(), environment->end(), entry) != environment->end();
    }
    bool hasVariable(const std::string& name) const {
        const auto environment = process::startEnvironment(pid);
        return environment && std::any_of(environment->begin(), environment->end(),
                                          [&](const std::string& e) { return e.starts_with(name + "="); });
    }
    pid_t pid = 0;
};

const std::vector<std::string> kDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM",
                                           "KIVO_NO_REAL_MODALS"};

// What the user answered, for a call made within the server (it waits).
middleware::DialogAnswer answerOf(DialogHost& host, const middleware::DialogRequest& r) {
    middleware::DialogAnswer answer;
    host.ask(r, [&answer](const middleware::DialogAnswer& a) {
        answer = a;
        return platform::com::S_OK;
    });
    return answer;
}

// The files of the dialogs in the temporary folder.
int dialogFiles() {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(platform::places::tempDir(), ec))
        count += entry.path().filename().string().starts_with("middleware-dialog");
    return count;
}

}  // namespace

TEST(DialogHost, AnswerLinesNameTheDialogTheButtonAndTheFields) {
    std::string dialog;
    const auto a =
        DialogHost::parseAnswer("plc ok name=PLC 2 config=[DEV]DEV:MX7G-H; comment=Line 2", dialog);
    EXPECT_EQ(dialog, "plc");
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.fields.at("name"), "PLC 2");
    EXPECT_EQ(a.fields.at("config"), "[DEV]DEV:MX7G-H;");
    EXPECT_EQ(a.fields.at("comment"), "Line 2");
    EXPECT_FALSE(DialogHost::parseAnswer("point cancel", dialog).ok);
}

TEST(DialogHost, ScriptIsUsedInOrderAndWithoutOneEveryDialogIsCancelled) {
    DialogHost host;
    unsetenv("KIVO_MIDDLEWARE_DIALOGS");
    EXPECT_FALSE(answerOf(host, request("project")).ok);

    const auto script = platform::places::homeDir() / "dialogs.txt";
    std::error_code ec;
    platform::files::writeFileAtomic(script, "project ok\nplc ok name=P1\n", ec);
    setenv("KIVO_MIDDLEWARE_DIALOGS", script.c_str(), 1);
    DialogHost scripted;
    EXPECT_TRUE(answerOf(scripted, request("project")).ok);
    EXPECT_FALSE(answerOf(scripted, request("point")).ok) << "an answer for another dialog cancels it";
    EXPECT_FALSE(answerOf(scripted, request("project")).ok) << "the script is used up";
    unsetenv("KIVO_MIDDLEWARE_DIALOGS");
}

// A dialog its user leaves open ends unanswered as the server ends (its
// loop is told to quit); the script goes on with the next line.
TEST(DialogHost, ADialogLeftOpenEndsUnansweredWithTheServer) {
    const auto script = platform::places::homeDir() / "open-dialogs.txt";
    std::error_code ec;
    platform::files::writeFileAtomic(script, "plc open\nplc ok name=P1 after=50\n", ec);
    setenv("KIVO_MIDDLEWARE_DIALOGS", script.c_str(), 1);
    DialogHost host;
    auto& queue = platform::queue::MessageQueue::current();
    queue.postQuit(0);
    EXPECT_FALSE(answerOf(host, request("plc")).ok);
    EXPECT_FALSE(queue.pumpPending()) << "the loop sees the quit too";
    const auto a = answerOf(host, request("plc"));
    EXPECT_TRUE(a.ok) << "answered once its user is done";
    EXPECT_EQ(a.fields.count("after"), 0u);
    unsetenv("KIVO_MIDDLEWARE_DIALOGS");
}

// Whether process `pid` ignores or catches SIGTERM (`field`: "SigIgn" or "SigCgt").
bool termIn(pid_t pid, const std::string& field) {
    const auto status = platform::files::readFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status ? status->find(field + ":\t") : std::string::npos;
    return at != std::string::npos &&
           std::stoull(status->substr(at + field.size() + 2, 16), nullptr, 16) & (1ull << (SIGTERM - 1));
}

namespace {

// How the system gives process descriptors: as it does, none (a kernel
// before 5.3, a strict sandbox), or descriptors that take no signals.
struct Descriptors {
    const char* what;
    int openError;
    int signalError;
};
constexpr Descriptors kDescriptors[] = {
    {"as the system has them", 0, 0}, {"none", ENOSYS, ENOSYS}, {"taking no signals", 0, EPERM}};

}  // namespace

// A dialog closed unanswered: its program is asked to end, and killed when
// it does not listen (deaf to the request, or stopped while it takes it
// itself), so that the close is done within moments whatever the program
// does, with or without process descriptors; the dialog program's files go
// with it, and it is left no zombie.
TEST(DialogHost, AClosedDialogProgramEndsWithinMomentsEvenWhenItDoesNotListen) {
    // A client drawn offscreen: the program waits there for a user who never comes.
    const Program client({{"DISPLAY", ":97"}, {"QT_QPA_PLATFORM", "offscreen"}},
                         {"WAYLAND_DISPLAY", "KIVO_NO_REAL_MODALS"});
    const auto display = ClientDisplay::of(client.pid);
    ASSERT_TRUE(display);
    unsetenv("KIVO_NO_REAL_MODALS");  // the dialog program's modal loop waits for a user
    enum class Closing { Listens, Deaf, Stopped };
    const auto shell = [](const char* script) {
        return middleware::OpenDialog::start({"/bin/sh", {"-c", script}, {}, {}});
    };
    // The dialog program is built only with Qt.
    const bool shown = std::filesystem::exists(platform::places::installDir() / "kivo-middleware-config");
    for (const Descriptors& d : kDescriptors)
        for (const Closing closing : {Closing::Listens, Closing::Deaf, Closing::Stopped}) {
            SCOPED_TRACE(std::string(d.what) + ", closing " + std::to_string(static_cast<int>(closing)));
            if (closing == Closing::Listens && !shown) continue;
            const process::detail::RefusedDescriptors refused(d.openError, d.signalError);
            const auto dialog =
                closing == Closing::Listens ? middleware::OpenDialog::show(request("plc"), *display)
                : closing == Closing::Deaf  ? shell("trap '' TERM; exec sleep 60")
                                            : shell("trap 'exit 0' TERM; while :; do sleep 0.05; done");
            ASSERT_TRUE(dialog);
            const pid_t pid = dialog->pid();
            EXPECT_EQ(dialogFiles(), closing == Closing::Listens ? 2 : 0);
            bool ended = false;
            dialog->onEnded([&ended] { ended = true; });
            if (closing == Closing::Listens) {
                EXPECT_FALSE(kivo::testing::pumpUntil([&] { return ended; }, std::chrono::milliseconds(300)))
                    << "open until its user closes it";
            } else {
                ASSERT_TRUE(kivo::testing::pumpUntil(
                    [&] { return termIn(pid, closing == Closing::Deaf ? "SigIgn" : "SigCgt"); }));
            }
            if (closing == Closing::Stopped) {
                ASSERT_EQ(::kill(pid, SIGSTOP), 0);
            }
            const auto closed = std::chrono::steady_clock::now();
            dialog->close();
            // With room for a loaded machine: one never killed would run a minute.
            constexpr auto kRoom = std::chrono::seconds(15);
            ASSERT_TRUE(kivo::testing::pumpUntil([&] { return ended; }, std::chrono::seconds(30)));
            EXPECT_LT(std::chrono::steady_clock::now() - closed,
                      middleware::OpenDialog::kCloseTime + middleware::OpenDialog::kKillTime + kRoom);
            EXPECT_TRUE(process::testing::reapedAlready(pid)) << "no zombie";
            EXPECT_EQ(process::exitCode(pid), 128 + (closing == Closing::Listens ? SIGTERM : SIGKILL));
            EXPECT_FALSE(dialog->answer().ok);
            EXPECT_EQ(dialogFiles(), 0);
        }
    setenv("KIVO_NO_REAL_MODALS", "1", 1);
}

// A dialog program that ends by itself ends its dialog, with or without
// process descriptors, and is left no zombie, also when it has ended before
// the thread that started it first looks at its queue (each case runs on a
// thread of its own, which has no queue yet); one that cannot be started
// is said in the server's log.
TEST(DialogHost, ADialogProgramsEndIsSeenAndOneThatCannotStartIsLogged) {
    for (const Descriptors& d : kDescriptors)
        std::thread([&d] {
            SCOPED_TRACE(d.what);
            const process::detail::RefusedDescriptors refused(d.openError, d.signalError);
            const auto dialog = middleware::OpenDialog::start({"/bin/sh", {"-c", "exit 7"}, {}, {}});
            ASSERT_TRUE(dialog);
            bool ended = false;
            dialog->onEnded([&ended] { ended = true; });
            EXPECT_TRUE(process::testing::reapedAlready(dialog->pid())) << "no zombie";
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its end is told meanwhile
            ASSERT_TRUE(kivo::testing::pumpUntil([&] { return ended; }));
            EXPECT_EQ(process::exitCode(dialog->pid()), 7);
        }).join();

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(middleware::OpenDialog::start({"/nonexistent/kivo-middleware-config", {}, {}, {}}));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("kivo-middleware: the dialog program /nonexistent/kivo-middleware-config cannot be "
                        "started: "),
              std::string::npos)
        << said;
}

TEST(DialogHost, RequestsAndAnswersCrossAsTextWhateverTheirValuesHold) {
    middleware::DialogRequest r = request("project");
    r.mode = 4;
    r.fields = 0x30000;
    r.config = "[DEV]DEV:MX7G-H;COMMENT:a%b";
    r.comment = "two\nlines\tand a tab";
    r.items.push_back({1, "!00001", "PLC1", "[DEV]DEV:RV50;", "=%"});
    r.owner = 0x2a00007;
    const middleware::DialogRequest back = middleware::parseRequest(middleware::formatRequest(r));
    EXPECT_EQ(back.dialog, "project");
    EXPECT_EQ(back.mode, 4u);
    EXPECT_EQ(back.fields, 0x30000u);
    EXPECT_EQ(back.config, r.config);
    EXPECT_EQ(back.comment, r.comment);
    EXPECT_EQ(back.owner, r.owner);
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].name, "PLC1");
    EXPECT_EQ(back.items[0].comment, "=%");

    middleware::DialogAnswer a;
    a.ok = true;
    a.fields["name"] = "New";
    a.changes.push_back({"delete", back.items[0]});
    const middleware::DialogAnswer answer = middleware::parseAnswerFile(middleware::formatAnswer(a));
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.fields.at("name"), "New");
    ASSERT_EQ(answer.changes.size(), 1u);
    EXPECT_EQ(answer.changes[0].action, "delete");
    EXPECT_EQ(answer.changes[0].item.key, "!00001");
}

// The server keeps the environment of whichever program started it (here:
// drawn offscreen, without a display); a dialog goes to its client's.
TEST(DialogHost, DialogProgramTakesTheDisplayOfTheClientNotTheServers) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("WAYLAND_DISPLAY", "server-wayland", 1);
    unsetenv("DISPLAY");
    ASSERT_TRUE(ClientDisplay::of(0));
    EXPECT_FALSE(ClientDisplay::of(0)->canShow());

    const Program client({{"DISPLAY", ":7"}, {"XAUTHORITY", "/home/user/.Xauthority"}},
                         {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "KIVO_NO_REAL_MODALS"});
    ASSERT_GT(client.pid, 0);
    const auto display = ClientDisplay::of(client.pid);
    ASSERT_TRUE(display);
    EXPECT_TRUE(display->canShow());

    process::Command command{"/bin/sleep", {"60"}, {}, {}};
    display->applyTo(command);
    Program dialog(command.environment, command.removed);
    ASSERT_GT(dialog.pid, 0);
    EXPECT_TRUE(dialog.has("DISPLAY=:7"));
    EXPECT_TRUE(dialog.has("XAUTHORITY=/home/user/.Xauthority"));
    EXPECT_FALSE(dialog.hasVariable("QT_QPA_PLATFORM")) << "the server's offscreen platform";
    EXPECT_FALSE(dialog.hasVariable("WAYLAND_DISPLAY")) << "the server's display";
    unsetenv("WAYLAND_DISPLAY");
}

TEST(DialogHost, ClientsWithoutAScreenOrInATestRunGetNoDialog) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> set;
        bool shows;
    };
    for (const Case& c : {Case{{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
                          Case{{{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "xcb"}}, true},
                          Case{{{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}, false},
                          Case{{{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "minimal"}}, false},
                          Case{{{"DISPLAY", ":0"}, {"KIVO_NO_REAL_MODALS", "1"}}, false}, Case{{}, false}}) {
        std::vector<std::string> removed;
        for (const std::string& name : kDisplay)
            if (std::none_of(c.set.begin(), c.set.end(), [&](const auto& s) { return s.first == name; }))
                removed.push_back(name);
        const Program client(c.set, removed);
        const auto display = ClientDisplay::of(client.pid);
        ASSERT_TRUE(display);
        EXPECT_EQ(display->canShow(), c.shows) << (c.set.empty() ? "nothing set" : c.set.back().second);
    }
    EXPECT_FALSE(ClientDisplay::of(999999999)) << "no such process";
}
