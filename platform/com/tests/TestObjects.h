#pragma once

// Objects for the tests of this folder.

#include <functional>
#include <vector>

#include "platform/com/IDispatch.h"
#include "platform/com/Implements.h"

namespace comtest {

namespace com = platform::com;

// The references an object holds right now.
inline uint32_t refsOf(com::IUnknown* object) {
    object->AddRef();
    return object->Release();
}

class ITestEvents : public com::IUnknown {
public:
    static constexpr com::Guid iid = com::Guid::literal("{0E7A6C11-52D4-4B0F-A3E8-7C19D2B64F01}");
    virtual com::HRESULT Fired(int32_t value) = 0;

protected:
    ~ITestEvents() = default;
};

// A sink that remembers what it was told and may act on each event.
class EventSink final : public com::Implements<ITestEvents> {
public:
    com::HRESULT Fired(int32_t value) override {
        received.push_back(value);
        if (onFired) onFired();
        return com::S_OK;
    }
    std::vector<int32_t> received;
    std::function<void()> onFired;
};

// An object with automation and no members.
class EmptyAutomation final : public com::Implements<com::IDispatch> {
public:
    com::HRESULT GetIDsOfNames(std::span<const std::string_view>, com::DispId*) override {
        return com::DISP_E_UNKNOWNNAME;
    }
    com::HRESULT Invoke(com::DispId, com::InvokeKind, std::span<const com::Variant>, com::Variant*,
                        com::ErrorInfo*) override {
        return com::DISP_E_MEMBERNOTFOUND;
    }
};

}  // namespace comtest
