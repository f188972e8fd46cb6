#include "tools/PumpingWait.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include "platform/ipc/Event.h"

bool CPumpingWait::Wait(platform::ipc::Event& event, framework::Clock::Ms bound) {
    using platform::ipc::WaitResult;
    if (event.tryWait() == WaitResult::Signalled) return true;
    QEventLoop loop;
    bool set = false;
    // The descriptor is readable whenever the event may be set; tryWait
    // tells whether it is (and claims it).
    QSocketNotifier ready(event.pollFd(), QSocketNotifier::Read);
    QObject::connect(&ready, &QSocketNotifier::activated, &loop, [&] {
        if (event.tryWait() != WaitResult::Signalled) return;
        set = true;
        loop.quit();
    });
    const framework::Clock::TimerId timer = framework::Clock::start(bound, false, [&loop] { loop.quit(); });
    m_pLoop = &loop;
    loop.exec();
    m_pLoop = nullptr;
    framework::Clock::stop(timer);
    return set;
}

void CPumpingWait::Abort() {
    if (m_pLoop) m_pLoop->quit();
}
