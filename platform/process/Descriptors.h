#pragma once

// The process-descriptor calls, which a kernel before 5.3 or a strict
// sandbox refuses (ENOSYS, EPERM): whatever uses them has a way without.

#include <sys/types.h>

namespace platform::process::detail {

// A descriptor that names process `pid` for as long as it is held,
// readable once the process has ended; -1 with errno set when refused.
int openDescriptor(pid_t pid);

// Sends `signal` through `descriptor`; false with errno set when it was not
// sent (ESRCH: the process has ended).
bool signalThrough(int descriptor, int signal);

// For tests: while one lasts, the calls above are refused with these
// errors (0: left to the system), as on a system without them.
class RefusedDescriptors {
public:
    RefusedDescriptors(int openError, int signalError);
    ~RefusedDescriptors();
    RefusedDescriptors(const RefusedDescriptors&) = delete;
    RefusedDescriptors& operator=(const RefusedDescriptors&) = delete;
};

}  // namespace platform::process::detail
