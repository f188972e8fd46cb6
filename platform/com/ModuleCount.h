#pragma once

// The busy count of a library that serves objects: each live object and each
// LockServer(true) of its factories holds one. The library's DllCanUnloadNow
// answers from it. We never unload a library that served an object (it stays
// loaded for the process), so the answer is for callers that ask.

#include <atomic>
#include <cstdint>

#include "platform/com/Result.h"

namespace platform::com {

class ModuleCount {
public:
    void lock() { count_.fetch_add(1, std::memory_order_relaxed); }
    void unlock() { count_.fetch_sub(1, std::memory_order_acq_rel); }
    int32_t count() const { return count_.load(std::memory_order_acquire); }
    // S_OK when nothing holds the library, else S_FALSE.
    HRESULT canUnloadNow() const { return count() == 0 ? S_OK : S_FALSE; }

    // One hold for the life of an object: a member of each served object.
    class Hold {
    public:
        explicit Hold(ModuleCount& module) : module_(module) { module_.lock(); }
        ~Hold() { module_.unlock(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ModuleCount& module_;
    };

private:
    std::atomic<int32_t> count_{0};
};

}  // namespace platform::com
