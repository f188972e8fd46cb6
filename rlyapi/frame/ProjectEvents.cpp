/*
 * Turns the server's item events into changes to the owner's tables. With no owner or a null item,
 * an event changes nothing and still returns S_OK. An added item may also post a message to the
 * opener's thread, where Tell looks the owner up again.
 */
#include "frame/ProjectEvents.h"

#include <functional>
#include <mutex>

#include "common/trace/Trace.h"
#include "frame/FrameShared.h"
#include "frame/OpenProject.h"
#include "frame/RlyapiApp.h"
#include "platform/text/Text.h"

// Waits for an event that is changing the tables on another thread, so none is still at work on
// them once the owner is cleared.
void CProjectEvents::SetOwner(COpenProject* owner) {
    std::lock_guard lock(CRlyapiApp::Get().m_lock);
    m_pOwner = owner;
}

// Callers hold the application's lock while they use the result.
COpenProject* CProjectEvents::Owner() const {
    return m_pOwner;
}

// The tables change under the application's lock, as every other reader
// and writer of them takes it; the project procedure runs outside it, on
// the opening thread: only what it needs (the item's key) waits for that
// thread to pump.
platform::com::HRESULT CProjectEvents::AddedItem(RLYITEM* item) {
    rly::TraceDatabase("CProjectEvents::AddedItem[%08X]\n", rlyapi::TraceAddress(this));
    if (!item) return platform::com::S_OK;
    bool tell = false;
    {
        std::lock_guard lock(CRlyapiApp::Get().m_lock);
        if (COpenProject* owner = Owner()) {
            owner->AddItem(*item);
            tell = owner->lpfnProjectProc != nullptr;
        }
    }
    if (!tell) return platform::com::S_OK;
    // The message keeps a reference to this sink and its own copy of the key, as it may run after
    // this call returns.
    auto call = [self = platform::com::ComPtr<CProjectEvents>(this),
                 key = platform::text::toUtf8(middleware::fieldText(item->szKey))] { self->Tell(key); };
    platform::queue::MessageQueue::postTo(m_opener, platform::queue::Message{0, 0, 0, std::move(call)});
    return platform::com::S_OK;
}

void CProjectEvents::Tell(const std::string& key) {
    // Filled under the lock but run after its release, so a slow procedure does not hold up other
    // threads' events.
    std::function<void()> callback;
    {
        std::lock_guard lock(CRlyapiApp::Get().m_lock);
        if (COpenProject* owner = Owner()) callback = owner->Callback(key);
    }
    if (callback) callback();
}

platform::com::HRESULT CProjectEvents::ChangedItem(RLYITEM* item) {
    rly::TraceDatabase("CProjectEvents::ChangedItem[%08X]\n", rlyapi::TraceAddress(this));
    std::lock_guard lock(CRlyapiApp::Get().m_lock);
    if (COpenProject* owner = Owner(); owner && item) owner->ChangeItem(*item);
    return platform::com::S_OK;
}

platform::com::HRESULT CProjectEvents::DeletedItem(RLYITEM* item) {
    rly::TraceDatabase("CProjectEvents::DeletedItem[%08X]\n", rlyapi::TraceAddress(this));
    std::lock_guard lock(CRlyapiApp::Get().m_lock);
    if (COpenProject* owner = Owner(); owner && item) owner->DeleteItem(*item);
    return platform::com::S_OK;
}
