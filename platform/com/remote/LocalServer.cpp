#include "platform/com/remote/LocalServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/com/ClassTable.h"
#include "platform/com/remote/Endpoint.h"
#include "platform/com/remote/Times.h"
#include "platform/files/FileLock.h"

namespace platform::com::remote {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a shared server looks at its folder, lock and socket.
constexpr milliseconds kWatchInterval{100};
// Connections that have not greeted yet; beyond this the oldest is dropped.
constexpr std::size_t kMaxGreetings = 64;
// Sockets the main thread takes from the ready set at a time.
constexpr int kReadyBatch = 32;

int64_t nowMs() {
    return std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch()).count();
}

milliseconds beatInterval() {
    return std::clamp(silenceTime() / 8, milliseconds(10), milliseconds(250));
}

HRESULT createServed(const Guid& classId, const Guid& id, void** out) {
    const ComPtr<IClassFactory> factory = findClassObject(classId);
    if (!factory) return REGDB_E_CLASSNOTREG;
    return factory->CreateInstance(nullptr, id, out);
}

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, s);
    return set;
}

// The stop signals the calling thread blocks, which a signalfd can take.
sigset_t blockedStopSignals() {
    sigset_t blocked, taken;
    sigemptyset(&taken);
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0) return taken;
    for (const int s : {SIGTERM, SIGINT, SIGHUP})
        if (sigismember(&blocked, s)) sigaddset(&taken, s);
    return taken;
}

bool identity(const std::filesystem::path& path, dev_t& device, ino_t& inode) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

}  // namespace

bool LocalServer::startedForEmbedding(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-Embedding") == 0 || std::strcmp(argv[i], "/Embedding") == 0) return true;
    return false;
}

void LocalServer::blockStopSignals() {
    const sigset_t set = stopSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

LocalServer::LocalServer() : beat_(std::make_shared<std::atomic<int64_t>>(nowMs())) {}

LocalServer::~LocalServer() {
    stop();
    for (const int fd : {wakeFd_, signalFd_, readyFd_})
        if (fd >= 0) ::close(fd);
}

Connection::Events LocalServer::events() {
    Connection::Events e;
    e.create = &createServed;
    e.mainThread = main_;
    e.closed = [this] {
        if (options_.instancing == Instancing::PerObject) {
            ended();
        } else {
            wake();
            queue::MessageQueue::postTo(main_, queue::Message{});  // the main thread drops its socket
        }
    };
    if (options_.instancing == Instancing::PerObject) {
        e.lastExportGone = [this] { ended(); };
        e.apartmentAlive = [beat = beat_, silence = silenceTime()] {
            return milliseconds(nowMs() - beat->load()) < silence;
        };
    } else {
        e.backlogged = [this] { wake(); };  // the acceptor writes it on
    }
    return e;
}

bool LocalServer::start(const Options& options) {
    options_ = options;
    queue::MessageQueue::current();
    main_ = queue::currentThreadId();
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return false;
    if (options.instancing == Instancing::Shared) return startShared();

    const char* endpoint = std::getenv("KIVO_COM_ENDPOINT");
    const int fd = endpoint ? connectTo(endpoint) : -1;
    auto link = fd >= 0 ? Connection::open(fd, Role::Server, events()) : nullptr;
    if (!link) return false;
    {
        std::lock_guard lock(mutex_);
        links_.emplace(link->socket(), std::move(link));
    }
    beater_ = std::thread(&LocalServer::beatLoop, this);
    return true;
}

bool LocalServer::startShared() {
    // A server of the user's outlives the program that started it, and
    // its terminal's signals.
    ::setsid();
    const auto endpoint = sharedEndpoint(options_.program);
    if (!endpoint) return false;
    endpoint_ = *endpoint;
    lock_ = ServerLock::claim(serverLockOf(endpoint_));
    if (!lock_) return false;  // another one serves this user
    if (!identity(endpoint_.parent_path(), folderDevice_, folderInode_) || !listen()) return false;
    // The main thread's queue is in the set too: one wait covers both.
    readyFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event queue{};
    queue.events = EPOLLIN;
    queue.data.fd = queue::MessageQueue::current().readyFd();
    if (readyFd_ < 0 || ::epoll_ctl(readyFd_, EPOLL_CTL_ADD, queue.data.fd, &queue) != 0) return false;
    if (const sigset_t taken = blockedStopSignals(); !sigisemptyset(&taken))
        signalFd_ = ::signalfd(-1, &taken, SFD_CLOEXEC | SFD_NONBLOCK);
    idleSince_ = Clock::now();
    acceptor_ = std::thread(&LocalServer::acceptLoop, this);
    return true;
}

// Holding the lock, whatever lies at the socket's path was left by a server
// that died, or put there while this one ran.
bool LocalServer::listen() {
    int fd = listenAt(endpoint_);
    if (fd < 0 && errno == EADDRINUSE) {
        ::unlink(endpoint_.c_str());
        fd = listenAt(endpoint_);
    }
    dev_t device = 0;
    if (fd < 0 || !identity(endpoint_, device, socketInode_)) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (listener_ >= 0) ::close(listener_);
    listener_ = fd;
    return true;
}

int LocalServer::run(const std::function<void()>& ending) {
    while (serve()) {
    }
    if (ending) ending();
    stop();
    return 0;
}

bool LocalServer::serve() {
    queue::MessageQueue& q = queue::MessageQueue::current();
    // A per-object server's link reads on its own thread.
    if (readyFd_ >= 0)
        readReady();
    else
        q.waitAny({}, std::nullopt);
    return q.pumpPending();
}

void LocalServer::readReady() {
    epoll_event ready[kReadyBatch];
    int n;
    do n = ::epoll_wait(readyFd_, ready, kReadyBatch, -1);
    while (n < 0 && errno == EINTR);
    for (int i = 0; i < n; ++i) {
        std::shared_ptr<Connection> link;
        {
            std::lock_guard lock(mutex_);
            const auto it = links_.find(ready[i].data.fd);
            if (it != links_.end()) link = it->second;
        }
        // A broken link stays readable: it leaves the set (and the map)
        // here, or by the acceptor, whichever sees it first.
        if (link && !link->readAvailable()) {
            std::lock_guard lock(mutex_);
            if (links_.erase(link->socket())) ::epoll_ctl(readyFd_, EPOLL_CTL_DEL, link->socket(), nullptr);
        }
    }
}

std::vector<std::shared_ptr<Connection>> LocalServer::backlogged() const {
    std::vector<std::shared_ptr<Connection>> links;
    std::lock_guard lock(mutex_);
    for (const auto& [fd, link] : links_)
        if (link->isOpen() && link->hasBacklog()) links.push_back(link);
    return links;
}

void LocalServer::stop() {
    {
        std::lock_guard lock(beatMutex_);
        stopping_ = true;
    }
    beatStop_.notify_all();
    wake();
    if (acceptor_.joinable()) acceptor_.join();
    if (beater_.joinable()) beater_.join();
    closeListener();
    std::map<int, std::shared_ptr<Connection>> links;
    {
        std::lock_guard lock(mutex_);
        links.swap(links_);
    }
    for (const auto& [fd, link] : links) link->close();
}

void LocalServer::wake() {
    if (wakeFd_ < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void LocalServer::ended() {
    if (!ended_.exchange(true)) queue::MessageQueue::postTo(main_, queue::Message{queue::kQuit, 0, 0, {}});
}

void LocalServer::acceptLoop() {
    const milliseconds linger = lingerTime();
    std::vector<Greeting> greetings;
    auto nextWatch = Clock::now();
    while (!stopping_) {
        auto until = nextWatch;
        bool idle = false;
        {
            std::lock_guard lock(mutex_);
            for (auto it = links_.begin(); it != links_.end();) {
                if (it->second->isOpen()) {
                    ++it;
                    continue;
                }
                ::epoll_ctl(readyFd_, EPOLL_CTL_DEL, it->first, nullptr);
                it = links_.erase(it);
            }
            if (!links_.empty()) idleSince_ = Clock::now();
            idle = links_.empty() && greetings.empty();
            if (idle) until = std::min(until, idleSince_ + linger);
        }
        if (idle && Clock::now() >= idleSince_ + linger && tryToEnd()) break;
        if (Clock::now() >= nextWatch) {
            if (!watchEndpoint()) {
                ended();
                break;
            }
            nextWatch = Clock::now() + kWatchInterval;
            until = std::min(until, nextWatch);
        }
        const auto writers = backlogged();
        std::vector<pollfd> fds = {{listener_, POLLIN, 0}, {wakeFd_, POLLIN, 0}, {signalFd_, POLLIN, 0}};
        for (const Greeting& g : greetings) {
            fds.push_back({g.fd, POLLIN, 0});
            until = std::min(until, g.deadline);
        }
        for (const auto& link : writers) fds.push_back({link->socket(), POLLOUT, 0});
        const int n = ::poll(fds.data(), fds.size(), std::max(pollMs(until), idle ? 10 : 0));
        if (n < 0 && errno != EINTR) break;
        if (fds[2].revents & POLLIN && tookStopSignal()) {
            ended();
            break;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
        }
        // Every one that waits gets its turn: a peer that does not read
        // holds up nobody but itself.
        for (std::size_t i = 0; i < writers.size(); ++i)
            if (fds[3 + greetings.size() + i].revents) writers[i]->flush();
        for (std::size_t i = greetings.size(); i-- > 0;) {
            const bool due = fds[3 + i].revents != 0 || Clock::now() >= greetings[i].deadline;
            if (due && !hear(greetings[i]))
                greetings.erase(greetings.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (fds[0].revents & POLLIN) accept(greetings);
    }
    for (const Greeting& g : greetings) ::close(g.fd);
}

void LocalServer::accept(std::vector<Greeting>& greetings) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // A connection that never speaks holds nobody up; too many of them make
    // room for new ones.
    if (greetings.size() >= kMaxGreetings) {
        ::close(greetings.front().fd);
        greetings.erase(greetings.begin());
    }
    greetings.push_back(Greeting{fd, {}, Clock::now() + silenceTime()});
}

bool LocalServer::hear(Greeting& greeting) {
    char buf[128];
    ssize_t n;
    while ((n = ::recv(greeting.fd, buf, sizeof buf, 0)) > 0)
        greeting.received.append(buf, static_cast<std::size_t>(n));
    const bool ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    const Connection::Greeting got = Connection::greetingIn(greeting.received);
    if (got == Connection::Greeting::Complete) {
        // Linked here, so that it answers (and is turned away) at once.
        if (auto link = Connection::open(greeting.fd, Role::Server, events(), Connection::Reading::ByOwner,
                                         std::move(greeting.received)))
            admit(std::move(link));
        return false;
    }
    if (got == Connection::Greeting::Incomplete && !ended && Clock::now() < greeting.deadline) return true;
    ::close(greeting.fd);
    return false;
}

// The main thread waits on it from now on.
void LocalServer::admit(std::shared_ptr<Connection> link) {
    std::lock_guard lock(mutex_);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = link->socket();
    ::epoll_ctl(readyFd_, EPOLL_CTL_ADD, link->socket(), &e);
    links_.emplace(link->socket(), std::move(link));
}

bool LocalServer::watchEndpoint() {
    dev_t device = 0;
    ino_t inode = 0;
    if (!identity(endpoint_.parent_path(), device, inode) || device != folderDevice_ || inode != folderInode_)
        return false;
    if (!lock_->keep()) return false;  // removed, and taken by another server meanwhile
    if (identity(endpoint_, device, inode) && inode == socketInode_) return true;
    // Removed behind our back: clients would otherwise start a second server.
    return listen();
}

bool LocalServer::tookStopSignal() {
    signalfd_siginfo info{};
    return ::read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
}

// No client for the linger time: go, unless a client is starting to connect
// (it holds the start lock while it connects) or knocks already.
bool LocalServer::tryToEnd() {
    const auto lock = files::FileLock::tryAcquire(startLockOf(endpoint_), files::FileLock::Mode::Exclusive,
                                                  files::Links::Refuse);
    if (!lock) return false;
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) return false;
    closeListener();
    ended();
    return true;
}

void LocalServer::closeListener() {
    if (listener_ < 0) return;
    ::close(listener_);
    listener_ = -1;
    // Only our own: a server that follows may have made its socket there.
    dev_t device = 0;
    ino_t inode = 0;
    if (identity(endpoint_, device, inode) && inode == socketInode_) ::unlink(endpoint_.c_str());
}

void LocalServer::beatLoop() {
    // What the main thread touches stays valid even when it takes the beat
    // after the server has gone.
    auto beat = beat_;
    auto taken = std::make_shared<std::atomic<bool>>(true);
    std::unique_lock lock(beatMutex_);
    while (!stopping_) {
        if (taken->exchange(false))
            queue::MessageQueue::postTo(main_, queue::Message{0, 0, 0, [beat, taken] {
                                                                  *beat = nowMs();
                                                                  *taken = true;
                                                              }});
        beatStop_.wait_for(lock, beatInterval(), [this] { return stopping_.load(); });
    }
}

}  // namespace platform::com::remote
