/*
 * Turns the kernel's inotify events into Change records and counts the callers that hold each
 * watch. The first successful watch() opens a non-blocking descriptor, which later watches share
 * and poll() empties. A counter that goes up in a forked child shows that the descriptor came from
 * the parent: watch() then refuses until poll() has closed it and returned Lost::Watches.
 */
#include "platform/profile/FolderWatch.h"

#include <pthread.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace platform::profile {
namespace {

constexpr uint32_t kEvents = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose changes can be made where this kernel does not see
// them: NFS, SMB and CIFS, FUSE, 9P, Ceph, AFS, Coda, GFS2, GPFS, Lustre.
constexpr unsigned long kUnwatchable[] = {0x6969,     0x517B,     0xFF534D42, 0xFE534D42,
                                          0x65735546, 0x01021997, 0x00C36400, 0x5346414F,
                                          0x73757245, 0x01161970, 0x47504653, 0x0BD00BD0};

std::atomic<uint64_t> g_forks{0};

void countFork() {
    g_forks.fetch_add(1, std::memory_order_relaxed);
}

bool onWatchableFileSystem(const std::filesystem::path& folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    const auto type = static_cast<unsigned long>(fs.f_type);
    return std::find(std::begin(kUnwatchable), std::end(kUnwatchable), type) == std::end(kUnwatchable);
}

}  // namespace

FolderWatch::~FolderWatch() {
    close();
}

bool FolderWatch::open() {
    static std::once_flag counting;
    // Registered once, since fork handlers cannot be taken back, and before the first descriptor
    // exists, so that no fork that inherits one goes uncounted.
    std::call_once(counting, [] { ::pthread_atfork(nullptr, nullptr, countFork); });
    if (fd_ >= 0) return true;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    generation_ = g_forks.load(std::memory_order_relaxed);
    return fd_ >= 0;
}

// In a forked child this closes only the child's descriptor: the parent's
// watches stay as they are.
void FolderWatch::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    users_.clear();
}

int FolderWatch::watch(const std::filesystem::path& folder) {
    if (fd_ >= 0 && generation_ != g_forks.load(std::memory_order_relaxed)) return -1;  // poll() first
    if (!onWatchableFileSystem(folder) || !open()) return -1;
    const int id = ::inotify_add_watch(fd_, folder.c_str(), kEvents);
    if (id < 0) return -1;
    // The kernel gives a folder already watched the same id again: two calls share one id with a
    // count of 2, and only the second unwatch() ends the watch.
    ++users_[id];
    return id;
}

void FolderWatch::unwatch(int folder) {
    const auto it = users_.find(folder);
    if (it == users_.end() || --it->second > 0) return;
    users_.erase(it);
    ::inotify_rm_watch(fd_, folder);
}

FolderWatch::Lost FolderWatch::poll(std::vector<Change>& changes) {
    if (fd_ < 0) return Lost::Nothing;
    if (generation_ != g_forks.load(std::memory_order_relaxed)) {
        // Reported once: fd_ is -1 from here on, so a poll() before the next watch() returns
        // Lost::Nothing.
        close();
        return Lost::Watches;
    }
    Lost lost = Lost::Nothing;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EAGAIN: nothing more
        for (const char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            p += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                lost = Lost::Changes;
                continue;
            }
            Change change;
            change.folder = event->wd;
            if (event->len) change.name = event->name;
            change.movedIn = (event->mask & IN_MOVED_TO) != 0;
            change.folderGone = (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
            // Only IN_IGNORED says that the kernel has dropped the watch. A deleted folder gives
            // IN_DELETE_SELF and then IN_IGNORED, so two changes with folderGone; after
            // IN_MOVE_SELF alone the count stays and the id is still to be given back.
            if (event->mask & IN_IGNORED) users_.erase(event->wd);
            changes.push_back(std::move(change));
        }
    }
    return lost;
}

}  // namespace platform::profile
