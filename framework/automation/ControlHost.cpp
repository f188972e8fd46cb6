/*
 * Makes a control from its class id, gives it a hidden child widget as its window and forwards
 * calls to it. Create fills m_control first, then m_site, and m_hosted only if the control answers
 * that second interface; without m_hosted, Activate does nothing. Create starts with Destroy, so
 * one host can take another control later.
 */
#include "framework/automation/ControlHost.h"

#include <QWidget>

#include "framework/window/Wnd.h"
#include "platform/com/Creation.h"

namespace com = platform::com;

namespace {

// The child window the control sits in: hidden and without size, it only
// gives the control a handle within the parent and carries the control id.
class CControlSite final : public QWidget, public CWnd {
public:
    explicit CControlSite(QWidget* parent) : QWidget(parent), CWnd(this) {
        setFixedSize(0, 0);
        hide();
    }
};

}  // namespace

CControlHost::CControlHost() = default;

CControlHost::~CControlHost() {
    Destroy();
}

bool CControlHost::Create(const com::Guid& classId, CWnd* parent, int nID) {
    Destroy();
    if (com::failed(com::createInstance(classId, m_control))) return false;
    // With no parent the site is a top-level widget, which only Destroy deletes.
    auto* site = new CControlSite(parent ? parent->GetWidget() : nullptr);
    CWnd::SetDlgCtrlID(site, nID);
    m_site = site;
    if (com::succeeded(m_control.as(m_hosted)))
        m_hosted->SetHostWindow(reinterpret_cast<intptr_t>(site->GetSafeHwnd()));
    return true;
}

bool CControlHost::IsCreated() const {
    return static_cast<bool>(m_control);
}

void CControlHost::Destroy() {
    // The control hears 0 while the site still exists, so it can drop the handle before the window
    // goes. If the parent has deleted the site already, m_site is null and the delete below does
    // nothing.
    if (m_hosted) m_hosted->SetHostWindow(0);
    m_hosted.reset();
    m_control.reset();
    delete m_site.data();
}

bool CControlHost::InvokeBool(com::DispId id, std::vector<com::Variant> args) {
    com::Variant result;
    if (!m_control || com::failed(m_control->Invoke(id, com::InvokeKind::Method, args, &result, nullptr)))
        return false;
    switch (result.type()) {
        case com::VariantType::Int16:
        case com::VariantType::Int32:
        case com::VariantType::Bool: {
            bool value = false;
            return com::succeeded(result.toBool(value)) && value;
        }
        default:
            return false;
    }
}

void CControlHost::Activate() {
    if (m_hosted) m_hosted->Activate();
}
