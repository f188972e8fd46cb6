#include "platform/com/remote/Activation.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/remote/Connection.h"
#include "platform/com/remote/Endpoint.h"
#include "platform/com/remote/ServerLock.h"
#include "platform/files/FileLock.h"
#include "platform/process/Forked.h"
#include "platform/process/Process.h"
#include "platform/process/ProcessEnd.h"

namespace platform::com::remote {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kRetry{5};

// The links to shared servers, by socket; closed when the process ends.
class SharedLinks {
public:
    std::shared_ptr<Connection> find(const fs::path& endpoint) {
        std::lock_guard lock(mutex_);
        const auto it = links_.find(endpoint.string());
        return it != links_.end() && it->second->isLive() ? it->second : nullptr;
    }
    // False once the process ends, with the link closed: nothing would close
    // it any more.
    bool keep(const fs::path& endpoint, const std::shared_ptr<Connection>& link) {
        std::shared_ptr<Connection> old;
        {
            std::lock_guard lock(mutex_);
            if (!process::ending()) {
                old = std::exchange(links_[endpoint.string()], link);
                return true;
            }
        }
        link->close();
        return false;
    }
    void closeAll() {
        std::map<std::string, std::shared_ptr<Connection>> links;
        {
            std::lock_guard lock(mutex_);
            links.swap(links_);
        }
        for (auto& [endpoint, link] : links) link->close();
    }

private:
    std::mutex mutex_;  // guards links_
    std::map<std::string, std::shared_ptr<Connection>> links_;
};

// Kept to the very end of the process: threads still inside calls may look
// for a link as it ends. Its end wakes the calls that wait on a link (they
// answer as for a lost server), and from then on no link is made. A forked
// child's links are its own, made afresh: its end closes those, and leaves
// its parent's alone.
process::PerProcess<SharedLinks>& linksOfProcess() {
    static process::PerProcess<SharedLinks>& links = *[] {
        auto* made = new process::PerProcess<SharedLinks>;
        std::atexit([] {
            process::markEnding();
            if (SharedLinks* own = linksOfProcess().find()) own->closeAll();
        });
        return made;
    }();
    return links;
}

SharedLinks& sharedLinks() {
    return linksOfProcess().get();
}

// Once the process ends, no server starts: 0.
pid_t startServer(const fs::path& program, std::vector<std::pair<std::string, std::string>> environment) {
    std::error_code ec;
    process::Command command{program, {"-Embedding"}, {}, std::move(environment)};
    pid_t started = 0;
    process::startUnlessEnding([&] { started = process::start(command, ec); });
    return started;
}

// Connects to the shared server of `program`, starting it when none runs.
// A server that lives holds its lock even while its socket is missing (it
// listens again shortly, or is ending): its client waits for it rather than
// start a second one, which would only be turned away. A server that was
// killed keeps its socket listening until the system has ended all its
// threads: a client that connects meanwhile is dropped without a welcome,
// and goes on as if nobody had listened. A server that is stopped (kill
// -STOP) welcomes nobody until it is continued: its client gives up at once
// rather than wait the start time for it.
std::shared_ptr<Connection> linkToShared(const fs::path& program) {
    const auto endpoint = sharedEndpoint(program);
    if (!endpoint) return nullptr;
    if (auto link = sharedLinks().find(*endpoint)) return link;
    const auto deadline = Clock::now() + startTime();
    const auto lock = files::FileLock::acquire(startLockOf(*endpoint), files::FileLock::Mode::Exclusive,
                                               startTime(), files::Links::Refuse);
    if (!lock) return nullptr;
    if (auto link = sharedLinks().find(*endpoint)) return link;  // another thread was quicker

    pid_t started = 0;
    for (;;) {
        // Once the process ends, no link is made: nothing is connected.
        if (process::ending()) return nullptr;
        if (const int fd = connectTo(*endpoint); fd >= 0) {
            const pid_t server = peerOf(fd);
            if (auto link = Connection::open(fd, Role::Client, {}))
                return sharedLinks().keep(*endpoint, link) ? link : nullptr;
            if (process::isStopped(server)) return nullptr;
        }
        if (Clock::now() >= deadline) return nullptr;
        if (started) {
            if (!process::isRunning(started)) return nullptr;
        } else if (!ServerLock::isHeld(serverLockOf(*endpoint))) {
            // Nobody listens: what lies there was left by a server that died.
            ::unlink(endpoint->c_str());
            started = startServer(program, {});
            if (started <= 0) return nullptr;
        }
        std::this_thread::sleep_for(kRetry);
    }
}

// Starts a process for one object and takes its connection.
std::shared_ptr<Connection> linkToNewProcess(const fs::path& program) {
    static std::atomic<uint32_t> counter{0};
    const auto folder = socketFolder();
    if (!folder) return nullptr;
    std::string name = "o";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter.fetch_add(1));
    const fs::path endpoint = *folder / (name + ".sock");
    ::unlink(endpoint.c_str());
    const int listener = listenAt(endpoint);
    if (listener < 0) return nullptr;
    const auto deadline = Clock::now() + startTime();
    const pid_t pid = startServer(program, {{"KIVO_COM_ENDPOINT", endpoint.string()}});
    int fd = -1;
    while (pid > 0 && fd < 0) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0 && (Clock::now() >= deadline || !process::isRunning(pid) || process::ending())) break;
    }
    ::close(listener);
    ::unlink(endpoint.c_str());
    if (fd < 0) {
        if (pid > 0) process::terminate(pid);
        return nullptr;
    }
    // The link lasts as long as the client holds something of the object.
    auto self = std::make_shared<std::weak_ptr<Connection>>();
    Connection::Events events;
    events.lastProxyGone = [self] {
        if (auto link = self->lock()) link->close();
    };
    auto link = Connection::open(fd, Role::Client, std::move(events));
    if (link) *self = link;
    return link;
}

}  // namespace

HRESULT createLocalInstance(const Guid& classId, const fs::path& program, Instancing instancing,
                            const Guid& id, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Once the process ends, nothing is made on a link any more (and no link
    // or server starts, which each looks at where it starts).
    if (!program.is_absolute() || process::ending()) return CO_E_SERVER_EXEC_FAILURE;
    const auto link = instancing == Instancing::Shared ? linkToShared(program) : linkToNewProcess(program);
    if (!link) return CO_E_SERVER_EXEC_FAILURE;
    const HRESULT hr = link->create(classId, id, out);
    if (failed(hr) && instancing == Instancing::PerObject) link->close();
    return hr;
}

void disconnectSharedServers() {
    sharedLinks().closeAll();
}

}  // namespace platform::com::remote
