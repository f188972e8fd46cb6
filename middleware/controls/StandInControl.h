#pragma once

// The base of the middleware's controls: members called by dispatch id
// only (there are no names), each with a fixed list of arguments and a BOOL
// result, recorded as they come (CallRecord.h); the window of the host,
// which owns the control's windows; and the control's one open window,
// which the control closes when it is asked to (an editor asks its user
// about its changes first, and may stay open) and when it goes.
//
// GUI thread only.

#include <QPointer>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/automation/IHostedControl.h"
#include "platform/com/IDispatch.h"
#include "platform/com/Implements.h"
#include "platform/com/ModuleCount.h"

class CDialog;
class QWidget;

namespace middleware::controls {

class CStandInControl
    : public platform::com::Implements<platform::com::IDispatch, framework::IHostedControl> {
public:
    // A member and its arguments in order: 'h' a short, 's' a text (an empty
    // variant is none, ""), 'v' a variant of any kind.
    struct Method {
        platform::com::DispId id;
        std::string_view args;
    };

    // The arguments of a call, checked against the member's list.
    class Args {
    public:
        explicit Args(std::span<const platform::com::Variant> values) : m_values(values) {}
        int16_t Short(std::size_t i) const;
        std::string Text(std::size_t i) const;

    private:
        std::span<const platform::com::Variant> m_values;
    };

    static platform::com::ModuleCount& Module();

    platform::com::HRESULT GetIDsOfNames(std::span<const std::string_view> names,
                                         platform::com::DispId* ids) override;
    platform::com::HRESULT Invoke(platform::com::DispId member, platform::com::InvokeKind kind,
                                  std::span<const platform::com::Variant> args,
                                  platform::com::Variant* result,
                                  platform::com::ErrorInfo* exception) override;
    platform::com::HRESULT SetHostWindow(intptr_t window) override;
    platform::com::HRESULT Activate() override;

protected:
    // `name` heads the control's lines in the call record.
    CStandInControl(const char* name, std::span<const Method> methods);
    ~CStandInControl() override;

    // The member's result; its arguments fit its list.
    virtual bool Call(platform::com::DispId id, const Args& args) = 0;

    // The top-level window of the host, which owns the control's windows;
    // null while the control has no host.
    QWidget* Owner() const;
    // Shows `window` (modeless, owned by the host's window) as the
    // control's open window, closing the one before; false, and `window`
    // deleted, when that one stays open.
    bool Open(CDialog* window);
    // Closes the open window as its user would, an editor's question about
    // its changes asked; true when it has gone (also when there was none),
    // false when its user kept it open.
    bool Close();
    // The open window, or null (the user may have closed it).
    QWidget* OpenWindow() const { return m_open.data(); }

private:
    const Method* Find(platform::com::DispId id) const;
    static bool Fits(const Method& method, std::span<const platform::com::Variant> args);
    std::string Describe(platform::com::DispId id, std::span<const platform::com::Variant> args) const;

    const char* m_name;
    std::span<const Method> m_methods;
    intptr_t m_host = 0;
    QPointer<QWidget> m_open;
    platform::com::ModuleCount::Hold m_hold{Module()};
};

}  // namespace middleware::controls
