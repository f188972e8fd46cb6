#include "platform/com/remote/LocalServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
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

}  // namespace

bool LocalServer::startedForEmbedding(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-Embedding") == 0 || std::strcmp(argv[i], "/Embedding") == 0) return true;
    return false;
}

LocalServer::LocalServer() : beat_(std::make_shared<std::atomic<int64_t>>(nowMs())) {}

LocalServer::~LocalServer() {
    stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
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
    }
    return e;
}

bool LocalServer::start(const Options& options) {
    options_ = options;
    queue::MessageQueue::current();
    main_ = queue::currentThreadId();
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return false;

    if (options.instancing == Instancing::Shared) {
        // A server of the user's outlives the program that started it, and
        // its terminal's signals.
        ::setsid();
        const auto endpoint = sharedEndpoint(options.program);
        listener_ = listenAt(endpoint);
        if (listener_ < 0 && errno == EADDRINUSE) {
            if (const int fd = connectTo(endpoint); fd >= 0) {
                ::close(fd);
                return false;  // one serves already
            }
            ::unlink(endpoint.c_str());
            listener_ = listenAt(endpoint);
        }
        if (listener_ < 0) return false;
        idleSince_ = Clock::now();
        acceptor_ = std::thread(&LocalServer::acceptLoop, this);
        return true;
    } else {
        const char* endpoint = std::getenv("KIVO_COM_ENDPOINT");
        const int fd = endpoint ? connectTo(endpoint) : -1;
        auto link = fd >= 0 ? Connection::open(fd, Role::Server, events()) : nullptr;
        if (!link) return false;
        std::lock_guard lock(mutex_);
        links_.insert(std::move(link));
    }
    beater_ = std::thread(&LocalServer::beatLoop, this);
    return true;
}

int LocalServer::run() {
    queue::MessageQueue& q = queue::MessageQueue::current();
    // A call that waits for something outside the server (a dialog in
    // another process) waits through waitPumping: the clients stay served.
    q.setWaitHook([this](int fd) { return serveUntilReadable(fd); });
    while (serve(-1) != Served::Quit) {
    }
    q.setWaitHook(nullptr);
    stop();
    return 0;
}

LocalServer::Served LocalServer::serve(int extraFd) {
    queue::MessageQueue& q = queue::MessageQueue::current();
    const std::vector<std::shared_ptr<Connection>> links = ownerRead();
    std::vector<int> sockets;
    for (const auto& link : links) sockets.push_back(link->socket());
    if (extraFd >= 0) sockets.push_back(extraFd);
    std::size_t which = 0;
    if (q.waitAny(sockets, std::nullopt, &which) == queue::WaitResult::Signalled) {
        if (which == links.size()) return Served::Extra;
        links[which]->readAvailable();
    }
    return q.pumpPending() ? Served::Clients : Served::Quit;
}

bool LocalServer::serveUntilReadable(int fd) {
    for (;;) {
        switch (serve(fd)) {
            case Served::Extra:
                return true;
            case Served::Quit:
                // The server is ending: its loop sees the quit too.
                queue::MessageQueue::current().postQuit(0);
                return false;
            case Served::Clients:
                break;
        }
    }
}

std::vector<std::shared_ptr<Connection>> LocalServer::ownerRead() const {
    std::vector<std::shared_ptr<Connection>> links;
    if (options_.instancing != Instancing::Shared) return links;
    std::lock_guard lock(mutex_);
    for (const auto& link : links_)
        if (link->isOpen()) links.push_back(link);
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
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
        if (options_.instancing == Instancing::Shared) ::unlink(sharedEndpoint(options_.program).c_str());
    }
    std::set<std::shared_ptr<Connection>> links;
    {
        std::lock_guard lock(mutex_);
        links.swap(links_);
    }
    for (const auto& link : links) link->close();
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
    while (!stopping_) {
        int timeout = -1;
        {
            std::lock_guard lock(mutex_);
            std::erase_if(links_, [](const auto& l) { return !l->isOpen(); });
            if (links_.empty()) {
                const auto idle = std::chrono::duration_cast<milliseconds>(Clock::now() - idleSince_);
                timeout = static_cast<int>(std::max<int64_t>(0, (linger - idle).count()));
            } else {
                idleSince_ = Clock::now();
            }
        }
        if (timeout == 0 && tryToEnd()) return;
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int n = ::poll(fds, 2, timeout == 0 ? 10 : timeout);
        if (n < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
        }
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            if (auto link = Connection::open(fd, Role::Server, events(), Connection::Reading::ByOwner)) {
                {
                    std::lock_guard lock(mutex_);
                    links_.insert(std::move(link));
                }
                queue::MessageQueue::postTo(main_,
                                            queue::Message{});  // the main thread waits on it from now on
            }
        }
    }
}

// No client for the linger time: go, unless a client is starting to connect
// (it holds the start lock while it connects) or knocks already.
bool LocalServer::tryToEnd() {
    const auto endpoint = sharedEndpoint(options_.program);
    const auto lock = files::FileLock::tryAcquire(startLockOf(endpoint), files::FileLock::Mode::Exclusive);
    if (!lock) return false;
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) return false;
    ::unlink(endpoint.c_str());
    ::close(listener_);
    listener_ = -1;
    ended();
    return true;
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
