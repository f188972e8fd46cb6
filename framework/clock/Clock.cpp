#include "framework/clock/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace framework {
namespace {

using Ms = Clock::Ms;
using SteadyClock = std::chrono::steady_clock;

struct Timer {
    Clock::TimerId id = 0;
    Ms due{0};
    Ms interval{0};
    bool repeat = false;
    // Shared so that a handler that stops its own timer does not destroy the
    // function while it runs.
    std::shared_ptr<std::function<void()>> fire;
};

// Everything is touched on the GUI thread only, so nothing here is locked.
struct State {
    std::vector<Timer> timers;  // in start order, which breaks ties of due time
    Clock::TimerId nextId = 1;
    bool manual = false;
    Ms manualNow{0};
    SteadyClock::time_point origin = SteadyClock::now();
    Ms realOffset{0};       // keeps now() monotonic after a manual stretch
    QPointer<QTimer> wake;  // real clock: single-shot, set to the earliest due time
};

State& state() {
    static State s;
    return s;
}

void checkThread() {
    Q_ASSERT_X(
        !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
        "framework::Clock", "used off the GUI thread");
}

Ms realNow() {
    State& s = state();
    return std::chrono::duration_cast<Ms>(SteadyClock::now() - s.origin) + s.realOffset;
}

Timer* earliest() {
    auto& timers = state().timers;
    auto it = std::min_element(timers.begin(), timers.end(),
                               [](const Timer& a, const Timer& b) { return a.due < b.due; });
    return it == timers.end() ? nullptr : &*it;
}

void fireDue();

QTimer* wakeTimer() {
    State& s = state();
    if (!s.wake) {
        s.wake = new QTimer(QCoreApplication::instance());
        s.wake->setSingleShot(true);
        s.wake->setTimerType(Qt::PreciseTimer);
        QObject::connect(s.wake, &QTimer::timeout, [] { fireDue(); });
    }
    return s.wake;
}

// Real clock: one Qt timer stands for the earliest of ours.
void schedule() {
    State& s = state();
    if (s.manual || !QCoreApplication::instance()) {
        if (s.wake) s.wake->stop();
        return;
    }
    const Timer* next = earliest();
    if (!next) {
        if (s.wake) s.wake->stop();
        return;
    }
    wakeTimer()->start(std::max<Ms>(next->due - realNow(), Ms(0)));
}

// Takes the earliest timer due by `limit`, re-arms or removes it, and returns
// its handler; null when none is due. Re-arming before the handler runs keeps
// the schedule right while the handler runs a nested loop or stops timers.
std::shared_ptr<std::function<void()>> takeDue(Ms limit) {
    State& s = state();
    Timer* timer = earliest();
    if (!timer || timer->due > limit) return nullptr;
    if (s.manual) s.manualNow = std::max(s.manualNow, timer->due);
    const Ms current = Clock::now();
    auto fire = timer->fire;
    if (timer->repeat) {
        const Ms next = timer->due + timer->interval;
        timer->due = next > current ? next : current + timer->interval;
    } else {
        s.timers.erase(s.timers.begin() + (timer - s.timers.data()));
    }
    schedule();
    return fire;
}

// Real clock: fires what is due now. A timer re-armed here is due later than
// `limit`, so a handler slower than its period cannot starve the event loop.
void fireDue() {
    const Ms limit = Clock::now();
    while (auto fire = takeDue(limit)) (*fire)();
}

}  // namespace

Ms Clock::now() {
    const State& s = state();
    return s.manual ? s.manualNow : realNow();
}

Clock::TimerId Clock::start(Ms interval, bool repeat, std::function<void()> fire) {
    checkThread();
    State& s = state();
    interval = std::max(interval, Ms(1));
    const TimerId id = s.nextId++;
    s.timers.push_back(
        {id, now() + interval, interval, repeat, std::make_shared<std::function<void()>>(std::move(fire))});
    schedule();
    return id;
}

void Clock::stop(TimerId timer) {
    checkThread();
    auto& timers = state().timers;
    auto it = std::find_if(timers.begin(), timers.end(), [timer](const Timer& t) { return t.id == timer; });
    if (it == timers.end()) return;
    timers.erase(it);
    schedule();
}

void Clock::sleep(Ms duration) {
    checkThread();
    State& s = state();
    if (s.manual)
        s.manualNow += std::max(duration, Ms(0));
    else
        std::this_thread::sleep_for(duration);
}

void Clock::setManual(bool manual) {
    checkThread();
    State& s = state();
    if (manual == s.manual) return;
    if (manual) {
        s.manualNow = realNow();
    } else {
        s.realOffset += s.manualNow - realNow();
    }
    s.manual = manual;
    schedule();
}

bool Clock::isManual() {
    return state().manual;
}

void Clock::advance(Ms duration) {
    checkThread();
    State& s = state();
    Q_ASSERT_X(s.manual, "framework::Clock::advance", "the clock is not manual");
    const Ms target = s.manualNow + std::max(duration, Ms(0));
    while (auto fire = takeDue(target)) (*fire)();
    s.manualNow = std::max(s.manualNow, target);
}

}  // namespace framework
