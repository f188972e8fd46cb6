#include "frame/WaitSet.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/process/Forked.h"

namespace {

// The calling thread's free sets; they go with the thread. Those the thread
// that forked had in its parent go in a forked child (its copies of their
// descriptors), as they would wake and time the parent's waits.
std::vector<std::unique_ptr<CWaitSet>>& FreeSets() {
    thread_local std::vector<std::unique_ptr<CWaitSet>> sets;
    thread_local uint64_t generation = 0;
    if (generation != platform::process::forkGeneration()) {
        sets.clear();
        generation = platform::process::forkGeneration();
    }
    return sets;
}

}  // namespace

CWaitSet::Lease::Lease() {
    auto& sets = FreeSets();
    if (sets.empty()) {
        m_pSet = std::make_unique<CWaitSet>();
    } else {
        m_pSet = std::move(sets.back());
        sets.pop_back();
    }
}

CWaitSet::Lease::~Lease() {
    m_pSet->Clear();
    if (m_pSet->IsValid()) FreeSets().push_back(std::move(m_pSet));
}

void CWaitSet::ReleaseFree() {
    FreeSets().clear();
}

CWaitSet::CWaitSet() {
    m_event.create(platform::ipc::Event::Reset::Auto, false);
    m_nTimer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    m_nEither = ::epoll_create1(EPOLL_CLOEXEC);
    if (!m_event.isOpen() || m_nTimer < 0 || m_nEither < 0 || !Add(m_event.pollFd()) || !Add(m_nTimer)) {
        if (m_nEither >= 0) ::close(m_nEither);
        m_nEither = -1;
    }
}

CWaitSet::~CWaitSet() {
    if (m_nTimer >= 0) ::close(m_nTimer);
    if (m_nEither >= 0) ::close(m_nEither);
}

bool CWaitSet::IsValid() const {
    return m_nEither >= 0;
}

// The signal is stored before the sleeper is looked for, and the wait marks
// itself armed before it looks for a signal: one of the two sees the other,
// so a signal is never missed and never costs a system call before the wait
// sleeps.
void CWaitSet::Signal() {
    m_bSignalled.store(true);
    if (m_bArmed.load()) m_event.set();
}

bool CWaitSet::TakeSignal() {
    return m_bSignalled.exchange(false);
}

bool CWaitSet::Arm(std::chrono::milliseconds limit) {
    m_bArmed.store(true);
    itimerspec due{};
    const auto ms = std::max<int64_t>(limit.count(), 1);
    due.it_value.tv_sec = ms / 1000;
    due.it_value.tv_nsec = (ms % 1000) * 1000000;
    return IsValid() && ::timerfd_settime(m_nTimer, 0, &due, nullptr) == 0;
}

void CWaitSet::Settle() {
    m_event.tryWait();
}

bool CWaitSet::Passed() const {
    uint64_t expirations = 0;
    return ::read(m_nTimer, &expirations, sizeof expirations) == static_cast<ssize_t>(sizeof expirations);
}

void CWaitSet::Clear() {
    // A wait that slept may have a wake-up left; one that ended otherwise (its
    // limit, a quit) a signal that came too late for it.
    if (m_bArmed.exchange(false)) m_event.reset();
    m_bSignalled.store(false);
}

bool CWaitSet::Add(int fd) const {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = fd;
    return ::epoll_ctl(m_nEither, EPOLL_CTL_ADD, fd, &e) == 0;
}
