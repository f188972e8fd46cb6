#pragma once

// The stand-in, in one process, for an object that lives in another: it
// implements the object's interface, and each of its functions sends the
// call across the link (Connection.h). One proxy stands for one interface of
// the remote object; asking it for another interface asks the remote object.
//
// A proxy class per interface, one line per function:
//
//     class DbmsProxy final : public RemoteProxy<IRLYDbms> {
//     public:
//         using RemoteProxy::RemoteProxy;
//         HRESULT NewProject(IRLYProject** out) override { return invoke(&IRLYDbms::NewProject, out); }
//     };
//
// and the interface is entered once per process with its proxy and the
// functions its objects answer (InterfaceRegistry.h).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/com/remote/Connection.h"
#include "platform/com/remote/Marshal.h"
#include "platform/com/remote/Slot.h"

namespace platform::com::remote {

class ProxyBase {
public:
    ProxyBase(std::shared_ptr<Connection> connection, uint64_t objectId, const Guid& id);
    virtual ~ProxyBase();
    ProxyBase(const ProxyBase&) = delete;
    ProxyBase& operator=(const ProxyBase&) = delete;

    // The interface pointer this proxy hands out.
    virtual IUnknown* unknown() = 0;

    Connection& connection() const { return *connection_; }
    uint64_t objectId() const { return objectId_; }

    // For the link's table of proxies: a reference unless the proxy is
    // already on its way out; one more reference held on the remote object.
    bool tryAddRef();
    void addRemoteRef() { remoteRefs_.fetch_add(1, std::memory_order_relaxed); }

    // The proxy that `object` is, or null.
    static ProxyBase* of(const void* object);
    // Makes a new proxy known to of(); once, right after it is made.
    static void enter(ProxyBase* proxy);

protected:
    uint32_t addRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t release();
    HRESULT queryInterface(const Guid& id, void** out);

    template <typename C, typename R, typename... P>
    R invoke(R (C::*method)(P...), std::type_identity_t<P>... args) {
        Connection& c = *connection_;
        WireWriter w;
        (Marshal<P>::writeIn(c, w, args), ...);
        if (c.role() == Role::Server) return static_cast<R>(c.post(objectId_, slotOf(method), w, {}));
        Connection::Answer answer = c.call(objectId_, slotOf(method), w);
        if (failed(answer.transport)) return static_cast<R>(answer.transport);
        WireReader r(answer.outs);
        (Marshal<P>::readOut(c, r, args), ...);
        return static_cast<R>(answer.result);
    }

private:
    const std::shared_ptr<Connection> connection_;
    const uint64_t objectId_;
    const Guid id_;
    std::atomic<uint32_t> refs_{1};
    std::atomic<uint32_t> remoteRefs_{1};
};

template <typename I>
class RemoteProxy : public I, public ProxyBase {
public:
    using Interface = I;

    RemoteProxy(std::shared_ptr<Connection> connection, uint64_t objectId)
        : ProxyBase(std::move(connection), objectId, I::iid) {}

    HRESULT QueryInterface(const Guid& id, void** out) override { return queryInterface(id, out); }
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }
    IUnknown* unknown() override { return static_cast<I*>(this); }
};

// Runs `broken` on the calling thread (through its queue) when the link
// behind the proxy `object` breaks; 0 (and nothing is ever run) for an
// object of this process.
uint64_t watchLink(IUnknown* object, std::function<void()> broken);
void unwatchLink(IUnknown* object, uint64_t id);
// False once the link behind the proxy `object` is known to have broken or
// its peer to have ended (Connection::looksLive: the link's reader finds
// that as soon as it runs); true before, and for an object of this
// process. Asked before calls, so it asks nothing of the system.
bool linkIsOpen(IUnknown* object);

}  // namespace platform::com::remote
