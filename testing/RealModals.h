#pragma once

// A test that runs the program's real modal windows, as a user meets them,
// rather than a ModalScript: while it lives, modals run their own loops
// (the tests' KIVO_NO_REAL_MODALS is lifted), and a guard acts once a bound
// has passed, so that a close that never comes fails the test instead of
// hanging it: by default it closes whatever modal is still open.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <utility>

namespace kivo::testing {

class RealModals {
public:
    explicit RealModals(std::chrono::milliseconds bound = std::chrono::seconds(10),
                        std::function<void()> guard = CloseModals) {
        qunsetenv("KIVO_NO_REAL_MODALS");
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, std::move(guard));
        m_guard.start(bound);
    }
    ~RealModals() { qputenv("KIVO_NO_REAL_MODALS", "1"); }
    RealModals(const RealModals&) = delete;
    RealModals& operator=(const RealModals&) = delete;

    // Whether the guard has not had to act.
    bool Guarded() const { return m_guard.isActive(); }

    static void CloseModals() {
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }

private:
    QTimer m_guard;
};

}  // namespace kivo::testing
