#pragma once

// A named mutex shared between processes, with the Windows rules: the owning
// thread may lock it again (and unlocks as often), only the owner can unlock
// it, and when the owner dies holding it, the next thread to lock it gets it
// with WaitResult::Abandoned instead of waiting for ever; the mutex is then
// in order again. The name lives while any process has it open (see
// SharedMemory), which is what a one-instance-per-name guard relies on.

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/ipc/WaitResult.h"

namespace platform::ipc {

class SharedObject;

class NamedMutex {
public:
    NamedMutex();
    NamedMutex(NamedMutex&&) noexcept;
    NamedMutex& operator=(NamedMutex&&) noexcept;
    ~NamedMutex();

    // Creates the mutex, not owned, or opens the existing one (*existed = true).
    std::error_code create(std::string_view name, bool* existed = nullptr);
    // Opens an existing mutex; Error::NotFound when there is none.
    std::error_code open(std::string_view name);
    void close();
    bool isOpen() const;

    // Signalled or Abandoned: the caller owns the mutex. No time-out waits
    // for ever.
    WaitResult lock(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    WaitResult tryLock();
    // False when the calling thread does not own the mutex.
    bool unlock();

private:
    SharedObject& fresh();  // closes what was open

    std::unique_ptr<SharedObject> object_;
};

}  // namespace platform::ipc
