#pragma once

// QF-Net run as the program runs, with real modals, and asked to close
// (SIGTERM) while they are up. A modal still open after ten seconds is
// closed, so that a close that never comes fails the test instead of
// hanging it. The close's own question about the changed project is
// answered No by a script made once the close reaches the main window:
// the modals the close ends before that are real ones.

#include <signal.h>

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "framework/modal/ModalScript.h"
#include "testing/RealModals.h"

class RealClose : public QObject {
public:
    explicit RealClose(QWidget& mainWindow) { mainWindow.installEventFilter(this); }
    RealClose(const RealClose&) = delete;
    RealClose& operator=(const RealClose&) = delete;

    // SIGTERM, once `ready` says so; asked each millisecond from the loops
    // that run meanwhile.
    void RaiseWhen(std::function<bool()> ready) {
        m_ready = std::move(ready);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (!m_ready()) return;
            m_poll.stop();
            ::raise(SIGTERM);
        });
        m_poll.start(1);
    }
    // Whether the program's close ended the modals, not the guard.
    bool Guarded() const { return m_real.Guarded(); }
    // What the close showed once it reached the main window; none when it
    // never came.
    const std::optional<framework::ModalScript>& Closing() const { return m_closing; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && !m_closing) m_closing.emplace().answerMessageBox(IDNO);
        return false;
    }

private:
    kivo::testing::RealModals m_real;
    QTimer m_poll;
    std::function<bool()> m_ready;
    std::optional<framework::ModalScript> m_closing;
};
