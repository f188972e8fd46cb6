#include "framework/modal/ModalRun.h"

#include <QDialog>
#include <QPointer>
#include <utility>
#include <vector>

#include "framework/queue/ModalWait.h"

namespace framework {
namespace {

// The running modals, the innermost last, and what waits for all of them.
std::vector<QPointer<QDialog>> g_running;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> g_afterAll;

// Keeps the dialog among the running ones while its loop runs, an
// exception's way out included; the last one to end hands on what waited.
class Running {
public:
    explicit Running(QDialog& dialog) { g_running.emplace_back(&dialog); }
    ~Running() {
        g_running.pop_back();
        if (!g_running.empty()) return;
        for (auto& [receiver, call] : std::exchange(g_afterAll, {}))
            if (receiver) postCall(receiver, std::move(call));
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

}  // namespace

int ModalRun::Exec(QDialog& dialog) {
    const Running running(dialog);
    return dialog.exec();
}

bool ModalRun::Any() {
    return !g_running.empty();
}

void ModalRun::CancelAll() {
    // Closing one may run the program's code (its Cancel), which may show
    // or end modals: the list is taken as it stands now.
    const std::vector<QPointer<QDialog>> running = g_running;
    for (auto it = running.rbegin(); it != running.rend(); ++it)
        if (*it && !(*it)->close()) return;
}

void ModalRun::AfterAll(QObject* receiver, std::function<void()> call) {
    if (Any())
        g_afterAll.emplace_back(receiver, std::move(call));
    else
        postCall(receiver, std::move(call));
}

}  // namespace framework
