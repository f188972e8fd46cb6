#include "platform/files/DeferredSyncs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::files {
namespace fs = std::filesystem;
namespace {

using std::chrono::milliseconds;

thread_local bool deferring = false;

// How long the sync thread waits for more to flush before it goes.
constexpr milliseconds kLinger{2000};

// The most descriptors of files replaced again before their flush that are
// held for the sync thread to let go of, those it has taken included.
constexpr std::size_t kMostHeld = 256;

using Report = std::function<void(const fs::path& path, std::error_code ec)>;

// Whether two descriptors are of one file.
bool sameFile(int a, int b) {
    struct stat one {
    }, other{};
    return ::fstat(a, &one) == 0 && ::fstat(b, &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

milliseconds syncDelay() {
    const char* value = std::getenv("KIVO_SYNC_DELAY_MS");
    const long ms = value ? std::strtol(value, nullptr, 10) : 0;
    return milliseconds(std::max(ms, 0L));
}

// The process's flushes left to the sync thread, which runs while there are
// any (and a moment after).
class SyncQueue {
public:
    // Never destroyed: a thread may hand a file over while the process ends.
    static SyncQueue& process() {
        static SyncQueue* queue = new SyncQueue;
        return *queue;
    }

    void add(const fs::path& path, int fd, int replaced);
    bool finish(milliseconds bound);
    void setReport(Report report) {
        std::lock_guard lock(mutex_);
        report_ = std::move(report);
    }

private:
    struct File {
        std::string path;
        int fd;        // its bytes, to flush
        int replaced;  // the file it took the place of (-1: none), let go of here
    };

    void run();
    void letGoOf(const std::vector<int>& superseded);
    static void flush(const std::vector<File>& files, const Report& report);

    std::mutex mutex_;              // guards everything below
    std::condition_variable work_;  // a file came, or the thread is to go
    std::condition_variable idle_;  // nothing is left to flush
    std::vector<File> waiting_;     // in the order they came, a path once
    // Descriptors of files replaced again before their flush began: closed
    // by the sync thread (a file that goes frees its room on the disk).
    std::vector<int> superseded_;
    std::size_t taken_ = 0;  // of them, taken by the thread and not yet closed
    bool flushing_ = false;  // the thread flushes what it took
    bool running_ = false;   // the thread is in its loop
    bool leave_ = false;     // finish(): the thread goes once all is done
    std::thread thread_;
    Report report_;
};

void SyncQueue::add(const fs::path& path, int fd, int replaced) {
    std::thread gone;
    std::vector<int> letGo;
    {
        std::lock_guard lock(mutex_);
        const std::string name = path.string();
        const auto it =
            std::find_if(waiting_.begin(), waiting_.end(), [&](const File& f) { return f.path == name; });
        if (it == waiting_.end()) {
            waiting_.push_back(File{name, fd, replaced});
        } else {
            // Its newest bytes are flushed in its place; those it replaced
            // are the older ones, whose flush is no longer needed. They are
            // held once: by what `replaced` holds, the same file.
            int older = std::exchange(it->fd, fd);
            if (replaced >= 0 && sameFile(older, replaced)) {
                letGo.push_back(older);
                older = -1;
            }
            for (const int held : {older, replaced})
                if (held >= 0) superseded_.push_back(held);
            // A disk stalled for long under many changes: the oldest are let
            // go of here, so that a server's descriptors stay few.
            while (!superseded_.empty() && superseded_.size() + taken_ > kMostHeld) {
                letGo.push_back(superseded_.front());
                superseded_.erase(superseded_.begin());
            }
        }
        if (!running_) {
            running_ = true;
            gone = std::move(thread_);
            thread_ = std::thread(&SyncQueue::run, this);
        }
    }
    work_.notify_one();
    for (const int held : letGo) ::close(held);
    // It has left its loop, and returns at once.
    if (gone.joinable()) gone.join();
}

bool SyncQueue::finish(milliseconds bound) {
    std::thread gone;
    {
        std::unique_lock lock(mutex_);
        if (!idle_.wait_for(lock, bound, [this] { return waiting_.empty() && !flushing_; })) return false;
        leave_ = true;
        gone = std::move(thread_);
    }
    work_.notify_all();
    if (gone.joinable()) gone.join();
    std::lock_guard lock(mutex_);
    leave_ = false;
    return true;
}

void SyncQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (waiting_.empty()) {
            idle_.notify_all();
            work_.wait_for(lock, kLinger, [this] { return !waiting_.empty() || leave_; });
            if (waiting_.empty()) {
                running_ = false;
                return;
            }
        }
        const std::vector<File> files = std::exchange(waiting_, {});
        const std::vector<int> superseded = std::exchange(superseded_, {});
        taken_ = superseded.size();
        const Report report = report_;
        flushing_ = true;
        lock.unlock();
        letGoOf(superseded);
        flush(files, report);
        lock.lock();
        flushing_ = false;
    }
}

// Before the flush, which may wait long: the descriptors stay few meanwhile.
void SyncQueue::letGoOf(const std::vector<int>& superseded) {
    for (const int fd : superseded) ::close(fd);
    std::lock_guard lock(mutex_);
    taken_ = 0;
}

// The files' bytes first, then their folders: a rename lasts once the bytes
// it names do.
void SyncQueue::flush(const std::vector<File>& files, const Report& report) {
    const auto tell = [&](const fs::path& path, int err) {
        if (report) report(path, std::error_code(err, std::generic_category()));
    };
    std::vector<fs::path> folders;
    for (const File& file : files) {
        if (const int err = flushToDisk(file.fd)) tell(file.path, err);
        ::close(file.fd);
        if (file.replaced >= 0) ::close(file.replaced);
        const fs::path folder = fs::path(file.path).parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const fs::path& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;  // gone meanwhile, with what it held
        // Not every file system flushes a folder (EINVAL): its renames last as it keeps them.
        if (::fsync(fd) != 0 && errno != EINVAL) tell(folder, errno);
        ::close(fd);
    }
}

}  // namespace

DeferredSyncs::DeferredSyncs() : outer_(std::exchange(deferring, true)) {}

DeferredSyncs::~DeferredSyncs() {
    deferring = outer_;
}

bool DeferredSyncs::active() {
    return deferring;
}

int flushToDisk(int fd) {
    if (const milliseconds delay = syncDelay(); delay.count() > 0) std::this_thread::sleep_for(delay);
    return ::fsync(fd) == 0 ? 0 : errno;
}

void syncLater(const fs::path& path, int fd, int replaced) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    SyncQueue::process().add(ec ? path : absolute, fd, replaced);
}

bool finishSyncs(milliseconds bound) {
    return SyncQueue::process().finish(bound);
}

void setSyncFailureReport(Report report) {
    SyncQueue::process().setReport(std::move(report));
}

}  // namespace platform::files
