#pragma once

// The interfaces whose objects can be reached from another process: for each
// interface id, how to make a proxy for it and how to run each of its
// functions for a caller in another process (its stubs, by slot). Entered
// once per process, by whichever library defines the interface (entering an
// interface again changes nothing). Thread-safe.
//
//     registerRemoteInterface<DbmsProxy, &IRLYDbms::OpenFile, &IRLYDbms::NewProject, ...>();
//
// (registerLaterInterface for one whose calls may wait for something
// outside, such as another program's dialog: see there.)

#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/com/remote/LaterAnswer.h"
#include "platform/com/remote/Marshal.h"
#include "platform/com/remote/Proxy.h"
#include "platform/com/remote/Slot.h"

namespace platform::com::remote {

using ProxyMaker = ProxyBase* (*)(std::shared_ptr<Connection> connection, uint64_t objectId);
// Reads the arguments, calls `object` (a pointer of the interface), writes the outputs.
using StubFunction = HRESULT (*)(void* object, Connection& connection, WireReader& in, WireWriter& out);

struct StubEntry {
    uint32_t slot;
    StubFunction run;
};

struct InterfaceEntry {
    ProxyMaker makeProxy = nullptr;
    std::vector<StubFunction> stubs;  // by slot; null where the interface has none
};

void registerInterface(const Guid& id, ProxyMaker makeProxy, std::vector<StubEntry> stubs);
// Null for an interface nobody entered.
const InterfaceEntry* findInterface(const Guid& id);

template <typename C, typename R, typename... P>
HRESULT runStub(R (C::*method)(P...), void* object, Connection& c, WireReader& in, WireWriter& out) {
    std::tuple<typename Marshal<P>::Local...> locals;
    std::apply([&](auto&... l) { (Marshal<P>::readIn(c, in, l), ...); }, locals);
    if (!in.ok() || !in.atEnd()) return RPC_E_INVALID_DATAPACKET;
    const R result = std::apply(
        [&](auto&... l) { return (static_cast<C*>(object)->*method)(Marshal<P>::arg(l)...); }, locals);
    std::apply([&](auto&... l) { (Marshal<P>::writeOut(c, out, l), ...); }, locals);
    return static_cast<HRESULT>(result);
}

template <auto Method>
HRESULT stubOf(void* object, Connection& c, WireReader& in, WireWriter& out) {
    return runStub(Method, object, c, in, out);
}

// A stub whose call may be answered later (LaterAnswer): the arguments live
// on until it is, with the out parameters then as the method left them.
template <typename C, typename R, typename... P>
HRESULT runLaterStub(R (C::*method)(P...), void* object, Connection& c, WireReader& in, WireWriter& out) {
    using Locals = std::tuple<typename Marshal<P>::Local...>;
    const auto locals = std::make_shared<Locals>();
    std::apply([&](auto&... l) { (Marshal<P>::readIn(c, in, l), ...); }, *locals);
    if (!in.ok() || !in.atEnd()) return RPC_E_INVALID_DATAPACKET;
    const auto writeOuts = [locals](Connection& link, WireWriter& w) {
        std::apply([&](auto&... l) { (Marshal<P>::writeOut(link, w, l), ...); }, *locals);
    };
    LaterAnswer::Offer::keepsArguments(writeOuts);
    const R result = std::apply(
        [&](auto&... l) { return (static_cast<C*>(object)->*method)(Marshal<P>::arg(l)...); }, *locals);
    if (!LaterAnswer::Offer::takenNow()) writeOuts(c, out);
    return static_cast<HRESULT>(result);
}

template <auto Method>
HRESULT laterStubOf(void* object, Connection& c, WireReader& in, WireWriter& out) {
    return runLaterStub(Method, object, c, in, out);
}

template <typename Proxy>
ProxyBase* makeProxyOf(std::shared_ptr<Connection> connection, uint64_t objectId) {
    auto* proxy = new Proxy(std::move(connection), objectId);
    ProxyBase::enter(proxy);
    return proxy;
}

template <typename Proxy, auto... Methods>
void registerRemoteInterface(std::vector<StubEntry> extra = {}) {
    std::vector<StubEntry> stubs{StubEntry{slotOf(Methods), &stubOf<Methods>}...};
    stubs.insert(stubs.end(), extra.begin(), extra.end());
    registerInterface(Proxy::Interface::iid, &makeProxyOf<Proxy>, std::move(stubs));
}

// An interface whose calls may wait for something outside and be answered
// when that ends (LaterAnswer). A call that waits on an interface entered
// otherwise cannot take its answer: it waits inside the thread's loop,
// holding up every other call of the thread (on a shared server, every
// other client) until it ends. The middleware's dialogs say so in the
// server's log when that happens.
template <typename Proxy, auto... Methods>
void registerLaterInterface() {
    registerInterface(Proxy::Interface::iid, &makeProxyOf<Proxy>,
                      {StubEntry{slotOf(Methods), &laterStubOf<Methods>}...});
}

}  // namespace platform::com::remote
