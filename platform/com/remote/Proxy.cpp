#include "platform/com/remote/Proxy.h"

#include <mutex>
#include <unordered_map>

#include "platform/process/Forked.h"

namespace platform::com::remote {
namespace {

// Every proxy of the process by the pointer it hands out, so that a proxy
// passed back to its own peer is recognised. A forked child's are its own:
// its parent's proxies are of its parent's links.
struct Proxies {
    std::mutex mutex;  // guards byPointer
    std::unordered_map<const void*, ProxyBase*> byPointer;
};

Proxies& proxies() {
    // Never destroyed: proxies may still go after static destruction began.
    static auto* p = new process::PerProcess<Proxies>;
    return p->get();
}

}  // namespace

ProxyBase::ProxyBase(std::shared_ptr<Connection> connection, uint64_t objectId, const Guid& id)
    : connection_(std::move(connection)), objectId_(objectId), id_(id) {}

ProxyBase::~ProxyBase() {
    std::lock_guard lock(proxies().mutex);
    std::erase_if(proxies().byPointer, [this](const auto& entry) { return entry.second == this; });
}

void ProxyBase::enter(ProxyBase* proxy) {
    std::lock_guard lock(proxies().mutex);
    proxies().byPointer[proxy->unknown()] = proxy;
}

ProxyBase* ProxyBase::of(const void* object) {
    std::lock_guard lock(proxies().mutex);
    const auto it = proxies().byPointer.find(object);
    return it == proxies().byPointer.end() ? nullptr : it->second;
}

bool ProxyBase::tryAddRef() {
    uint32_t n = refs_.load(std::memory_order_relaxed);
    while (n != 0)
        if (refs_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
    return false;
}

uint32_t ProxyBase::release() {
    const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left != 0) return left;
    const std::shared_ptr<Connection> connection = connection_;
    connection->releaseRemote(objectId_, remoteRefs_.load(std::memory_order_acquire));
    connection->forgetProxy(objectId_, id_, this);
    delete this;
    return 0;
}

HRESULT ProxyBase::queryInterface(const Guid& id, void** out) {
    if (!out) return E_POINTER;
    if (id == IUnknown::iid || id == id_) {
        *out = unknown();
        addRef();
        return S_OK;
    }
    return connection_->queryRemote(objectId_, id, out);
}

uint64_t watchLink(IUnknown* object, std::function<void()> broken) {
    ProxyBase* proxy = ProxyBase::of(object);
    return proxy ? proxy->connection().watch(std::move(broken)) : 0;
}

void unwatchLink(IUnknown* object, uint64_t id) {
    if (ProxyBase* proxy = ProxyBase::of(object); proxy && id) proxy->connection().unwatch(id);
}

bool linkIsOpen(IUnknown* object) {
    const ProxyBase* proxy = ProxyBase::of(object);
    return !proxy || proxy->connection().looksLive();
}

}  // namespace platform::com::remote
