#include "platform/ipc/NamedMutex.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/ipc/SharedObject.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform::ipc {
namespace {

SharedObject::Spec mutexSpec(std::string_view name) {
    return {SharedObject::Kind::Mutex, name, {}};
}

std::error_code initMutex(void* data) {
    pthread_mutexattr_t attr;
    int rc = pthread_mutexattr_init(&attr);
    if (rc == 0) rc = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    if (rc == 0) rc = pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    if (rc == 0) rc = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    if (rc == 0) rc = pthread_mutex_init(static_cast<pthread_mutex_t*>(data), &attr);
    pthread_mutexattr_destroy(&attr);
    return {rc, std::system_category()};
}

timespec deadlineAfter(std::chrono::milliseconds timeout) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ns = std::chrono::nanoseconds(now.tv_nsec) + std::max(timeout, std::chrono::milliseconds(0));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ns);
    return {now.tv_sec + static_cast<time_t>(seconds.count()), static_cast<long>((ns - seconds).count())};
}

// ThreadSanitizer (GCC 12's) does not see pthread_mutex_clocklock: it is
// told of the lock, or it would take the unlock for a stray one and miss
// what the lock orders.
int clockLock(pthread_mutex_t* mutex, const timespec& deadline) {
#if defined(__SANITIZE_THREAD__)
    __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
    const int rc = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
    const bool locked = rc == 0 || rc == EOWNERDEAD;
    __tsan_mutex_post_lock(mutex, __tsan_mutex_try_lock | (locked ? 0 : __tsan_mutex_try_lock_failed), 0);
    return rc;
#else
    return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
#endif
}

WaitResult outcome(pthread_mutex_t* mutex, int rc) {
    switch (rc) {
        case 0:
            return WaitResult::Signalled;
        case EOWNERDEAD:
            // We own it now; whatever it guarded may be half-changed, which
            // the caller learns from the result.
            return pthread_mutex_consistent(mutex) == 0 ? WaitResult::Abandoned : WaitResult::Failed;
        case EBUSY:
        case ETIMEDOUT:
            return WaitResult::Timeout;
        default:
            return WaitResult::Failed;
    }
}

// The mutex keeps its owner's thread id until the last unlock. An unlock by
// any other thread is refused here, before pthread_mutex_unlock: the thread
// checker takes that call for a fault of the program even though the
// mutex would refuse it too.
bool heldByCaller(pthread_mutex_t* mutex) {
    return __atomic_load_n(&mutex->__data.__owner, __ATOMIC_RELAXED) == gettid();
}

}  // namespace

NamedMutex::NamedMutex() = default;
NamedMutex::NamedMutex(NamedMutex&&) noexcept = default;
NamedMutex& NamedMutex::operator=(NamedMutex&&) noexcept = default;
NamedMutex::~NamedMutex() = default;

SharedObject& NamedMutex::fresh() {
    object_ = std::make_unique<SharedObject>();
    return *object_;
}

std::error_code NamedMutex::create(std::string_view name, bool* existed) {
    static const SharedObject::Init init = initMutex;
    return fresh().create(mutexSpec(name), sizeof(pthread_mutex_t), init, existed);
}

std::error_code NamedMutex::open(std::string_view name) {
    return fresh().open(mutexSpec(name), true);
}

void NamedMutex::close() {
    object_.reset();
}
bool NamedMutex::isOpen() const {
    return object_ && object_->isOpen();
}

WaitResult NamedMutex::lock(std::optional<std::chrono::milliseconds> timeout) {
    if (!isOpen()) return WaitResult::Failed;
    auto* mutex = static_cast<pthread_mutex_t*>(object_->data());
    if (!timeout) return outcome(mutex, pthread_mutex_lock(mutex));
    const timespec deadline = deadlineAfter(*timeout);
    return outcome(mutex, clockLock(mutex, deadline));
}

WaitResult NamedMutex::tryLock() {
    if (!isOpen()) return WaitResult::Failed;
    auto* mutex = static_cast<pthread_mutex_t*>(object_->data());
    return outcome(mutex, pthread_mutex_trylock(mutex));
}

bool NamedMutex::unlock() {
    if (!isOpen()) return false;
    auto* mutex = static_cast<pthread_mutex_t*>(object_->data());
    return heldByCaller(mutex) && pthread_mutex_unlock(mutex) == 0;
}

}  // namespace platform::ipc
