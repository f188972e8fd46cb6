#pragma once

// The base of every interface: an abstract class whose first three virtual
// functions are QueryInterface, AddRef and Release, in that order; an
// interface's own functions follow in the order it declares them, so a slot
// number means the same on both sides of a call between our libraries.
//
// Interfaces declare no virtual destructor: on this ABI a virtual destructor
// takes two table entries and would shift every slot after it. Objects are
// deleted by their own Release. Each interface names its id as `iid`.
//
// Every interface pointer is also an IUnknown pointer (single inheritance
// from IUnknown at offset 0); QueryInterface hands out the pointer of the
// interface asked for, as void*.

#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/com/Result.h"

namespace platform::com {

class IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{00000000-0000-0000-C000-000000000046}");

    // S_OK and one more reference in *out, or E_NOINTERFACE and null.
    virtual HRESULT QueryInterface(const Guid& id, void** out) = 0;
    // Both return the new count, for diagnostics only.
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

}  // namespace platform::com
