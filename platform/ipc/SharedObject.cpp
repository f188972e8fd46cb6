#include "platform/ipc/SharedObject.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <utility>

#include "platform/ipc/Error.h"
#include "platform/ipc/ObjectName.h"
#include "platform/ipc/ProcessIdentity.h"
#include "platform/places/Places.h"
#include "platform/process/Forked.h"

namespace platform::ipc {
namespace {

constexpr uint32_t kMagic = 0x4f43504b;
constexpr uint16_t kVersion = 2;
constexpr uint32_t kLive = 1;
constexpr uint32_t kRemoved = 2;
constexpr std::size_t kMaxUsers = 120;
// Each retry means another process removed or replaced the object between our
// shm_open and our lock; only a storm of such churn runs out of attempts.
constexpr int kMaxAttempts = 100;

// Orders the holder's number against what the holder writes and a reader
// reads, between processes. The thread sanitizer models no fences and its
// builds refuse them; it sees nothing between processes either, so there
// the fence need only keep the compiler from moving accesses across it.
void holderFence(std::memory_order order) {
#if defined(__SANITIZE_THREAD__)
    std::atomic_signal_fence(order);
#else
    std::atomic_thread_fence(order);
#endif
}

struct User {
    int32_t pid;
    uint32_t handles;  // open handles of that process
    uint64_t startTime;
};

struct Header {
    uint32_t magic;
    uint16_t version;
    uint16_t kind;
    uint32_t state;
    std::atomic<int32_t> holder;  // holdAlone()'s process, or 0
    uint32_t dataOffset;
    uint64_t size;
    User users[kMaxUsers];
};
static_assert(std::atomic<int32_t>::is_always_lock_free, "the holder is read by other processes");

// The caller's bytes start on a page boundary, so that a read-only view can
// protect them while the header stays writable.
std::size_t dataOffset() {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (sizeof(Header) + page - 1) / page * page;
}

std::error_code lockFd(int fd) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return lastError();
    return {};
}

const char* tag(SharedObject::Kind kind) {
    switch (kind) {
        case SharedObject::Kind::Memory:
            return "shm";
        case SharedObject::Kind::Mutex:
            return "mutex";
        case SharedObject::Kind::Event:
            return "event";
    }
    return "object";
}

// -1 with no error means the name vanished between two calls: try again.
int openFd(const std::string& name, bool create, std::error_code& ec) {
    if (create) {
        const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0) ec = lastError();
            return fd;
        }
    }
    // Opened writable even for a read-only view: attaching writes the header.
    const int fd = ::shm_open(name.c_str(), O_RDWR, 0);
    if (fd < 0 && errno != ENOENT) ec = lastError();
    if (fd < 0 && errno == ENOENT && !create) ec = Error::NotFound;
    return fd;
}

bool matches(const User& user, const ProcessIdentity& process) {
    return user.pid == process.pid && user.startTime == process.startTime;
}

// Forgets users that died without closing; answers how many remain.
std::size_t purgeDead(Header& h) {
    std::size_t live = 0;
    for (User& user : h.users) {
        if (user.pid == 0) continue;
        if (ProcessIdentity{user.pid, user.startTime}.isRunning())
            ++live;
        else
            user = User{};
    }
    return live;
}

bool attach(Header& h) {
    const ProcessIdentity self = ProcessIdentity::current();
    User* free = nullptr;
    for (User& user : h.users) {
        if (matches(user, self)) {
            ++user.handles;
            return true;
        }
        if (user.pid == 0 && !free) free = &user;
    }
    if (!free) return false;
    *free = User{self.pid, 1, self.startTime};
    return true;
}

// One handle fewer in the calling process's entry.
void detach(Header& h) {
    const ProcessIdentity self = ProcessIdentity::current();
    for (User& user : h.users) {
        if (!matches(user, self)) continue;
        if (--user.handles == 0) user = User{};
        return;
    }
}

}  // namespace

struct SharedObject::Request {
    Kind kind;
    std::size_t size;
    const Init* init;  // null: open only
    bool writable;
};

std::string SharedObject::systemName(Kind kind, std::string_view name) {
    return places::objectPrefix() + '.' + tag(kind) + '.' + safeObjectName(name);
}

SharedObject::SharedObject(SharedObject&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      base_(std::exchange(other.base_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      size_(std::exchange(other.size_, 0)),
      generation_(other.generation_),
      systemName_(std::move(other.systemName_)),
      companion_(std::move(other.companion_)) {}

SharedObject& SharedObject::operator=(SharedObject&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        base_ = std::exchange(other.base_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
        size_ = std::exchange(other.size_, 0);
        generation_ = other.generation_;
        systemName_ = std::move(other.systemName_);
        companion_ = std::move(other.companion_);
    }
    return *this;
}

SharedObject::~SharedObject() {
    close();
}

void* SharedObject::data() const {
    return base_ ? static_cast<char*>(base_) + dataOffset() : nullptr;
}

std::error_code SharedObject::create(const Spec& spec, std::size_t size, const Init& init, bool* existed) {
    if (size == 0 || size > SIZE_MAX - dataOffset()) return Error::InvalidArgument;
    return acquire(spec, Request{spec.kind, size, &init, true}, existed);
}

std::error_code SharedObject::open(const Spec& spec, bool writable) {
    return acquire(spec, Request{spec.kind, 0, nullptr, writable}, nullptr);
}

std::error_code SharedObject::acquire(const Spec& spec, const Request& request, bool* existed) {
    close();
    if (spec.name.empty()) return Error::InvalidArgument;
    systemName_ = systemName(spec.kind, spec.name);
    companion_ = spec.companion;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        std::error_code ec;
        const int fd = openFd(systemName_, request.init != nullptr, ec);
        if (fd < 0) {
            if (ec) return ec;
            continue;
        }
        Step step = Step::Failed;
        ec = lockFd(fd);
        if (!ec) {
            step = resolve(fd, request, existed, ec);
            ::flock(fd, LOCK_UN);
        }
        if (step == Step::Done) {
            fd_ = fd;
            generation_ = process::forkGeneration();
            return {};
        }
        unmap();
        ::close(fd);
        if (step == Step::Failed) return ec;
    }
    return Error::Busy;
}

// Runs under the object's lock: decides what the object we opened is and
// attaches to it, initialises it, or tells the caller to look again.
SharedObject::Step SharedObject::resolve(int fd, const Request& request, bool* existed, std::error_code& ec) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ec = lastError();
        return Step::Failed;
    }
    // Names are predictable: an object another user made first, or one that
    // other users may open, would hand them what we put in it.
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        ec = Error::NotOwned;
        return Step::Failed;
    }
    const auto fileSize = static_cast<std::size_t>(st.st_size);
    uint32_t magic = 0;
    // Empty, or sized with no magic yet: no creator is at work on it while we
    // hold the lock (it died, or it has yet to take the lock and will then
    // find the object made), so a creator makes it and an opener finds none.
    const bool unfinished =
        fileSize == 0 ||
        (fileSize >= sizeof(Header) && ::pread(fd, &magic, sizeof magic, 0) == sizeof magic && magic == 0);
    if (!unfinished) {
        const Step step = attachExisting(fd, fileSize, request, ec);
        if (step == Step::Done && existed) *existed = true;
        return step;
    }
    if (!request.init) {
        ec = Error::NotFound;
        return Step::Failed;
    }
    if (existed) *existed = false;
    return initialise(fd, request, ec);
}

SharedObject::Step SharedObject::initialise(int fd, const Request& request, std::error_code& ec) {
    const std::size_t total = dataOffset() + request.size;
    // Truncating first zeroes whatever a crashed creator left behind.
    if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(total)) != 0) {
        ec = lastError();
        return Step::Failed;
    }
    void* base = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) {
        ec = lastError();
        return Step::Failed;
    }
    base_ = base;
    mapped_ = total;
    size_ = request.size;
    auto* h = new (base_) Header{};
    h->version = kVersion;
    h->kind = static_cast<uint16_t>(request.kind);
    h->state = kLive;
    h->dataOffset = static_cast<uint32_t>(dataOffset());
    h->size = request.size;
    attach(*h);
    // From here on a crash leaves an object whose only user is dead: stale.
    h->magic = kMagic;
    ec = (*request.init)(data());
    if (!ec) return Step::Done;
    remove();
    return Step::Failed;
}

SharedObject::Step SharedObject::attachExisting(int fd, std::size_t fileSize, const Request& request,
                                                std::error_code& ec) {
    ec = Error::BadObject;
    if (fileSize < sizeof(Header)) return Step::Failed;
    void* base = ::mmap(nullptr, fileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) {
        ec = lastError();
        return Step::Failed;
    }
    base_ = base;
    mapped_ = fileSize;
    auto& h = *static_cast<Header*>(base_);
    if (h.magic != kMagic || h.version != kVersion || h.kind != static_cast<uint16_t>(request.kind))
        return Step::Failed;
    if (h.state == kRemoved) return Step::Retry;
    // Never map short: the file must hold exactly the header and the bytes it
    // claims, or touching them could fault.
    if (h.state != kLive || h.dataOffset != dataOffset() || h.size == 0 || h.size > fileSize ||
        fileSize - h.size != h.dataOffset)
        return Step::Failed;
    if (purgeDead(h) == 0) {
        remove();
        return Step::Retry;
    }
    if (request.init && h.size != request.size) {
        ec = Error::SizeMismatch;
        return Step::Failed;
    }
    if (!attach(h)) {
        ec = Error::TooManyUsers;
        return Step::Failed;
    }
    size_ = h.size;
    if (!request.writable && ::mprotect(data(), size_, PROT_READ) != 0) {
        ec = lastError();
        detach(h);
        return Step::Failed;
    }
    ec.clear();
    return Step::Done;
}

// Under the lock. Processes that opened the name before the unlink find the
// mark when they get the lock and look the name up again. The companion goes
// first, so that a new object of the same name cannot lose its own.
void SharedObject::remove() {
    static_cast<Header*>(base_)->state = kRemoved;
    if (!companion_.empty()) ::unlink(companion_.c_str());
    ::shm_unlink(systemName_.c_str());
}

std::error_code SharedObject::holdAlone() {
    if (fd_ < 0) return Error::NotFound;
    // An open-file-description lock: it does not meet the flock() that
    // guards the header, and the kernel drops it with its holder.
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    if (::fcntl(fd_, F_OFD_SETLK, &range) != 0)
        return errno == EAGAIN || errno == EACCES ? std::error_code(Error::Held) : lastError();
    // Known before anything the holder writes from now on.
    static_cast<Header*>(base_)->holder.store(static_cast<int32_t>(::getpid()), std::memory_order_relaxed);
    holderFence(std::memory_order_release);
    return {};
}

pid_t SharedObject::holder() const {
    if (!base_) return 0;
    // After the bytes the caller read: a holder whose writes they met shows.
    holderFence(std::memory_order_acquire);
    return static_cast<const Header*>(base_)->holder.load(std::memory_order_relaxed);
}

void SharedObject::unmap() {
    if (base_) ::munmap(base_, mapped_);
    base_ = nullptr;
    mapped_ = 0;
    size_ = 0;
}

// A forked child's copy of its parent's handle was never a user of the
// object, and the lock it would take is its parent's (a lock belongs to
// the open file, which the two share): its close takes its copy away alone.
void SharedObject::close() {
    if (fd_ < 0) return;
    if (generation_ == process::forkGeneration() && !lockFd(fd_)) {
        auto& h = *static_cast<Header*>(base_);
        detach(h);
        if (purgeDead(h) == 0) remove();
        // Explicitly: a forked child may share this descriptor, and the lock
        // would outlive our close() until the child closed it too.
        ::flock(fd_, LOCK_UN);
    }
    unmap();
    ::close(fd_);
    fd_ = -1;
}

}  // namespace platform::ipc
