#pragma once

// 16-bit handles (never 0) of things that are open, such as projects and
// PLCs: unique among the open ones of the server, whichever client opened
// them, so that one client can hand a handle to another. A freed handle is
// given out again only after every other one has had its turn.
//
// Main thread only.

#include <cstdint>
#include <map>

namespace middleware {

template <typename T>
class HandleTable {
public:
    // 0 when every handle is taken.
    uint16_t enter(T* thing) {
        for (uint32_t tries = 0; tries < 0xFFFF; ++tries) {
            const uint16_t h = next_;
            next_ = next_ == 0xFFFF ? 1 : static_cast<uint16_t>(next_ + 1);
            if (things_.try_emplace(h, thing).second) return h;
        }
        return 0;
    }
    void leave(uint16_t handle) { things_.erase(handle); }
    T* find(uint16_t handle) const {
        const auto it = things_.find(handle);
        return it == things_.end() ? nullptr : it->second;
    }
    std::size_t size() const { return things_.size(); }

private:
    std::map<uint16_t, T*> things_;
    uint16_t next_ = 1;
};

}  // namespace middleware
