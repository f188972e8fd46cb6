#include "framework/queue/LoopWait.h"

#include <poll.h>

#include <QEvent>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QWidget>
#include <utility>

#include "framework/queue/ModalWait.h"
#include "platform/ipc/Event.h"

namespace framework {
namespace {

bool readable(int fd) {
    pollfd polled{fd, POLLIN, 0};
    return ::poll(&polled, 1, 0) > 0 && (polled.revents & (POLLIN | POLLHUP | POLLERR));
}

// Calls `gone` when the served window is hidden by the program (its end)
// or destroyed; the window system's hide (a minimised window) is no end.
class ServedWatch : public QObject {
public:
    ServedWatch(QWidget* served, std::function<void()> gone) : m_served(served), m_gone(std::move(gone)) {
        if (!m_served) return;
        m_served->installEventFilter(this);
        connect(m_served, &QObject::destroyed, this, [this] { m_gone(); });
    }
    ~ServedWatch() override {
        if (m_served) m_served->removeEventFilter(this);
    }
    ServedWatch(const ServedWatch&) = delete;
    ServedWatch& operator=(const ServedWatch&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous()) m_gone();
        return false;
    }

private:
    QPointer<QWidget> m_served;
    std::function<void()> m_gone;
};

}  // namespace

// The state of a wait in progress; undone on every way out, an exception's
// included.
struct LoopWait::Run {
    explicit Run(LoopWait& wait) : owner(wait) {
        owner.m_pRun = this;
        Runs().push_back(this);
    }
    ~Run() {
        if (timer) Clock::stop(timer);
        Runs().pop_back();
        owner.m_pRun = nullptr;
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The first end stands: a reply taken and a bound that passed in the
    // same round of the loop is a reply, not a time-out.
    void finish(End how) {
        if (over) return;
        over = true;
        end = how;
        loop.exit();
    }

    LoopWait& owner;
    QEventLoop loop;
    End end = End::Ended;
    bool over = false;
    std::exception_ptr failure;
    Clock::TimerId timer = 0;
};

LoopWait::LoopWait(QWidget* served) : m_served(served) {}

LoopWait::~LoopWait() = default;

LoopWait::End LoopWait::wait(int fd, std::optional<Clock::Ms> bound, const std::function<bool()>& claim) {
    const auto taken = [&claim] { return !claim || claim(); };
    if (readable(fd) && taken()) return End::Ready;
    Run run(*this);
    QSocketNotifier ready(fd, QSocketNotifier::Read);
    // Once the wait has ended nothing more is taken: it stays for the caller.
    QObject::connect(&ready, &QSocketNotifier::activated, &run.loop, [&] {
        if (!run.over && taken()) run.finish(End::Ready);
    });
    if (bound) run.timer = Clock::start(*bound, false, [&run] { run.finish(End::TimedOut); });
    const auto ended = [&run] { run.finish(End::Ended); };
    const ServedWatch watch(m_served, ended);
    const ModalWait modal(m_served, m_served ? std::function<void()>(ended) : nullptr);
    run.loop.exec();
    if (run.failure) std::rethrow_exception(run.failure);
    return run.end;
}

LoopWait::End LoopWait::wait(platform::ipc::Event& event, std::optional<Clock::Ms> bound) {
    // The descriptor is readable whenever the event may be set; tryWait
    // tells whether it is (and claims it).
    return wait(event.pollFd(), bound,
                [&event] { return event.tryWait() == platform::ipc::WaitResult::Signalled; });
}

void LoopWait::end() {
    if (m_pRun) m_pRun->finish(End::Ended);
}

bool LoopWait::throwFromInnermost(std::exception_ptr failure) {
    if (Runs().empty()) return false;
    Run& innermost = *Runs().back();
    if (!innermost.failure) innermost.failure = std::move(failure);
    innermost.finish(End::Ended);
    return true;
}

std::vector<LoopWait::Run*>& LoopWait::Runs() {
    thread_local std::vector<Run*> runs;  // innermost last
    return runs;
}

}  // namespace framework
