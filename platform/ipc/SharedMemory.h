#pragma once

// Named shared memory, the stand-in for a named file mapping backed by the
// paging file. The object lives while any process has it open; the last one
// to close it removes it, and an object left behind by processes that all
// died is replaced by the next creator (an opener finds nothing). Each
// handle maps the whole object. An object under the name that belongs to
// another user, or that other users may open, is refused (Error::NotOwned).
//
// A handle is used by one thread at a time; distinct handles are independent.

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <system_error>

namespace platform::ipc {

class SharedObject;

class SharedMemory {
public:
    enum class Access { ReadOnly, ReadWrite };

    SharedMemory();
    SharedMemory(SharedMemory&&) noexcept;
    SharedMemory& operator=(SharedMemory&&) noexcept;
    ~SharedMemory();

    // Creates `size` zeroed bytes under `name`, or opens the object that
    // exists (*existed = true, like ERROR_ALREADY_EXISTS). An existing object
    // of another size is an error (Error::SizeMismatch), never mapped short.
    // Maps read-write.
    std::error_code create(std::string_view name, std::size_t size, bool* existed = nullptr);
    // Opens an existing object; Error::NotFound when there is none. Writes
    // through a read-only view fault.
    std::error_code open(std::string_view name, Access access);
    void close();
    // Holds the object for this handle alone while it stays open, so that a
    // writer can tell whether another writer lives: Error::Held when another
    // handle holds it already. The kernel lets go when the holder dies.
    std::error_code holdAlone();
    // The process that holds the object alone, or held it last; 0 when none
    // has (or the handle is not open). A reader of the bytes a holder writes
    // asks after it has read them: a holder that took over meanwhile, and
    // may have written them anew, shows then.
    pid_t holder() const;

    bool isOpen() const;
    void* data() const;  // null when not open
    std::size_t size() const;

private:
    SharedObject& fresh();  // closes what was open

    std::unique_ptr<SharedObject> object_;
};

}  // namespace platform::ipc
