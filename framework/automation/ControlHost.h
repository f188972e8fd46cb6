#pragma once

// A control of another module hosted as a hidden child window without size,
// made by class id and called through its dispatch interface by id.
//
// The host puts a hidden, empty child window with the control id into the
// parent and hands its handle to the control (IHostedControl.h, when the
// control answers it), so that the control's editor windows are owned by the
// program's window. Destroy lets the control go first (it closes its windows
// then), and the child window after it.
//
// GUI thread only.

#include <QPointer>
#include <vector>

#include "framework/automation/IHostedControl.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IDispatch.h"

class CWnd;
class QWidget;

class CControlHost {
public:
    CControlHost();
    ~CControlHost();  // Destroy()
    CControlHost(const CControlHost&) = delete;
    CControlHost& operator=(const CControlHost&) = delete;

    // False when the class cannot be made or has no dispatch interface; a
    // control made before is let go first.
    bool Create(const platform::com::Guid& classId, CWnd* parent, int nID);
    bool IsCreated() const;
    void Destroy();
    // The member's BOOL result; false when not created, the call fails or the
    // result is not a number/bool.
    bool InvokeBool(platform::com::DispId id, std::vector<platform::com::Variant> args = {});
    // Brings the control's open editor window to the front, when it has one.
    void Activate();

private:
    platform::com::ComPtr<platform::com::IDispatch> m_control;
    platform::com::ComPtr<framework::IHostedControl> m_hosted;  // null when the control does not answer it
    QPointer<QWidget> m_site;  // the hidden child; the parent deletes it when it goes first
};
