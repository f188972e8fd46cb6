#pragma once

// Runs Qt's event loop until a condition holds, for benchmarks that drive a
// program's windows: bounded by a guard time, and never spinning.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

namespace kivo::bench {

// Whether `done` held before `guard` had passed.
template <typename Done>
bool RunUntil(Done done, std::chrono::steady_clock::duration guard) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + guard;
    // An idle program may not wake by itself: this wakes it at the end.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        const auto left = end - Clock::now();
        if (left <= Clock::duration::zero()) return false;
        wake.start(std::chrono::ceil<std::chrono::milliseconds>(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace kivo::bench
