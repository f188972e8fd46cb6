#pragma once

// Results of the named-object calls. Failures of the system itself come back
// as std::system_category codes (errno values); the cases below are ours.
// message() gives text fit for lines such as "OpenFileMapping : <text>".

#include <cerrno>
#include <system_error>

namespace platform::ipc {

enum class Error {
    NotFound = 1,     // no live object of that name
    SizeMismatch,     // an object of that name exists with another size
    BadObject,        // not one of our objects, damaged, or of another version
    TooManyUsers,     // the object's table of processes is full
    InvalidArgument,  // empty name or zero size
    Busy,             // the object kept being replaced while we tried to open it
    NotOwned,         // the object belongs to another user, or other users may open it
    Held,             // another process holds the object for itself (SharedMemory::holdAlone)
};

const std::error_category& errorCategory();
std::error_code make_error_code(Error e);

// The error of the system call that just failed.
inline std::error_code lastError() {
    return {errno, std::system_category()};
}

}  // namespace platform::ipc

template <>
struct std::is_error_code_enum<platform::ipc::Error> : std::true_type {};
