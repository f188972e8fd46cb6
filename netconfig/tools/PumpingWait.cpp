#include "tools/PumpingWait.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <algorithm>
#include <limits>

#include "common/config/ConfigString.h"
#include "framework/queue/ModalWait.h"
#include "platform/ipc/Event.h"

namespace {

constexpr int kDefaultTimeoutMs = 2000;
constexpr int kReplyMarginMs = 2000;

}  // namespace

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
    const framework::ModalWait modal(framework::ModalWait::Kind::Pumping);
    loop.exec();
    m_pLoop = nullptr;
    framework::Clock::stop(timer);
    return set;
}

void CPumpingWait::Abort() {
    if (m_pLoop) m_pLoop->quit();
}

framework::Clock::Ms CPumpingWait::ReplyBound(const std::string& config) {
    const int timeout = rly::GetConfigEntryInt(config.c_str(), "NET", "TMO");
    // The largest time-out leaves room for the margin: the sum stays an int,
    // as the timers take it.
    constexpr int kLongest = std::numeric_limits<int>::max() - kReplyMarginMs;
    return framework::Clock::Ms((timeout > 0 ? std::min(timeout, kLongest) : kDefaultTimeoutMs) +
                                kReplyMarginMs);
}
