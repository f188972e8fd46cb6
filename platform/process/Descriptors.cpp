/*
 * Makes the two process-descriptor system calls, each after checking a process-wide atomic that
 * RefusedDescriptors sets: a nonzero value goes into errno and the kernel is not asked, so callers
 * take their path for a real refusal.
 */
#include "platform/process/Descriptors.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::process::detail {
namespace {

std::atomic<int> refusedOpen{0};
std::atomic<int> refusedSignal{0};

}  // namespace

// By system call: this glibc's <sys/pidfd.h> cannot be used from C++.
int openDescriptor(pid_t pid) {
    if (const int error = refusedOpen.load()) {
        errno = error;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool signalThrough(int descriptor, int signal) {
    if (const int error = refusedSignal.load()) {
        errno = error;
        return false;
    }
    return ::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0) == 0;
}

RefusedDescriptors::RefusedDescriptors(int openError, int signalError) {
    refusedOpen = openError;
    refusedSignal = signalError;
}

RefusedDescriptors::~RefusedDescriptors() {
    // Both return to 0, not to earlier values, so these objects do not nest.
    refusedOpen = 0;
    refusedSignal = 0;
}

}  // namespace platform::process::detail
