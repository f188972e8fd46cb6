/*
 * Carries a host's call by dispatch id to the derived control and looks after that control's one
 * window. Invoke finds the member in the table, checks the arguments with Fits, runs Call and
 * records the outcome. The derived Call in turn uses Open and Close, which replace or remove the
 * window in m_open. That pointer turns null by itself when the window is deleted, so a window
 * closed by its user needs no notice to the control.
 */
#include "middleware/controls/StandInControl.h"

#include <QWidget>

#include "framework/dialogs/Dialog.h"
#include "middleware/controls/CallRecord.h"
#include "middleware/controls/StandInEditor.h"

namespace middleware::controls {

namespace com = platform::com;

int16_t CStandInControl::Args::Short(std::size_t i) const {
    int16_t value = 0;
    // The conversion's result can be ignored: Fits has already made the same conversion for an 'h'
    // argument.
    m_values[i].toInt16(value);
    return value;
}

std::string CStandInControl::Args::Text(std::size_t i) const {
    std::string value;
    m_values[i].toString(value);
    return value;
}

com::ModuleCount& CStandInControl::Module() {
    static com::ModuleCount module;
    return module;
}

CStandInControl::CStandInControl(const char* name, std::span<const Method> methods)
    : m_name(name), m_methods(methods) {}

// The host has closed the window, or has no more say: nothing is asked.
CStandInControl::~CStandInControl() {
    delete m_open.data();
}

// The controls have no names, so each id is set to unknown and the lookup fails, even for an empty
// list.
com::HRESULT CStandInControl::GetIDsOfNames(std::span<const std::string_view> names, com::DispId* ids) {
    if (!ids) return com::E_POINTER;
    for (std::size_t i = 0; i < names.size(); ++i) ids[i] = com::DISPID_UNKNOWN;
    return com::DISP_E_UNKNOWNNAME;
}

com::HRESULT CStandInControl::Invoke(com::DispId member, com::InvokeKind kind,
                                     std::span<const com::Variant> args, com::Variant* result,
                                     com::ErrorInfo*) {
    const Method* method = kind == com::InvokeKind::Method ? Find(member) : nullptr;
    if (!method) return com::DISP_E_MEMBERNOTFOUND;
    if (!Fits(*method, args)) {
        recordCall(Describe(member, args) + " = refused");
        // Fits fails for a wrong count as well as a wrong type, so the count is compared again to
        // tell which error to return.
        return args.size() == method->args.size() ? com::DISP_E_TYPEMISMATCH : com::DISP_E_BADPARAMCOUNT;
    }
    const bool answer = Call(member, Args(args));
    // Recorded after the call, because the line ends with its answer.
    recordCall(Describe(member, args) + (answer ? " = TRUE" : " = FALSE"));
    if (result) *result = com::Variant(int32_t{answer ? 1 : 0});
    return com::S_OK;
}

com::HRESULT CStandInControl::SetHostWindow(intptr_t window) {
    m_host = window;
    return com::S_OK;
}

com::HRESULT CStandInControl::Activate() {
    QWidget* window = OpenWindow();
    if (!window) return com::S_FALSE;
    window->show();
    window->raise();
    window->activateWindow();
    return com::S_OK;
}

QWidget* CStandInControl::Owner() const {
    const CWnd* host = m_host ? CWnd::FromHandle(reinterpret_cast<HWND>(m_host)) : nullptr;
    return host && host->GetWidget() ? host->GetWidget()->window() : nullptr;
}

bool CStandInControl::Open(CDialog* window) {
    // The old window has to go first. If its user keeps it, the new one is deleted here, since the
    // caller has handed it over.
    if (!Close()) {
        delete window;
        return false;
    }
    m_open = window;
    window->Create(Owner());
    return true;
}

bool CStandInControl::Close() {
    // Only an editor can hold unsaved changes; another window, or none, gives null here and is
    // closed without a question.
    auto* editor = dynamic_cast<CStandInEditor*>(m_open.data());
    if (editor && !editor->SaveModified()) return false;
    // Not inside the window's own handlers: the control's members and its
    // release are called by the host.
    delete m_open.data();
    return true;
}

const CStandInControl::Method* CStandInControl::Find(com::DispId id) const {
    for (const Method& m : m_methods)
        if (m.id == id) return &m;
    return nullptr;
}

// A kind other than 'h' and 's' is not checked, so a 'v' argument fits whatever it holds.
bool CStandInControl::Fits(const Method& method, std::span<const com::Variant> args) {
    if (args.size() != method.args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        int16_t number = 0;
        std::string text;
        const char kind = method.args[i];
        if (kind == 'h' && com::failed(args[i].toInt16(number))) return false;
        if (kind == 's' && com::failed(args[i].toString(text))) return false;
    }
    return true;
}

// Gives the call as text, with strings in quotes: a new table of kind 4 reads RoutingTable.3(4),
// to which Invoke adds the outcome.
std::string CStandInControl::Describe(com::DispId id, std::span<const com::Variant> args) const {
    std::string line = std::string(m_name) + "." + std::to_string(id) + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string text;
        args[i].toString(text);
        if (i) line += ", ";
        if (args[i].isEmpty())
            line += "empty";
        else if (args[i].type() == com::VariantType::String)
            line += "\"" + text + "\"";
        else
            line += text;
    }
    return line + ")";
}

}  // namespace middleware::controls
