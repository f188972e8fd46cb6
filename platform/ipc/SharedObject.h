#pragma once

// The machinery under the named objects: a POSIX shared memory object with a
// small header in front of the caller's bytes. The header records which
// processes have the object open, so that it lives, as on Windows, while any
// process holds it: the last one to close it removes it, and an object whose
// users all died without closing it is stale, so a creator replaces it and an
// opener finds nothing.
//
// Only objects of the user that no other user may open are made or opened:
// anything else under one of our names is refused (Error::NotOwned).
//
// The header is guarded by flock() on the object's own descriptor rather than
// by a mutex inside it: the lock exists before the bytes are initialised and
// the kernel drops it when its holder dies, so a creator that crashed half way
// leaves nothing locked.
//
// Internal to platform::ipc.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::ipc {

class SharedObject {
public:
    // Each kind has its own names, so a mutex never meets a mapping of the
    // same name.
    enum class Kind : uint16_t { Memory = 1, Mutex = 2, Event = 3 };

    struct Spec {
        Kind kind;
        std::string_view name;
        // A file that belongs to the object (an event's FIFO): removed with it.
        std::filesystem::path companion;
    };

    // Fills the caller's bytes (zeroed) of a new object; runs once per object,
    // before any other process can see it. A failure removes the object.
    using Init = std::function<std::error_code(void* data)>;

    // The POSIX name of the object.
    static std::string systemName(Kind kind, std::string_view name);

    SharedObject() = default;
    SharedObject(SharedObject&& other) noexcept;
    SharedObject& operator=(SharedObject&& other) noexcept;
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;
    ~SharedObject();

    // Creates the object or opens the one that exists (*existed tells which).
    std::error_code create(const Spec& spec, std::size_t size, const Init& init, bool* existed);
    // Opens an existing object; a read-only view traps writes.
    std::error_code open(const Spec& spec, bool writable);
    // Detaches; the last user removes the object.
    void close();
    // Holds the object for this handle alone while it is open: a second
    // holder gets Error::Held. Opening and attaching are not affected.
    std::error_code holdAlone();
    // The process that holds it alone, or held it last; 0 when none has.
    pid_t holder() const;

    bool isOpen() const { return fd_ >= 0; }
    void* data() const;
    std::size_t size() const { return size_; }

private:
    struct Request;
    enum class Step { Done, Retry, Failed };

    std::error_code acquire(const Spec& spec, const Request& request, bool* existed);
    Step resolve(int fd, const Request& request, bool* existed, std::error_code& ec);
    Step initialise(int fd, const Request& request, std::error_code& ec);
    Step attachExisting(int fd, std::size_t fileSize, const Request& request, std::error_code& ec);
    void remove();
    void unmap();

    int fd_ = -1;
    void* base_ = nullptr;
    std::size_t mapped_ = 0;
    std::size_t size_ = 0;
    uint64_t generation_ = 0;  // the fork generation of the process that opened it
    std::string systemName_;
    std::filesystem::path companion_;
};

}  // namespace platform::ipc
