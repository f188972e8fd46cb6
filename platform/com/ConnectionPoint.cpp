/*
 * Keeps the sinks connected to one event interface, each under a cookie that Unadvise later needs.
 * Events are fired from a snapshot, so the mutex is not held while sinks run.
 */
#include "platform/com/ConnectionPoint.h"

#include <algorithm>

namespace platform::com {

HRESULT ConnectionPoint::GetConnectionInterface(Guid* id) {
    if (!id) return E_POINTER;
    *id = sinkInterface_;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, uint32_t* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    void* raw = nullptr;
    // Asked before the mutex is taken, because the sink's own code runs here.
    if (failed(sink->QueryInterface(sinkInterface_, &raw))) return CONNECT_E_CANNOTCONNECT;
    // Every interface pointer is an IUnknown pointer; sinks<T>() casts it back.
    auto connected = ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(raw));
    const std::lock_guard lock(mutex_);
    // Zero is skipped when the counter wraps: after 0xFFFFFFFF comes 1, so 0 never names a
    // connection.
    if (++lastCookie_ == 0) ++lastCookie_;
    connections_.push_back({lastCookie_, std::move(connected)});
    *cookie = lastCookie_;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(uint32_t cookie) {
    ComPtr<IUnknown> released;  // let go of outside the lock: a sink's Release may call back
    const std::lock_guard lock(mutex_);
    const auto it =
        std::ranges::find_if(connections_, [&](const Connection& c) { return c.cookie == cookie; });
    if (it == connections_.end()) return CONNECT_E_NOCONNECTION;
    // Moving the reference out leaves the entry empty, so erasing it calls no Release under the
    // lock.
    released = std::move(it->sink);
    connections_.erase(it);
    return S_OK;
}

std::vector<ComPtr<IUnknown>> ConnectionPoint::snapshot() const {
    const std::lock_guard lock(mutex_);
    std::vector<ComPtr<IUnknown>> sinks;
    sinks.reserve(connections_.size());
    // Each copy adds a reference, which keeps a sink alive through the event even if it is
    // unadvised meanwhile.
    for (const Connection& c : connections_) sinks.push_back(c.sink);
    return sinks;
}

}  // namespace platform::com
