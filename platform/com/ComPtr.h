#pragma once

// An owning interface pointer: holds one reference and releases it when it
// lets go. Copying adds a reference, moving hands it over.

#include <cstddef>
#include <utility>

#include "platform/com/IUnknown.h"

namespace platform::com {

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Shares `p`: adds a reference of its own.
    explicit ComPtr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    // Takes over a reference that the caller owned (a new object, an out-parameter).
    static ComPtr adopt(T* p) {
        ComPtr result;
        result.p_ = p;
        return result;
    }

    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(const ComPtr& other) {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }
    ~ComPtr() {
        if (p_) p_->Release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    void reset() { ComPtr().swap(*this); }
    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(p_, nullptr); }
    // For an out-parameter of type T**: drops the current reference first.
    T** put() {
        reset();
        return &p_;
    }
    void swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

    // QueryInterface for U into `out`.
    template <typename U>
    HRESULT as(ComPtr<U>& out) const {
        out.reset();
        if (!p_) return E_POINTER;
        void* raw = nullptr;
        const HRESULT hr = p_->QueryInterface(U::iid, &raw);
        if (succeeded(hr)) out = ComPtr<U>::adopt(static_cast<U*>(raw));
        return hr;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace platform::com
