/*
 * Gives a widget a window handle, numbered timers, control ids and messages on top of Qt. Each
 * window object enters itself in one locked handle table when it is made. A posted message carries
 * the handle, not the pointer: it is looked up when posted and again when the call runs, and then
 * WindowProc picks the handler from the window's message map. A sent message goes straight to
 * WindowProc. Releasing the handle stops the timers and ends posting, though the object may live
 * on.
 */
#include "framework/window/Wnd.h"

#include <QVariant>
#include <QWidget>
#include <map>
#include <mutex>
#include <unordered_map>

#include "framework/clock/Clock.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/modal/ModalLoop.h"
#include "framework/queue/ModalWait.h"

namespace {

constexpr const char* kCtrlIdProperty = "kivoCtrlId";
constexpr const char* kWindowTagProperty = "kivoWindowTag";

// Handles of live windows. The GUI thread adds and removes them; posting
// threads look them up.
struct HandleTable {
    std::mutex mutex;  // guards windows and next
    std::unordered_map<HWND, CWnd*> windows;
    // Starts at 1, so no window gets the null handle, which stands for "no window". Numbers only
    // count up, so an old handle does not come to mean a newer window.
    uintptr_t next = 1;

    HWND add(CWnd* wnd) {
        std::lock_guard lock(mutex);
        HWND handle = reinterpret_cast<HWND>(next++);
        windows.emplace(handle, wnd);
        return handle;
    }
    void remove(HWND handle) {
        std::lock_guard lock(mutex);
        windows.erase(handle);
    }
    CWnd* find(HWND handle) {
        std::lock_guard lock(mutex);
        auto it = windows.find(handle);
        return it == windows.end() ? nullptr : it->second;
    }
};

// Never destroyed: windows may outlive static destruction order.
HandleTable& handles() {
    static auto* table = new HandleTable;
    return *table;
}

bool isOwnWindow(const QWidget* widget) {
    return widget->isWindow() || dynamic_cast<const CWnd*>(widget) != nullptr;
}

// Depth first. A child's id is compared before its own-window test, so a child window can be found
// itself while its contents stay hidden: with control 1300 inside child window 1200, the parent
// finds 1200 but not 1300.
QWidget* findControl(const QWidget* parent, int id) {
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (CWnd::GetDlgCtrlID(child) == id) return child;
        if (isOwnWindow(child)) continue;
        if (QWidget* found = findControl(child, id)) return found;
    }
    return nullptr;
}

}  // namespace

struct CWnd::Private {
    std::unordered_map<UINT, MessageHandler> messageMap;
    std::map<UINT_PTR, framework::Clock::TimerId> timers;
};

bool PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HandleTable& table = handles();
    // Held while posting, so the window cannot go away between the look-up
    // and the post; the call is dropped if the widget is deleted before it
    // runs, and waits while a wait that keeps windows alive blocks it.
    std::lock_guard lock(table.mutex);
    // Searched directly, as find() would lock the mutex already held here.
    auto it = table.windows.find(hWnd);
    if (it == table.windows.end()) return false;
    // The call must be queued, not run at once: Deliver takes the same lock, which is not
    // recursive.
    framework::postCall(it->second->GetWidget(),
                        [hWnd, message, wParam, lParam] { CWnd::Deliver(hWnd, message, wParam, lParam); });
    return true;
}

CWnd::CWnd(QWidget* self) : m_pWidget(self), m_p(std::make_unique<Private>()) {
    CreateHandle();
}

CWnd::~CWnd() {
    ReleaseHandle();
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    return hWnd ? handles().find(hWnd) : nullptr;
}

void CWnd::CreateHandle() {
    if (!m_hWnd) m_hWnd = handles().add(this);
}

void CWnd::ReleaseHandle() {
    // The timer callbacks hold a bare `this`, so they must be stopped before the object goes.
    for (const auto& [id, timer] : m_p->timers) framework::Clock::stop(timer);
    m_p->timers.clear();
    if (m_hWnd) handles().remove(m_hWnd);
    m_hWnd = nullptr;
}

// Ends the window but not the object: a second call returns false, and SetTimer and PostMessage
// fail from then on. PostNcDestroy comes last, when the handle is already gone.
bool CWnd::DestroyWindow() {
    if (!m_hWnd) return false;
    m_pWidget->hide();
    ReleaseHandle();
    PostNcDestroy();
    return true;
}

void CWnd::PostNcDestroy() {}

void CWnd::SetDlgCtrlID(QWidget* control, int nID) {
    control->setProperty(kCtrlIdProperty, nID);
}

// A control without an id gives 0, so 0 cannot tell one control from another.
int CWnd::GetDlgCtrlID(const QWidget* control) {
    return control->property(kCtrlIdProperty).toInt();
}

QWidget* CWnd::GetDlgItem(int nID) const {
    return findControl(m_pWidget, nID);
}

bool CWnd::UpdateData(bool bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.Failed();
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::SetWindowTag(const QString& tag) {
    m_pWidget->setProperty(kWindowTagProperty, tag);
}

QString CWnd::GetWindowTag() const {
    return m_pWidget->property(kWindowTagProperty).toString();
}

bool CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse) {
    if (!m_hWnd) return false;
    // Stops a running timer of the same id, whose TimerId would otherwise be overwritten and lost.
    // The period starts afresh: set to 25 at time 10, it is next due at 35.
    KillTimer(nIDEvent);
    m_p->timers[nIDEvent] =
        framework::Clock::start(framework::Clock::Ms(nElapse), true, [this, nIDEvent] { OnTimer(nIDEvent); });
    return true;
}

bool CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto it = m_p->timers.find(nIDEvent);
    if (it == m_p->timers.end()) return false;
    framework::Clock::stop(it->second);
    m_p->timers.erase(it);
    return true;
}

void CWnd::OnTimer(UINT_PTR) {}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Runs the handler on the caller's thread before returning, and needs no live handle.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
}

// A handle released since the post finds no window, and the message is dropped.
void CWnd::Deliver(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* wnd = FromHandle(hWnd)) wnd->WindowProc(message, wParam, lParam);
}

void CWnd::MapMessage(UINT message, MessageHandler handler) {
    m_p->messageMap[message] = std::move(handler);
}

bool CWnd::HandlesMessage(UINT message) const {
    return m_p->messageMap.count(message) != 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = m_p->messageMap.find(message);
    if (it == m_p->messageMap.end()) return DefWindowProc(message, wParam, lParam);
    // A copy, so that a handler that remaps its own message keeps running.
    MessageHandler handler = it->second;
    return handler(wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) {
    return 0;
}

int CWnd::MessageBox(const QString& text, const QString& caption, UINT nType) {
    return framework::ModalLoop::messageBox({m_pWidget, text, caption, nType, 0});
}
