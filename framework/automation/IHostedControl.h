#pragma once

// What a control hosted in another module's window (ControlHost.h) answers
// besides its dispatch interface, so that the windows it opens belong to the
// program that hosts it.
//
// Slots: 0-2 those of IUnknown, 3 SetHostWindow, 4 Activate. A control
// without windows of its own need not answer it.

#include <cstdint>

#include "platform/com/IUnknown.h"

namespace framework {

class IHostedControl : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{6F1C2A3E-8B4D-4E57-9A21-3C5D7E9F0B14}");

    // The window the control sits in (a CWnd's handle, as intptr_t), or 0
    // when its host lets it go. The control's own windows are owned by that
    // window's top-level window while it exists.
    virtual platform::com::HRESULT SetHostWindow(intptr_t window) = 0;
    // Brings the control's open window to the front; S_FALSE when it has none.
    virtual platform::com::HRESULT Activate() = 0;

protected:
    ~IHostedControl() = default;
};

}  // namespace framework
