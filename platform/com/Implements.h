#pragma once

// The IUnknown part of an object that implements the interfaces listed:
//
//     class Control final : public com::Implements<IDispatch, IConnectionPointContainer> { ... };
//
// QueryInterface answers IUnknown (always with the first interface's
// pointer, so that the object has one identity) and each listed interface,
// not the interfaces these derive from. A listed class may be a partial
// implementation of an interface (it then answers for that interface's id).
// The count is atomic; the object starts with one reference, owned by
// whoever called new, and deletes itself when the last goes.

#include <atomic>
#include <cstdint>

#include "platform/com/IUnknown.h"

namespace platform::com {

template <typename First, typename... Rest>
class Implements : public First, public Rest... {
public:
    HRESULT QueryInterface(const Guid& id, void** out) override {
        if (!out) return E_POINTER;
        *out = id == IUnknown::iid ? static_cast<First*>(this) : find<First, Rest...>(id);
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release() override {
        const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

    Implements(const Implements&) = delete;
    Implements& operator=(const Implements&) = delete;

protected:
    Implements() = default;
    virtual ~Implements() = default;

private:
    template <typename I, typename... More>
    void* find(const Guid& id) {
        if (id == I::iid) return static_cast<I*>(this);
        if constexpr (sizeof...(More) > 0)
            return find<More...>(id);
        else
            return nullptr;
    }

    std::atomic<uint32_t> refs_{1};
};

}  // namespace platform::com
