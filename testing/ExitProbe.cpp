// The probe inside a program (see ExitProbe.h): it starts with the Qt
// application and looks at the program on the ticks of a clock whose
// notifier runs in every loop of the program, its waits on other programs'
// dialogs included (where timers wait), as the window system's does.

#include <sys/timerfd.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

#include "framework/app/WinApp.h"
#include "framework/frame/FrameWnd.h"
#include "framework/queue/ModalWait.h"
#include "framework/window/Wnd.h"
#include "testing/ExitProbe.h"

namespace {

constexpr long kTickNs = 50'000'000;
constexpr qint64 kLimitMs = 30000;
constexpr int kExitCodeOfQt = 1;
constexpr int kExitCodeNotThere = 3;

bool ModalRuns() {
    return QApplication::activeModalWidget() || framework::ModalWait::Active();
}

QWidget* ShownMainWindow() {
    CWnd* main = AfxGetMainWnd();
    QWidget* window = main ? main->GetWidget() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

// The command as its menu item, or its button, would run it.
void RunCommand(UINT nID) {
    CWnd* main = AfxGetMainWnd();
    if (auto* frame = dynamic_cast<CFrameWnd*>(main)) {
        frame->UpdateCmdUI();
        frame->OnCommand(nID);
    } else if (auto* button = qobject_cast<QAbstractButton*>(main ? main->GetDlgItem(int(nID)) : nullptr)) {
        button->click();
    }
}

// The program as the probe sees it on each tick of its clock.
class Probe {
public:
    explicit Probe(const QString& when) : m_when(when) {
        QStringList steps = when.split(',');
        m_goal = steps.takeLast() == "modal" ? Goal::Modal : Goal::Idle;
        for (const QString& step : steps) m_commands.push_back(step.toUInt());
        m_since.start();
    }

    void Tick() {
        if (m_since.elapsed() > kLimitMs) GiveUp();
        if (m_bCommandPosted) return;
        if (ModalRuns()) {
            if (m_goal == Goal::Modal && m_commands.empty()) EndAsQtDoes();
            // What shows before the goal is answered as its user's OK would.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                dialog && ShownMainWindow())
                dialog->accept();
            return;
        }
        if (!ShownMainWindow()) return;
        if (!m_commands.empty()) return PostCommand();
        if (m_goal == Goal::Idle) EndAsQtDoes();
    }

private:
    enum class Goal { Idle, Modal };

    // From the loop, as a menu's command runs: its modal loop runs inside
    // the call, and the probe's clock inside that loop.
    void PostCommand() {
        m_bCommandPosted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [this, nID = m_commands.front()] {
            m_commands.pop_front();
            m_bCommandPosted = false;
            RunCommand(nID);
        });
    }

    [[noreturn]] void EndAsQtDoes() const {
        std::fprintf(stderr, "exit probe: ends at \"%s\" (%s)\n", qPrintable(m_when), qPrintable(Seen()));
        std::exit(kExitCodeOfQt);
    }

    [[noreturn]] void GiveUp() const {
        std::fprintf(stderr, "exit probe: the program did not come to \"%s\" (%s)\n", qPrintable(m_when),
                     qPrintable(Seen()));
        std::exit(kExitCodeNotThere);
    }

    // What shows, for the test's log.
    static QString Seen() {
        const QWidget* main = ShownMainWindow();
        const QWidget* modal = QApplication::activeModalWidget();
        return (main ? "the main window \"" + main->windowTitle() + '"' : "no main window") +
               (modal ? ", the modal \"" + modal->windowTitle() + '"' : "") +
               (framework::ModalWait::Active() ? ", a wait on another program's dialog" : "");
    }

    QString m_when;
    Goal m_goal;
    std::deque<UINT> m_commands;  // still to run
    bool m_bCommandPosted = false;
    QElapsedTimer m_since;
};

void StartProbe() {
    const QString when = qEnvironmentVariable(kivo::testing::kExitProbeVariable);
    if (when.isEmpty()) return;
    const int clock = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    const itimerspec ticks = {{0, kTickNs}, {0, kTickNs}};
    if (clock < 0 || ::timerfd_settime(clock, 0, &ticks, nullptr) != 0) std::exit(kExitCodeNotThere);
    auto* tick = new QSocketNotifier(clock, QSocketNotifier::Read, QCoreApplication::instance());
    framework::ModalWait::LetThrough(*tick);
    QObject::connect(tick, &QSocketNotifier::activated, [clock, probe = std::make_shared<Probe>(when)] {
        uint64_t expired = 0;
        [[maybe_unused]] const ssize_t n = ::read(clock, &expired, sizeof expired);
        probe->Tick();
    });
}

// From the first loop: the application's event dispatcher, which the
// clock's notifier needs, is not there yet while the application is made.
void InstallProbe() {
    QTimer::singleShot(0, StartProbe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
