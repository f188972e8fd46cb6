#pragma once

// Where a program installs the provider that shows one kind of dialog for
// code without a user interface. Installing and taking a copy are guarded,
// so that a dialog asked for on any thread sees a whole provider; the copy
// is called outside the lock, as showing a dialog takes long.
//
// Thread-safe.

#include <mutex>
#include <utility>

namespace platform::modal {

template <typename Provider>
class ProviderSlot {
public:
    void set(Provider provider) {
        std::lock_guard lock(mutex_);
        provider_ = std::move(provider);
    }
    Provider get() {
        std::lock_guard lock(mutex_);
        return provider_;
    }

private:
    std::mutex mutex_;  // guards provider_
    Provider provider_;
};

}  // namespace platform::modal
