#pragma once

// Automation: members called by dispatch id.
//
// Slots: 0-2 those of IUnknown, 3 GetIDsOfNames, 4 Invoke. There are no type
// information slots: we keep no type libraries, and nothing asks for them.
//
// Arguments are passed in the order the member declares them (first
// argument first). A property put passes the new value as its last argument;
// there are no named arguments.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/com/ErrorInfo.h"
#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

namespace platform::com {

using DispId = int32_t;

constexpr DispId DISPID_VALUE = 0;
constexpr DispId DISPID_UNKNOWN = -1;
constexpr DispId DISPID_ABOUTBOX = -552;

enum class InvokeKind { Method, PropertyGet, PropertyPut };

class IDispatch : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{00020400-0000-0000-C000-000000000046}");

    // names[0] is a member, the others that member's argument names; ids
    // receives one id per name (DISPID_UNKNOWN where a name is not known, and
    // then the result is DISP_E_UNKNOWNNAME).
    virtual HRESULT GetIDsOfNames(std::span<const std::string_view> names, DispId* ids) = 0;

    // `result` may be null when the caller wants none. On DISP_E_EXCEPTION the
    // member has filled `exception` (when not null) with what went wrong.
    // Wrong arguments give DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH, an
    // unknown member or kind DISP_E_MEMBERNOTFOUND.
    virtual HRESULT Invoke(DispId member, InvokeKind kind, std::span<const Variant> args, Variant* result,
                           ErrorInfo* exception) = 0;

protected:
    ~IDispatch() = default;
};

}  // namespace platform::com
