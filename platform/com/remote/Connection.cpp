#include "platform/com/remote/Connection.h"

#include <poll.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/com/remote/InterfaceRegistry.h"
#include "platform/com/remote/LaterAnswer.h"
#include "platform/com/remote/Proxy.h"
#include "platform/process/Process.h"
#include "platform/process/ProcessEnd.h"

namespace platform::com::remote {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr uint32_t kMaxGreeting = 64;
// Far more than any call of the interfaces carries (parameter blocks of
// 64 KiB, texts of a few thousand characters, lists of points), and little
// enough that a peer cannot make us hold much: a larger frame breaks the link.
constexpr uint32_t kMaxFrame = 16u << 20;
// What one round of reading takes in before it handles the frames it has.
constexpr std::size_t kReadRound = 1u << 20;
// What a peer that does not read may leave waiting to be written to it.
constexpr std::size_t kMaxBacklog = 8u << 20;
// What a client may leave waiting for a server that lives but takes nothing
// for a while: a request or two as large as any.
constexpr std::size_t kMaxQueued = 2 * kMaxFrame;

enum class RefTag : uint8_t { Null = 0, Sender = 1, Receiver = 2 };

// How long a caller looks for its answer before it sleeps. An answer comes
// within a few microseconds when the peer has a processor to itself, and
// within a turn of another program when two callers share one (the
// scheduler packs them so): a look that covers that turn spares both callers
// a sleep and the peer waking them, where a shorter one would miss, give up
// looking, and leave every call to pay for the wake-up.
constexpr std::chrono::microseconds kYield{150};

// How long a caller waits for its answer before its windows paint while it
// waits: an answer that takes longer comes from a peer that is busy, or
// from one that is stopped or stuck, which the caller only finds out after
// a ping interval or two.
constexpr milliseconds kPaintAfter{100};

milliseconds pingIntervalFor(milliseconds silence) {
    return std::clamp(silence / 4, milliseconds(20), milliseconds(1000));
}

thread_local PostDone* innermostPostDone = nullptr;
thread_local uint64_t callingPeer = 0;
thread_local Connection* callingPeerLink = nullptr;
thread_local pid_t callingPeerProcess = 0;
thread_local uint64_t callingPeerWindow = 0;
thread_local uint64_t callingPeerCall = 0;
thread_local uint64_t ownCallerWindow = 0;
thread_local CallCancel* ownCancel = nullptr;
// The calling thread waits for the answer to a request of its own (a
// client's caller paints while it waits, for its answer or to write).
thread_local bool awaitingAnswer = false;
thread_local bool handingOverToAnyThread = false;
std::atomic<uint64_t> nextLinkId{1};

// The apartment of an object that may be called on any thread
// (HandOverToAnyThread): its calls run on the thread that reads them.
constexpr queue::ThreadId kAnyThread = ~queue::ThreadId{0};

// References that the process's links hold for their peers (heldForPeers()).
std::atomic<std::size_t> heldForPeerCount{0};

// The link's reference to an object that its peer has let go of, on its
// way to the thread that lets it go: counted out of heldForPeers() as it
// goes, wherever that is.
class PeerHold {
public:
    explicit PeerHold(ComPtr<IUnknown> object) : object_(std::move(object)) {}
    ~PeerHold() {
        if (!object_) return;
        object_.reset();
        heldForPeerCount.fetch_sub(1, std::memory_order_acq_rel);
    }
    PeerHold(PeerHold&& other) noexcept = default;
    PeerHold& operator=(PeerHold&&) = delete;
    PeerHold(const PeerHold&) = delete;
    PeerHold& operator=(const PeerHold&) = delete;

private:
    ComPtr<IUnknown> object_;
};

// Marks the calling thread as waiting for its answer while it lasts.
class AwaitingAnswer {
public:
    AwaitingAnswer() : outer_(std::exchange(awaitingAnswer, true)) {}
    ~AwaitingAnswer() { awaitingAnswer = outer_; }
    AwaitingAnswer(const AwaitingAnswer&) = delete;
    AwaitingAnswer& operator=(const AwaitingAnswer&) = delete;

private:
    bool outer_;
};

// Marks the calls the thread runs meanwhile as the peer's of `link` (whose
// id is `id`), whose process is `process`, made with the peer's `window`;
// `call` is the id of a call the peer waits for (0: it does not).
class CallFrom {
public:
    CallFrom(Connection& link, uint64_t id, pid_t process, uint64_t window = 0, uint64_t call = 0)
        : outer_(std::exchange(callingPeer, id)),
          outerLink_(std::exchange(callingPeerLink, &link)),
          outerProcess_(std::exchange(callingPeerProcess, process)),
          outerWindow_(std::exchange(callingPeerWindow, window)),
          outerCall_(std::exchange(callingPeerCall, call)) {}
    ~CallFrom() {
        callingPeer = outer_;
        callingPeerLink = outerLink_;
        callingPeerProcess = outerProcess_;
        callingPeerWindow = outerWindow_;
        callingPeerCall = outerCall_;
    }
    CallFrom(const CallFrom&) = delete;
    CallFrom& operator=(const CallFrom&) = delete;

private:
    uint64_t outer_;
    Connection* outerLink_;
    pid_t outerProcess_;
    uint64_t outerWindow_;
    uint64_t outerCall_;
};

// Whether the calling thread may run on more than one processor.
bool mayRunBeside() {
    thread_local const bool more = [] {
        cpu_set_t set;
        return ::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
    }();
    return more;
}

// Whether the calling thread looks for a quick answer before it sleeps.
// That pays while answers come within the look; when they do not (the peer
// is busy with others, or the machine is, and the look takes the processor
// the peer needs), the thread sleeps at once for a while before it tries
// again.
class QuickLook {
public:
    static bool now() {
        if (!mayRunBeside()) return false;
        if (skip_ == 0) return true;
        --skip_;
        return false;
    }
    static void paid(bool answered) {
        misses_ = answered ? 0 : misses_ + 1;
        if (misses_ < kMisses) return;
        misses_ = 0;
        skip_ = kSkipped;
    }

private:
    static constexpr int kMisses = 2;     // looks in a row that found nothing ...
    static constexpr int kSkipped = 256;  // ... make this many calls sleep at once
    static thread_local int misses_;
    static thread_local int skip_;
};
thread_local int QuickLook::misses_ = 0;
thread_local int QuickLook::skip_ = 0;

// What the peer lets go of while the calling thread reads the link (a
// client's reader thread, or a caller that reads while it waits): let go of
// by that thread as soon as it has let go of the reading lock (the last
// release of an object runs its code, which may use the link), whichever
// thread the object lives on. The thread it lives on may never pump its
// queue (a console program, or a thread that only calls while another reads
// its answers), and would keep every such release, with the object, in its
// queue for good.
class ReleasedWhileReading {
public:
    ReleasedWhileReading() : outer_(std::exchange(innermost_, this)) {}
    ~ReleasedWhileReading() {
        innermost_ = outer_;
        letGo();
    }
    ReleasedWhileReading(const ReleasedWhileReading&) = delete;
    ReleasedWhileReading& operator=(const ReleasedWhileReading&) = delete;

    // Takes `object` when the calling thread reads the link.
    static bool take(PeerHold& object) {
        if (!innermost_) return false;
        innermost_->held_.push_back(std::move(object));
        return true;
    }
    // What was taken so far goes (the reading lock let go of).
    void letGo() {
        // A release may read the link again, and take more into this scope.
        while (!held_.empty()) std::exchange(held_, {}).clear();
    }

private:
    static thread_local ReleasedWhileReading* innermost_;
    ReleasedWhileReading* outer_;
    std::vector<PeerHold> held_;
};
thread_local ReleasedWhileReading* ReleasedWhileReading::innermost_ = nullptr;

// A wait for a descriptor (readable, or with `events` what they say),
// bounded, with the calling thread's windows painting meanwhile
// (MessageQueue::waitPainting, which waits for one descriptor: here a set
// of the descriptor and a timer).
class PaintingWait {
public:
    explicit PaintingWait(int fd, uint32_t events = EPOLLIN)
        : set_(::epoll_create1(EPOLL_CLOEXEC)), timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)) {
        usable_ = set_ >= 0 && timer_ >= 0 && watch(fd, events) && watch(timer_, EPOLLIN);
    }
    ~PaintingWait() {
        for (const int fd : {set_, timer_})
            if (fd >= 0) ::close(fd);
    }
    PaintingWait(const PaintingWait&) = delete;
    PaintingWait& operator=(const PaintingWait&) = delete;

    // Until the descriptor is readable or `bound` has passed; false when
    // the wait cannot be had.
    bool wait(milliseconds bound) {
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(bound.count() / 1000);
        when.it_value.tv_nsec = static_cast<long>(bound.count() % 1000) * 1000000L;
        return usable_ && ::timerfd_settime(timer_, 0, &when, nullptr) == 0 &&
               queue::MessageQueue::current().waitPainting(set_);
    }

private:
    bool watch(int fd, uint32_t events) {
        epoll_event e{};
        e.events = events;
        e.data.fd = fd;
        return ::epoll_ctl(set_, EPOLL_CTL_ADD, fd, &e) == 0;
    }

    int set_;
    int timer_;
    bool usable_ = false;
};

}  // namespace

PostDone::PostDone(PostCompletion done, Answer answer)
    : done_(std::move(done)), answer_(answer), outer_(innermostPostDone) {
    innermostPostDone = this;
}

PostDone::~PostDone() {
    innermostPostDone = outer_;
    if (done_) done_(S_OK);
}

PostCompletion PostDone::take(Answer* answer) {
    if (answer) *answer = innermostPostDone ? innermostPostDone->answer_ : Answer::Awaited;
    return innermostPostDone ? std::exchange(innermostPostDone->done_, nullptr) : PostCompletion();
}

uint64_t callingLink() {
    return callingPeer;
}

pid_t callingProcess() {
    return callingPeerProcess;
}

bool callingPeerLives() {
    return !callingPeerLink || callingPeerLink->looksLive();
}

CallerWindow::CallerWindow(uint64_t window) : outer_(std::exchange(ownCallerWindow, window)) {}

CallerWindow::~CallerWindow() {
    ownCallerWindow = outer_;
}

uint64_t callingWindow() {
    return callingPeerWindow;
}

HandOverToAnyThread::HandOverToAnyThread() : outer_(std::exchange(handingOverToAnyThread, true)) {}

HandOverToAnyThread::~HandOverToAnyThread() {
    handingOverToAnyThread = outer_;
}

// The Cancel leaves outside the lock: a call answered meanwhile is no
// longer running at the peer, which passes its Cancel by.
void CallCancel::cancel() {
    std::shared_ptr<Connection> link;
    uint64_t callId = 0;
    {
        std::lock_guard lock(mutex_);
        if (std::exchange(cancelled_, true)) return;
        link = link_.lock();
        callId = callId_;
    }
    if (link) link->sendCancel(callId);
}

void CallCancel::attach(const std::shared_ptr<Connection>& link, uint64_t callId) {
    {
        std::lock_guard lock(mutex_);
        link_ = link;
        callId_ = callId;
        if (!cancelled_) return;
    }
    link->sendCancel(callId);
}

void CallCancel::detach() {
    std::lock_guard lock(mutex_);
    link_.reset();
    callId_ = 0;
}

CallCancel::Scope::Scope(CallCancel& cancel) : outer_(std::exchange(ownCancel, &cancel)) {}

CallCancel::Scope::~Scope() {
    ownCancel = outer_;
}

CancelWatch::CancelWatch(std::function<void()> cancelled)
    : cancelled_(std::make_shared<std::function<void()>>(std::move(cancelled))) {
    if (callingPeerLink && callingPeerCall) callingPeerLink->watchCall(callingPeerCall, cancelled_);
}

struct Connection::Pending {
    Pending() = default;
    ~Pending() {
        if (paintWake >= 0) ::close(paintWake);
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    // Wakes its caller, once `done` is set (under mutex_, after which
    // paintWake stays as it is).
    void wake() {
        answered.notify_one();
        if (paintWake < 0) return;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(paintWake, &one, sizeof one);
    }

    bool done = false;        // answered, timed out, or the link broke
    bool delivered = false;   // answered
    bool timedOut = false;    // the peer, alive, did not answer in time
    bool handsOver = false;   // the answer hands an object over (Create, Query)
    Clock::time_point since;  // when it was asked
    Answer answer;
    // Its caller's wait when another thread reads its answer: each caller
    // is woken for its own answer alone; once its windows paint while it
    // waits, by this descriptor too (-1 until then).
    std::condition_variable answered;
    int paintWake = -1;
};

Connection::Connection(int fd, Role role, Events events)
    : fd_(fd),
      role_(role),
      id_(nextLinkId.fetch_add(1)),
      pingInterval_(pingIntervalFor(silence_)),
      events_(std::move(events)),
      lastHeard_(Clock::now()) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

std::shared_ptr<Connection> Connection::open(int fd, Role role, Events events, Reading reading,
                                             std::string received) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // A forked child's copy would keep the peer from seeing this process go.
    process::setCloseOnFork(fd, true);
    // A forked child that lets go of a link of its parent's (the last of its
    // proxies) leaves it as it is: its reader is a thread of the parent's,
    // and what it holds is the parent's.
    std::shared_ptr<Connection> c(new Connection(fd, role, std::move(events)), [](Connection* link) {
        if (!link->foreign()) delete link;
    });
    c->inbox_ = std::move(received);
    ucred peer{};
    socklen_t size = sizeof peer;
    if (c->wakeFd_ < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::geteuid())
        return nullptr;  // the destructor closes fd
    c->peerProcess_ = peer.pid;
    c->ownReader_ = reading == Reading::OwnThread;
    // A server's owner never waits on a client: what cannot be written at
    // once waits in the outbox, for the owner's flush().
    c->deferWrites_ = !c->ownReader_;
    // Once the process ends, no link starts (nor its reader thread): looked
    // at before the peer is greeted for nothing, and again as it starts.
    if (process::ending() || !c->greet()) return nullptr;
    bool started = false;
    process::startUnlessEnding([&] { started = !c->ownReader_ || c->start(); });
    return started ? c : nullptr;
}

Connection::Greeting Connection::greetingIn(std::string_view received) {
    const std::optional<uint32_t> size = frameSize(received);
    if (!size) return Greeting::Incomplete;
    if (*size == 0 || *size > kMaxGreeting) return Greeting::Bad;
    return received.size() < kFrameLengthBytes + *size ? Greeting::Incomplete : Greeting::Complete;
}

Connection::~Connection() {
    close();
    closeDescriptors();
}

void Connection::close() {
    if (foreign()) return;
    broken();
    // Joined unless it has let itself go already (or this is its thread).
    std::thread reader;
    {
        std::lock_guard lock(descriptorsMutex_);
        if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader = std::move(reader_);
    }
    if (reader.joinable()) reader.join();
}

void Connection::closeDescriptors() {
    if (foreign()) return;  // closed as the child began (the socket), or left
    std::scoped_lock lock(readMutex_, writeMutex_, descriptorsMutex_);
    process::setCloseOnFork(fd_, false);
    for (int* fd : {&fd_, &wakeFd_, &epollFd_, &soonFd_})
        if (*fd >= 0) ::close(std::exchange(*fd, -1));
}

void Connection::readerLeaves() {
    bool callerReads = false;
    {
        // No caller claims the reading of a broken link.
        std::lock_guard lock(descriptorsMutex_);
        readerGone_ = true;
        callerReads = readingCaller_.load(std::memory_order_acquire) != 0;
    }
    if (!callerReads) closeDescriptors();
    letReaderGo();
}

void Connection::letReaderGo() {
    std::lock_guard lock(descriptorsMutex_);
    if (reader_.joinable()) reader_.detach();
}

bool Connection::greet() {
    if (role_ == Role::Client && !send(Kind::Hello, greetingPayload(role_))) return false;

    // One frame from the peer within the silence time; none from a peer
    // that is stopped.
    const auto deadline = Clock::now() + silence_;
    for (;;) {
        const Greeting got = greetingIn(inbox_);
        if (got == Greeting::Bad) return false;
        if (got == Greeting::Complete) break;
        if (peerStopped()) return false;
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, std::min(pollMs(deadline), static_cast<int>(pingInterval_.count())));
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0 && Clock::now() >= deadline) return false;
        if (ready <= 0) continue;
        char buf[128];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) return false;
        if (n > 0) inbox_.append(buf, static_cast<std::size_t>(n));
    }
    const uint32_t size = *frameSize(inbox_);
    const std::optional<Role> peer = greeterOf(std::string_view(inbox_).substr(kFrameLengthBytes, size));
    inbox_.erase(0, kFrameLengthBytes + size);
    if (!peer || *peer == role_) return false;
    if (role_ == Role::Server) return send(Kind::Welcome, greetingPayload(role_));
    return true;
}

bool Connection::start() {
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    soonFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (epollFd_ < 0 || soonFd_ < 0) return false;
    for (const int fd : {fd_, wakeFd_, soonFd_}) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = fd;
        if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &e) != 0) return false;
    }
    // Held until the thread is kept, which a reader that ends at once waits for.
    std::lock_guard lock(descriptorsMutex_);
    reader_ = std::thread(&Connection::readerMain, shared_from_this());
    return true;
}

void Connection::readerMain(std::shared_ptr<Connection> self) {
    Connection& c = *self;
    while (c.isOpen()) {
        epoll_event ready[3];
        const int n = ::epoll_wait(c.epollFd_, ready, 3, static_cast<int>(c.pingInterval_.count()));
        if (n < 0 && errno != EINTR) break;
        if (!c.isOpen()) break;
        const auto came = [&](int fd) {
            return std::any_of(ready, ready + std::max(n, 0),
                               [&](const epoll_event& e) { return e.data.fd == fd; });
        };
        // A caller that took the reading over (since this thread woke) reads
        // what came: its answer, taken here, would leave it waiting on the
        // socket for more. Looked at again under the lock, which a caller
        // that claims takes before it reads.
        if (came(c.fd_) && c.readingCaller_.load(std::memory_order_acquire) == 0) {
            // Declared first: what the peer let go of goes after the lock.
            const ReleasedWhileReading released;
            std::lock_guard reading(c.readMutex_);
            if (c.readingCaller_.load(std::memory_order_acquire) == 0 && !c.readFrames()) break;
        }
        if (came(c.soonFd_) && !c.writeSoonFrames()) break;
        if (!c.keepAlive()) break;
        if (c.queued_.load(std::memory_order_acquire) && !c.writeQueued()) break;
    }
    c.broken();
    // What the link holds of the system goes at once, not with the last
    // proxy of the gone peer.
    c.readerLeaves();
    self.reset();
}

void Connection::armReader(bool armed) {
    if (epollFd_ < 0) return;
    epoll_event e{};
    // Standing aside, it is still woken by a hang-up, but once (edge
    // triggered), not for as long as the caller takes to read it.
    e.events = armed ? static_cast<uint32_t>(EPOLLIN) : static_cast<uint32_t>(EPOLLET);
    e.data.fd = fd_;
    ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd_, &e);
}

bool Connection::keepAlive() {
    bool ping = false;
    bool unanswered = false;
    bool silent = false;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return true;
        const auto quiet = Clock::now() - lastHeard_;
        silent = quiet > silence_;
        ping = !pingOut_ && quiet > pingInterval_;
        if (ping) pingOut_ = true;
        unanswered = pingOut_ && quiet > 2 * pingInterval_;
    }
    const bool stopped = unanswered && peerStopped();
    if (silent || stopped) timeOutCalls(stopped);
    return !ping || send(Kind::Ping, {});
}

// A peer that does not answer (a server busy with the disk, or stopped for
// a while) has not gone: it answers later, and what the link holds is
// still there. Only the calls that wait for it give up.
void Connection::timeOutCalls(bool stopped) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    for (auto it = pending_.begin(); it != pending_.end();) {
        const auto quiet = now - std::max(lastHeard_, it->second->since);
        if (quiet <= silence_ && !(stopped && quiet > 2 * pingInterval_)) {
            ++it;
            continue;
        }
        if (stopped) stoppedOut_.store(true, std::memory_order_release);
        giveUp(it->first, *it->second);
        it = pending_.erase(it);
    }
}

void Connection::giveUp(uint64_t id, Pending& call) {
    if (call.handsOver) timedOut_.insert(id);
    call.done = true;
    call.timedOut = true;
    call.answer = Answer{RPC_E_TIMEOUT, RPC_E_TIMEOUT, {}};
    call.wake();
}

bool Connection::stillStopped() {
    if (!stoppedOut_.load(std::memory_order_acquire)) return false;
    if (peerStopped()) return true;
    stoppedOut_.store(false, std::memory_order_release);
    return false;
}

bool Connection::isLive() const {
    if (foreign()) return false;
    std::lock_guard lock(descriptorsMutex_);
    pollfd p{fd_, POLLRDHUP, 0};
    if (!isOpen() || fd_ < 0) return false;
    if (::poll(&p, 1, 0) <= 0) return true;
    peerGone_.store(true, std::memory_order_release);
    return false;
}

bool Connection::peerStopped() const {
    return process::isStopped(peerProcess_);
}

bool Connection::readAvailable() {
    if (!isOpen()) return false;
    bool read = false;
    {
        std::lock_guard reading(readMutex_);
        dispatchInline_ = true;
        read = readFrames();
        dispatchInline_ = false;
    }
    if (!read || !keepAlive()) {
        broken();
        return false;
    }
    return true;
}

bool Connection::readFrames() {
    char buf[65536];
    for (std::size_t taken = 0; taken < kReadRound;) {
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n > 0) {
            inbox_.append(buf, static_cast<std::size_t>(n));
            taken += static_cast<std::size_t>(n);
            // A short read took all there was; what comes later wakes the
            // next wait (as does what a full round left).
            if (static_cast<std::size_t>(n) < sizeof buf) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return false;  // end of stream or error
    }
    // The complete frames leave the inbox before they are handled: handling
    // one may read the link again (a call that waits for its answer).
    std::size_t end = 0;
    while (inbox_.size() - end >= 4) {
        uint32_t size = 0;
        std::memcpy(&size, inbox_.data() + end, 4);
        if (size == 0 || size > kMaxFrame) return false;
        if (inbox_.size() - end - 4 < size) break;
        end += 4 + size;
    }
    const std::string batch = inbox_.substr(0, end);
    inbox_.erase(0, end);
    for (std::size_t pos = 0; pos < batch.size();) {
        uint32_t size = 0;
        std::memcpy(&size, batch.data() + pos, 4);
        if (!handleFrame(std::string_view(batch).substr(pos + 4, size))) return false;
        pos += 4 + size;
    }
    return true;
}

bool Connection::runOn(queue::ThreadId thread, std::function<void()> work) {
    if (thread == kAnyThread) {
        work();
        return true;
    }
    if (dispatchInline_ && thread == queue::currentThreadId()) {
        // What the work sends (a call's answer, and the calls it posts on
        // the way) leaves together, waking the peer once.
        holdBack();
        work();
        stopHoldingBack(true);
        return true;
    }
    return queue::MessageQueue::postTo(thread, queue::Message{0, 0, 0, std::move(work)});
}

bool Connection::handleFrame(std::string_view frame) {
    WireReader r(frame);
    const auto kind = static_cast<Kind>(r.u8());
    switch (kind) {
        case Kind::Create:
            if (role_ != Role::Server) return false;
            handleCreate(r);
            break;
        case Kind::Call:
            handleCall(r, Caller::Waits);
            break;
        case Kind::WindowCall:
            handleCall(r, Caller::Waits, true);
            break;
        case Kind::Post:
            handleCall(r, Caller::Posted);
            break;
        case Kind::PostTidy:
            handleCall(r, Caller::PostedTidy);
            break;
        case Kind::Query:
            handleQuery(r);
            break;
        case Kind::Return:
            handleReturn(r);
            break;
        case Kind::Done:
            handleDone(r);
            break;
        case Kind::Release:
            handleRelease(r);
            break;
        case Kind::Cancel:
            handleCancel(r);
            break;
        case Kind::Ping: {
            WireWriter w;
            w.u8(!events_.apartmentAlive || events_.apartmentAlive() ? 1 : 0);
            return send(Kind::Pong, w.data());
        }
        case Kind::Pong: {
            const bool alive = r.u8() != 0;
            std::lock_guard lock(mutex_);
            pingOut_ = false;
            if (alive) lastHeard_ = Clock::now();
            break;
        }
        default:
            return false;
    }
    return r.ok();
}

bool Connection::peerGone() const {
    return role_ == Role::Server && !isOpen();
}

bool Connection::lookUpExport(uint64_t id, Export& out) {
    std::lock_guard lock(mutex_);
    const auto it = exports_.find(id);
    if (it == exports_.end()) return false;
    out = it->second;
    return true;
}

void Connection::handleCall(WireReader& r, Caller caller, bool windowed) {
    const uint64_t callId = r.u64();
    const uint64_t window = windowed ? r.u64() : 0;
    const uint64_t objectId = r.u64();
    const uint32_t slot = r.u32();
    std::string args(r.bytes());
    if (!r.ok()) return;
    {
        std::lock_guard lock(mutex_);
        lastHeard_ = Clock::now();
    }
    if (caller == Caller::Waits) beginRunning(callId);
    auto answer = [self = shared_from_this(), callId, caller](HRESULT hr, const std::string& outs) {
        if (caller == Caller::Waits) {
            self->endRunning(callId);
            self->sendReturn(callId, hr, outs);
            return;
        }
        WireWriter w;
        w.u64(callId);
        w.i32(hr);
        if (caller == Caller::PostedTidy)
            self->sendSoon(Kind::Done, w.data());
        else
            self->send(Kind::Done, w.data());
    };
    Export target;
    if (!lookUpExport(objectId, target)) {
        answer(CO_E_OBJNOTCONNECTED, {});
        return;
    }
    const uint64_t waited = caller == Caller::Waits ? callId : 0;
    auto run = [self = shared_from_this(), target, slot, window, waited, args = std::move(args), answer]() {
        if (self->peerGone()) return;
        const CallFrom from(*self, self->id_, self->peerProcess_, window, waited);
        // A call its caller waits for may be answered when its work ends.
        const LaterAnswer::Offer offer(waited ? self : nullptr, waited);
        const InterfaceEntry* entry = findInterface(target.id);
        HRESULT hr = E_NOTIMPL;
        WireWriter out;
        if (entry && slot < entry->stubs.size() && entry->stubs[slot]) {
            WireReader in(args);
            hr = entry->stubs[slot](target.object.get(), *self, in, out);
        }
        if (!offer.taken()) answer(hr, out.data());
    };
    if (!runOn(target.apartment, std::move(run))) answer(CO_E_OBJNOTCONNECTED, {});
}

void Connection::handleQuery(WireReader& r) {
    const uint64_t callId = r.u64();
    const uint64_t objectId = r.u64();
    const Guid id = r.guid();
    if (!r.ok()) return;
    Export target;
    if (!lookUpExport(objectId, target)) {
        sendReturn(callId, CO_E_OBJNOTCONNECTED, {});
        return;
    }
    void* raw = nullptr;
    const HRESULT hr = target.object->QueryInterface(id, &raw);
    WireWriter out;
    if (succeeded(hr)) {
        auto found = ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(raw));
        writeInterface(out, found.get(), id, target.apartment);
    }
    sendReturn(callId, hr, out.data());
}

void Connection::handleCreate(WireReader& r) {
    const uint64_t callId = r.u64();
    const Guid classId = r.guid();
    const Guid id = r.guid();
    if (!r.ok()) return;
    auto run = [self = shared_from_this(), callId, classId, id]() {
        if (self->peerGone()) return;
        const CallFrom from(*self, self->id_, self->peerProcess_);
        void* raw = nullptr;
        HRESULT hr = self->events_.create ? self->events_.create(classId, id, &raw) : REGDB_E_CLASSNOTREG;
        WireWriter out;
        if (succeeded(hr)) {
            auto made = ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(raw));
            self->writeInterface(out, made.get(), id, self->events_.mainThread);
        }
        self->sendReturn(callId, hr, out.data());
    };
    if (!runOn(events_.mainThread, std::move(run))) sendReturn(callId, CO_E_SERVER_EXEC_FAILURE, {});
}

void Connection::handleReturn(WireReader& r) {
    const uint64_t callId = r.u64();
    const HRESULT hr = r.i32();
    std::string outs(r.bytes());
    if (!r.ok()) return;
    std::shared_ptr<Pending> answered;
    bool late = false;
    {
        std::lock_guard lock(mutex_);
        lastHeard_ = Clock::now();
        const auto it = pending_.find(callId);
        if (it == pending_.end()) {
            late = timedOut_.erase(callId) != 0 && succeeded(hr);
        } else {
            answered = std::move(it->second);
            pending_.erase(it);
            answered->answer.result = hr;
            answered->answer.outs = std::move(outs);
            answered->done = true;
            answered->delivered = true;
        }
    }
    // Its call has timed out: the object it hands over goes back, as
    // nobody takes it.
    if (late) giveBack(outs);
    // Outside the lock, which the caller woken takes at once.
    if (answered) answered->wake();
}

void Connection::giveBack(const std::string& outs) {
    WireReader r(outs);
    if (static_cast<RefTag>(r.u8()) != RefTag::Sender) return;
    const uint64_t objectId = r.u64();
    if (r.ok()) releaseRemote(objectId, 1);
}

void Connection::handleDone(WireReader& r) {
    const uint64_t postId = r.u64();
    const HRESULT answer = r.i32();
    if (!r.ok()) return;
    PostEntry entry;
    {
        std::lock_guard lock(mutex_);
        lastHeard_ = Clock::now();
        const auto it = posts_.find(postId);
        if (it == posts_.end()) return;
        entry = std::move(it->second);
        posts_.erase(it);
    }
    if (entry.done) runOn(entry.thread, [done = std::move(entry.done), answer] { done(answer); });
}

void Connection::handleRelease(WireReader& r) {
    const uint64_t objectId = r.u64();
    const uint32_t count = r.u32();
    if (!r.ok()) return;
    Export gone;
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        const auto it = exports_.find(objectId);
        if (it == exports_.end()) return;
        if (it->second.remoteRefs > count) {
            it->second.remoteRefs -= count;
            return;
        }
        gone = std::move(it->second);
        exportIds_.erase({static_cast<const void*>(gone.object.get()), gone.id});
        exports_.erase(it);
        last = exports_.empty() && exported_;
    }
    // Let go of by the thread that reads the link; by a server's owner that
    // reads at its top level, where the object lives (its own thread, at
    // once), or here when that thread is gone.
    PeerHold held(std::move(gone.object));
    if (!ReleasedWhileReading::take(held))
        runOn(gone.apartment,
              [held = std::make_shared<PeerHold>(std::move(held))]() mutable { held.reset(); });
    if (last && events_.lastExportGone) events_.lastExportGone();
}

void Connection::handleCancel(WireReader& r) {
    const uint64_t callId = r.u64();
    if (!r.ok()) return;
    std::vector<CallWatcher> told;
    {
        std::lock_guard lock(mutex_);
        const auto it = running_.find(callId);
        // Answered already, or never a call that its caller waits for.
        if (it == running_.end()) return;
        it->second.cancelled = true;
        told.swap(it->second.watchers);
    }
    tell(told);
}

void Connection::beginRunning(uint64_t callId) {
    std::lock_guard lock(mutex_);
    // A broken link has told its calls' watchers already, and tells no more.
    if (isOpen()) running_.try_emplace(callId);
}

void Connection::endRunning(uint64_t callId) {
    std::lock_guard lock(mutex_);
    running_.erase(callId);
}

void Connection::watchCall(uint64_t callId, std::weak_ptr<std::function<void()>> cancelled) {
    CallWatcher watcher{std::move(cancelled), queue::currentThreadId()};
    {
        std::lock_guard lock(mutex_);
        const auto it = running_.find(callId);
        if (isOpen() && it == running_.end()) return;  // nobody waits for it
        if (isOpen() && !it->second.cancelled) {
            it->second.watchers.push_back(std::move(watcher));
            return;
        }
    }
    tell({std::move(watcher)});
}

void Connection::tell(const std::vector<CallWatcher>& watchers) {
    for (const CallWatcher& watcher : watchers)
        queue::MessageQueue::postTo(watcher.thread, queue::Message{0, 0, 0, [cancelled = watcher.cancelled] {
                                                                       if (const auto run = cancelled.lock())
                                                                           (*run)();
                                                                   }});
}

void Connection::sendCancel(uint64_t callId) {
    WireWriter w;
    w.u64(callId);
    send(Kind::Cancel, w.data());
}

void Connection::appendFrame(Kind kind, const std::string& payload) {
    remote::appendFrame(outbox_, kind, payload);
}

bool Connection::send(Kind kind, const std::string& payload, bool wait) {
    if (foreign()) return false;
    std::unique_lock lock(writeMutex_);
    appendFrame(kind, payload);
    if (holdingBack_ != 0 && holdingBack_ == queue::currentThreadId()) return true;
    if (writeOut(lock, wait)) return true;
    lock.unlock();
    broken();
    return false;
}

void Connection::sendSoon(Kind kind, const std::string& payload) {
    if (!ownReader_) {
        send(kind, payload);
        return;
    }
    std::unique_lock lock(writeMutex_);
    appendFrame(kind, payload);
    // One timer for every frame that waits: a caller that goes on calling
    // takes them along long before it goes off.
    if (soonArmed_) return;
    // The delay goes into the timer's nanoseconds alone, which hold less
    // than a second (a second or more is refused, and the frames would go
    // at once).
    static_assert(kTidyAnswerDelay <= kTidyAnswerLongest && kTidyAnswerLongest < std::chrono::seconds(1));
    itimerspec due{};
    due.it_value.tv_nsec = std::chrono::nanoseconds(soonDelay_).count();
    soonArmed_ = ::timerfd_settime(soonFd_, 0, &due, nullptr) == 0;
    if (!soonArmed_ && !writeOut(lock)) {
        lock.unlock();
        broken();
    }
}

bool Connection::writeSoonFrames() {
    uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t n = ::read(soonFd_, &expirations, sizeof expirations);
    std::unique_lock lock(writeMutex_);
    soonArmed_ = false;
    // A thread that holds back writes everything when it stops.
    if (holdingBack_ != 0) return true;
    if (outboxSent_ == outbox_.size()) {
        soonDelay_ = std::min(soonDelay_ * 2, kTidyAnswerLongest);
        return true;
    }
    soonDelay_ = kTidyAnswerDelay;
    if (writeOut(lock)) return true;
    lock.unlock();
    broken();
    return false;
}

void Connection::holdBack() {
    std::lock_guard lock(writeMutex_);
    holdingBack_ = queue::currentThreadId();
}

bool Connection::stopHoldingBack(bool write) {
    std::unique_lock lock(writeMutex_);
    const bool held = holdingBack_ == queue::currentThreadId();
    if (held) holdingBack_ = 0;
    if (write && !writeOut(lock)) {
        lock.unlock();
        broken();
    }
    return held;
}

bool Connection::writeOut(std::unique_lock<std::mutex>& lock, bool wait) {
    // A client's caller is often a program's window.
    const auto paintFrom =
        ownReader_ && awaitingAnswer ? Clock::now() + kPaintAfter : Clock::time_point::max();
    std::optional<Clock::time_point> since;  // this write's first wait
    while (outboxSent_ < outbox_.size()) {
        if (!isOpen()) return false;
        const ssize_t n = ::send(fd_, outbox_.data() + outboxSent_, outbox_.size() - outboxSent_,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            outboxSent_ += static_cast<std::size_t>(n);
            backlogSince_.reset();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (deferWrites_) return keepBacklog();
            if (!backlogSince_) backlogSince_ = Clock::now();
            if (!wait) return keepQueued();
            if (!since) since = Clock::now();
            const Writable writable = awaitWritable(lock, paintFrom, *since);
            if (writable == Writable::Yes) continue;
            // A server that lives keeps its client's link (a server's
            // own cuts off a client that takes nothing, as keepBacklog).
            return writable == Writable::Quiet && role_ == Role::Client && keepQueued();
        }
        return false;
    }
    outbox_.clear();
    outboxSent_ = 0;
    backlogSince_.reset();
    queued_.store(false, std::memory_order_release);
    return true;
}

Connection::Writable Connection::awaitWritable(std::unique_lock<std::mutex>& lock,
                                               Clock::time_point paintFrom, Clock::time_point since) {
    // The peer stopped reading: the write gives up after the silence time,
    // or sooner when the peer is stopped (it takes nothing until it is
    // continued).
    const auto quiet = Clock::now() - std::max(*backlogSince_, since);
    if (quiet > silence_ || (quiet > 2 * pingInterval_ && peerStopped())) return Writable::Quiet;
    // Nobody waits holding the lock: another thread that writes meanwhile
    // (a caller whose windows paint while it waits; the program's end,
    // which joins the reader thread) would wait on it without a bound of
    // its own. What others write meanwhile goes after what was written.
    // The wait has a descriptor of its own, as the link's may be given
    // back meanwhile when this thread does not read it.
    const int fd = ::dup(fd_);
    if (fd < 0) return Writable::Failed;
    process::setCloseOnFork(fd, true);
    const bool paint = Clock::now() >= paintFrom;
    lock.unlock();
    bool waited = paint && PaintingWait(fd, EPOLLOUT).wait(pingInterval_);
    if (!waited) {
        pollfd p{fd, POLLOUT, 0};
        const int bound = paint ? static_cast<int>(pingInterval_.count())
                                : std::min(pollMs(paintFrom), static_cast<int>(pingInterval_.count()));
        waited = ::poll(&p, 1, bound) >= 0 || errno == EINTR;
    }
    process::setCloseOnFork(fd, false);
    ::close(fd);
    lock.lock();
    return waited ? Writable::Yes : Writable::Failed;
}

// A peer that reads slowly gets what waits for it as soon as it reads again;
// one that has read nothing for the silence time, or lets too much pile up,
// is cut off, so that it costs the others nothing.
bool Connection::keepBacklog() {
    if (outbox_.size() - outboxSent_ > kMaxBacklog) return false;
    const auto now = Clock::now();
    if (!backlogSince_) {
        backlogSince_ = now;
        if (events_.backlogged) events_.backlogged();
    }
    if (now - *backlogSince_ > silence_) return false;
    // What was written goes, now and then, rather than at every write.
    if (outboxSent_ > outbox_.size() / 2) {
        outbox_.erase(0, outboxSent_);
        outboxSent_ = 0;
    }
    return true;
}

// The frames go in order once the peer reads again: whatever thread
// writes next sends them first, and the reader thread looks at each round.
bool Connection::keepQueued() {
    if (outbox_.size() - outboxSent_ > kMaxQueued) return false;
    if (outboxSent_ > outbox_.size() / 2) {
        outbox_.erase(0, outboxSent_);
        outboxSent_ = 0;
    }
    queued_.store(true, std::memory_order_release);
    return true;
}

bool Connection::writeQueued() {
    std::unique_lock lock(writeMutex_);
    // A thread that holds back writes everything when it stops.
    if (holdingBack_ != 0 || writeOut(lock, false)) return true;
    lock.unlock();
    broken();
    return false;
}

bool Connection::hasBacklog() {
    std::lock_guard lock(writeMutex_);
    return outboxSent_ < outbox_.size();
}

bool Connection::flush() {
    std::unique_lock lock(writeMutex_);
    if (writeOut(lock)) return true;
    lock.unlock();
    broken();
    return false;
}

void Connection::sendReturn(uint64_t callId, HRESULT hr, const std::string& outs) {
    WireWriter w;
    w.u64(callId);
    w.i32(hr);
    w.bytes(outs.data(), outs.size());
    send(Kind::Return, w.data());
}

void Connection::broken() {
    if (foreign() || !open_.exchange(false, std::memory_order_acq_rel)) return;
    {
        // The reader may have seen the link broken and given them back already.
        std::lock_guard lock(descriptorsMutex_);
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
        if (wakeFd_ >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
        }
    }
    std::map<uint64_t, PostEntry> posts, watchers;
    std::vector<CallWatcher> running;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, pending] : pending_) {
            pending->done = true;
            pending->wake();
        }
        pending_.clear();
        posts.swap(posts_);
        watchers.swap(watchers_);
        // The peer's calls that run go on, unwaited for: they hear that
        // their caller went, as if it had cancelled them.
        for (auto& [id, call] : running_)
            std::move(call.watchers.begin(), call.watchers.end(), std::back_inserter(running));
        running_.clear();
    }
    tell(running);
    for (auto* told : {&posts, &watchers})
        for (auto& [id, entry] : *told)
            if (entry.done)
                queue::MessageQueue::postTo(
                    entry.thread,
                    queue::Message{0, 0, 0, [done = std::move(entry.done)] { done(RPC_E_DISCONNECTED); }});
    dropExports();
    if (events_.closed) events_.closed();
}

std::unique_lock<std::mutex> Connection::lockUnlessForeign() {
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!foreign()) lock.lock();
    return lock;
}

uint64_t Connection::watch(std::function<void()> broken) {
    queue::MessageQueue::current();
    const std::unique_lock lock = lockUnlessForeign();
    PostCompletion told = [broken = std::move(broken)](HRESULT) { broken(); };
    if (!isOpen()) {
        queue::MessageQueue::current().post(queue::Message{0, 0, 0, [told] { told(RPC_E_DISCONNECTED); }});
        return 0;
    }
    const uint64_t id = nextId_++;
    watchers_[id] = PostEntry{std::move(told), queue::currentThreadId()};
    return id;
}

void Connection::unwatch(uint64_t id) {
    if (foreign()) return;
    std::lock_guard lock(mutex_);
    watchers_.erase(id);
}

void Connection::dropExports() {
    std::map<uint64_t, Export> gone;
    {
        std::lock_guard lock(mutex_);
        gone.swap(exports_);
        exportIds_.clear();
    }
    // Let go of where each lives; here, at once, when that may be any
    // thread or the thread is gone.
    for (auto& [id, e] : gone) {
        auto held = std::make_shared<PeerHold>(std::move(e.object));
        if (e.apartment != kAnyThread)
            queue::MessageQueue::postTo(e.apartment,
                                        queue::Message{0, 0, 0, [held]() mutable { held.reset(); }});
    }
}

std::size_t heldForPeers() {
    return heldForPeerCount.load(std::memory_order_acquire);
}

std::shared_ptr<Connection::Pending> Connection::addPending(uint64_t& id, bool handsOver) {
    if (foreign()) return nullptr;
    auto pending = std::make_shared<Pending>();
    pending->handsOver = handsOver;
    pending->since = Clock::now();
    std::lock_guard lock(mutex_);
    if (!isOpen()) return nullptr;  // checked under the lock: broken() empties the table under it
    if (pending_.empty()) {
        lastHeard_ = pending->since;
        pingOut_ = false;
    }
    id = nextId_++;
    pending_[id] = pending;
    return pending;
}

class Connection::ReadingClaim {
public:
    explicit ReadingClaim(Connection& link) : link_(link), reads_(link.mayReadWhileWaiting(claimed_)) {}
    ~ReadingClaim() {
        if (claimed_) link_.stopReading();
    }
    ReadingClaim(const ReadingClaim&) = delete;
    ReadingClaim& operator=(const ReadingClaim&) = delete;

    bool reads() const { return reads_; }

private:
    Connection& link_;
    bool claimed_ = false;  // before reads_, which sets it
    const bool reads_;
};

bool Connection::mayReadWhileWaiting(bool& claimed) {
    claimed = false;
    const queue::ThreadId me = queue::currentThreadId();
    // A server's links are read by its main thread, at its top level or
    // while it waits for an answer in a call of its own.
    if (!ownReader_) return me == events_.mainThread;
    std::lock_guard lock(descriptorsMutex_);
    // Not once the link has broken: its reader may have left, and given
    // the descriptors back.
    if (!isOpen()) return false;
    const queue::ThreadId reading = readingCaller_.load(std::memory_order_acquire);
    if (reading != 0) return reading == me;
    // The reader thread stands aside before the request leaves (the answer
    // may come before this thread runs again), and before the reading is
    // this thread's: a reader thread that the socket wakes while a caller
    // reads would find the reading taken, leave the data to the caller and
    // wake again at once, for as long as the caller takes to run.
    armReader(false);
    readingCaller_.store(me, std::memory_order_release);
    claimed = true;
    return true;
}

void Connection::stopReading() {
    bool readerGone = false;
    {
        std::lock_guard lock(descriptorsMutex_);
        // The reading is the reader thread's again before the socket wakes it
        // (see mayReadWhileWaiting), which may be at once.
        readingCaller_.store(0, std::memory_order_release);
        armReader(true);
        readerGone = readerGone_;
    }
    if (readerGone) closeDescriptors();
}

bool Connection::exchange(Kind kind, const WireWriter& request, const std::shared_ptr<Pending>& pending,
                          uint64_t id) {
    const AwaitingAnswer awaiting;
    // What this thread held back leaves with the request; what it sends
    // while it waits leaves at once.
    const bool held = stopHoldingBack(false);
    bool delivered = false;
    {
        const ReadingClaim reading(*this);
        const bool sent = send(kind, request.data());
        // A Cancel goes after the call it cancels, never before.
        CallCancel* const cancel = sent ? ownCancel : nullptr;
        if (cancel) cancel->attach(shared_from_this(), id);
        if (sent && reading.reads())
            delivered = readUntilAnswered(pending);
        else if (sent)
            delivered = waitUntilAnswered(pending);  // another thread reads the link, and with it this answer
        if (cancel) cancel->detach();
    }
    if (held) holdBack();
    return delivered;
}

bool Connection::readUntilAnswered(const std::shared_ptr<Pending>& pending) {
    // What the peer lets go of goes whenever the lock is given back.
    ReleasedWhileReading released;
    // Taken first, this lock also waits out a round of the reader thread
    // that began before this thread took the reading over.
    std::unique_lock reading(readMutex_);
    // What arrives meanwhile for this thread waits its turn in the queue: it
    // is in the middle of something.
    const bool inlined = std::exchange(dispatchInline_, false);
    // A quick answer is usually there within kYield: looking for it while
    // giving the processor up for a moment spares this thread a sleep and
    // the peer the wake-up of another processor (on a single one, sleeping
    // lets the peer run just as well).
    const bool look = QuickLook::now();
    const auto start = Clock::now();
    const auto until = start + (look ? kYield : std::chrono::microseconds(0));
    bool slept = false;
    bool delivered = false;
    for (;;) {
        {
            // The reader thread may have read it before it stood aside; a
            // link found broken by another thread fails it any moment.
            std::lock_guard lock(mutex_);
            delivered = pending->delivered;
            if (pending->done || !isOpen()) break;
        }
        if (Clock::now() < until) {
            std::this_thread::yield();
        } else {
            slept = true;
            // Not under the lock: the program may end inside a wait that
            // paints (Qt's exit when the display goes), and its end joins
            // the reader thread, which takes the lock.
            reading.unlock();
            released.letGo();
            const bool readable = awaitReadable(start + kPaintAfter);
            reading.lock();
            if (!readable) broken();
        }
        if (!readFrames() || !keepAlive()) broken();
    }
    // On a busy machine a yield comes back only after others have had their
    // turn, and an answer found then came too late to count: looking on
    // would keep this thread runnable (and taking turns from the peer it
    // waits for) instead of asleep.
    if (look) QuickLook::paid(!slept && Clock::now() < until);
    dispatchInline_ = inlined;
    return delivered;
}

bool Connection::awaitReadable(Clock::time_point paintFrom) {
    // A client's caller is often a program's window (a server's is its main
    // loop, which never waits on a client).
    const bool paint = ownReader_ && Clock::now() >= paintFrom;
    if (paint && PaintingWait(fd_).wait(pingInterval_)) return true;
    const int bound = ownReader_ && !paint
                          ? std::min(pollMs(paintFrom), static_cast<int>(pingInterval_.count()))
                          : static_cast<int>(pingInterval_.count());
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, bound) >= 0 || errno == EINTR;
}

bool Connection::waitUntilAnswered(const std::shared_ptr<Pending>& pending) {
    // A client's caller that has had no answer for a moment waits on with
    // its windows painting, as it would if it read the link itself.
    const auto paintFrom = ownReader_ ? Clock::now() + kPaintAfter : Clock::time_point::max();
    std::unique_lock lock(mutex_);
    while (!pending->done) {
        if (Clock::now() < paintFrom) {
            pending->answered.wait_until(lock, std::min(paintFrom, Clock::now() + pingInterval_));
        } else if (pending->paintWake >= 0 ||
                   (pending->paintWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) >= 0) {
            const int wake = pending->paintWake;  // closed with the record, which this thread holds
            lock.unlock();
            const bool waited = PaintingWait(wake).wait(pingInterval_);
            lock.lock();
            if (!waited && !pending->done) pending->answered.wait_for(lock, pingInterval_);
        } else {
            pending->answered.wait_for(lock, pingInterval_);
        }
        if (pending->done) break;
        lock.unlock();
        if (!keepAlive()) broken();
        lock.lock();
    }
    return pending->delivered;
}

template <typename WriteBody>
std::optional<Connection::Answer> Connection::request(Kind kind, const WriteBody& writeBody) {
    uint64_t id = 0;
    const auto pending = addPending(id, kind == Kind::Create || kind == Kind::Query);
    if (!pending) return std::nullopt;
    WireWriter w;
    w.u64(id);
    writeBody(w);
    if (stillStopped()) {
        // It would only time out again: it goes (the peer takes it, and
        // what it hands over, when it goes on), and nobody waits for it.
        if (!send(kind, w.data(), false)) return std::nullopt;
        std::lock_guard lock(mutex_);
        if (const auto it = pending_.find(id); it != pending_.end()) {
            giveUp(id, *it->second);
            pending_.erase(it);
        }
    } else if (exchange(kind, w, pending, id)) {
        return std::move(pending->answer);
    }
    std::lock_guard lock(mutex_);
    if (!pending->delivered && !pending->timedOut) return std::nullopt;
    return std::move(pending->answer);
}

HRESULT Connection::interfaceIn(const std::optional<Answer>& answer, const Guid& id, void** out) {
    if (!answer) return RPC_E_DISCONNECTED;
    if (failed(answer->result)) return answer->result;
    WireReader r(answer->outs);
    return readInterface(r, id, out);
}

Connection::Answer Connection::call(uint64_t objectId, uint32_t slot, const WireWriter& args) {
    const uint64_t window = ownCallerWindow;
    auto answer = request(window ? Kind::WindowCall : Kind::Call, [&](WireWriter& w) {
        if (window) w.u64(window);
        w.u64(objectId);
        w.u32(slot);
        w.bytes(args.data().data(), args.data().size());
    });
    return answer ? std::move(*answer) : Answer{RPC_E_DISCONNECTED, S_OK, {}};
}

HRESULT Connection::post(uint64_t objectId, uint32_t slot, const WireWriter& args, PostCompletion done) {
    PostDone::Answer wanted = PostDone::Answer::Awaited;
    if (!done) done = PostDone::take(&wanted);
    uint64_t id = 0;
    {
        const std::unique_lock lock = lockUnlessForeign();
        if (!isOpen()) {
            if (done)
                queue::MessageQueue::current().post(
                    queue::Message{0, 0, 0, [done = std::move(done)] { done(RPC_E_DISCONNECTED); }});
            return RPC_E_DISCONNECTED;
        }
        id = nextId_++;
        posts_[id] = PostEntry{std::move(done), queue::currentThreadId()};
    }
    WireWriter w;
    w.u64(id);
    w.u64(objectId);
    w.u32(slot);
    w.bytes(args.data().data(), args.data().size());
    return send(wanted == PostDone::Answer::Tidy ? Kind::PostTidy : Kind::Post, w.data())
               ? S_OK
               : RPC_E_DISCONNECTED;
}

HRESULT Connection::queryRemote(uint64_t objectId, const Guid& id, void** out) {
    *out = nullptr;
    // The answer could take as long as the client likes, and the server
    // would serve nobody else meanwhile.
    if (role_ == Role::Server) return E_NOINTERFACE;
    const auto answer = request(Kind::Query, [&](WireWriter& w) {
        w.u64(objectId);
        w.guid(id);
    });
    return interfaceIn(answer, id, out);
}

HRESULT Connection::create(const Guid& classId, const Guid& id, void** out) {
    *out = nullptr;
    const auto answer = request(Kind::Create, [&](WireWriter& w) {
        w.guid(classId);
        w.guid(id);
    });
    return interfaceIn(answer, id, out);
}

void Connection::releaseRemote(uint64_t objectId, uint32_t refs) {
    if (!isOpen()) return;
    WireWriter w;
    w.u64(objectId);
    w.u32(refs);
    send(Kind::Release, w.data());
}

void Connection::forgetProxy(uint64_t objectId, const Guid& id, ProxyBase* proxy) {
    if (foreign()) return;
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        const auto it = proxies_.find({objectId, id});
        if (it != proxies_.end() && it->second == proxy) proxies_.erase(it);
        last = proxies_.empty();
    }
    if (last && events_.lastProxyGone) events_.lastProxyGone();
}

void Connection::writeInterface(WireWriter& w, IUnknown* object, const Guid& id, queue::ThreadId apartment) {
    if (!object) {
        w.u8(static_cast<uint8_t>(RefTag::Null));
        return;
    }
    if (ProxyBase* proxy = ProxyBase::of(object); proxy && &proxy->connection() == this) {
        w.u8(static_cast<uint8_t>(RefTag::Receiver));
        w.u64(proxy->objectId());
        return;
    }
    if (apartment == 0 && handingOverToAnyThread) apartment = kAnyThread;
    if (apartment == 0) {
        queue::MessageQueue::current();  // calls on the object come through this thread's queue
        apartment = queue::currentThreadId();
    }
    uint64_t objectId = 0;
    {
        const std::unique_lock lock = lockUnlessForeign();
        // A broken link has let go of its objects for good (checked under
        // the lock: broken() empties the table under it); one handed out
        // now would be held for ever.
        if (!isOpen()) {
            w.u8(static_cast<uint8_t>(RefTag::Null));
            return;
        }
        const auto key = std::make_pair(static_cast<const void*>(object), id);
        if (const auto it = exportIds_.find(key); it != exportIds_.end()) {
            objectId = it->second;
            ++exports_[objectId].remoteRefs;
        } else {
            objectId = nextId_++;
            exports_[objectId] = Export{ComPtr<IUnknown>(object), id, 1, apartment};
            exportIds_[key] = objectId;
            exported_ = true;
            heldForPeerCount.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    w.u8(static_cast<uint8_t>(RefTag::Sender));
    w.u64(objectId);
    w.guid(id);
}

HRESULT Connection::readInterface(WireReader& r, const Guid& id, void** out) {
    *out = nullptr;
    const auto tag = static_cast<RefTag>(r.u8());
    if (tag == RefTag::Null) return r.ok() ? S_OK : RPC_E_INVALID_DATAPACKET;
    const uint64_t objectId = r.u64();
    if (tag == RefTag::Receiver) {
        Export mine;
        if (!r.ok() || !lookUpExport(objectId, mine)) return CO_E_OBJNOTCONNECTED;
        return mine.object->QueryInterface(id, out);
    }
    const Guid sent = r.guid();
    if (tag != RefTag::Sender || !r.ok()) {
        r.fail();
        return RPC_E_INVALID_DATAPACKET;
    }
    ProxyBase* proxy = nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto it = proxies_.find({objectId, sent});
        if (it != proxies_.end() && it->second->tryAddRef()) {
            proxy = it->second;
            proxy->addRemoteRef();
        } else if (const InterfaceEntry* entry = findInterface(sent)) {
            proxy = entry->makeProxy(shared_from_this(), objectId);
            proxies_[{objectId, sent}] = proxy;
        }
    }
    if (!proxy) {
        releaseRemote(objectId, 1);
        return E_NOINTERFACE;
    }
    IUnknown* unknown = proxy->unknown();
    if (sent == id) {
        *out = unknown;
        return S_OK;
    }
    const HRESULT hr = unknown->QueryInterface(id, out);
    unknown->Release();
    return hr;
}

}  // namespace platform::com::remote
