/*
 * Carries calls on four basic COM interfaces across the link: a proxy writes the arguments and
 * reads the answer, and the stub registered for the function calls the real object. GetIDsOfNames
 * and Advise write their own messages, because their parameter types alone do not say what must be
 * sent; the other functions go through invoke and its Marshal types.
 */
#include "platform/com/remote/StandardInterfaces.h"

#include <string>
#include <vector>

#include "platform/com/IConnectionPointContainer.h"
#include "platform/com/IDispatch.h"
#include "platform/com/remote/InterfaceRegistry.h"

namespace platform::com::remote {
namespace {

class UnknownProxy final : public RemoteProxy<IUnknown> {
public:
    using RemoteProxy::RemoteProxy;
};

// GetIDsOfNames carries an array of names and one id per name; it is
// written out by hand.
class DispatchProxy final : public RemoteProxy<IDispatch> {
public:
    using RemoteProxy::RemoteProxy;

    // Marshal would send each string_view as an address and a length, and ids as a single value.
    // Here three names go as the count 3 and three texts, and three ids come back without a count,
    // so ids needs room for names.size() entries.
    HRESULT GetIDsOfNames(std::span<const std::string_view> names, DispId* ids) override {
        if (!ids) return E_POINTER;
        WireWriter w;
        w.u32(static_cast<uint32_t>(names.size()));
        for (std::string_view name : names) w.text(name);
        Connection& c = connection();
        if (c.role() == Role::Server) return E_NOTIMPL;  // a server never waits on its clients
        Connection::Answer answer = c.call(objectId(), slotOf(&IDispatch::GetIDsOfNames), w);
        if (failed(answer.transport)) return answer.transport;
        WireReader r(answer.outs);
        // Read aside first, so a short answer leaves the caller's ids untouched.
        std::vector<DispId> got(names.size());
        for (DispId& id : got) id = r.i32();
        if (!r.ok()) return RPC_E_INVALID_DATAPACKET;
        std::copy(got.begin(), got.end(), ids);
        return answer.result;
    }
    // On the server's side invoke only posts the call, so result and exception stay as the caller
    // left them.
    HRESULT Invoke(DispId member, InvokeKind kind, std::span<const Variant> args, Variant* result,
                   ErrorInfo* exception) override {
        return invoke(&IDispatch::Invoke, member, kind, args, result, exception);
    }
};

HRESULT getIdsStub(void* object, Connection&, WireReader& in, WireWriter& out) {
    const uint32_t n = in.u32();
    std::vector<std::string> names;
    // names grows only as texts arrive: a count of 1000 followed by two texts stops after two and
    // is refused below.
    for (uint32_t i = 0; i < n && in.ok() && !in.atEnd(); ++i) names.push_back(in.text());
    if (!in.ok() || !in.atEnd() || names.size() != n) return RPC_E_INVALID_DATAPACKET;
    const std::vector<std::string_view> views(names.begin(), names.end());
    std::vector<DispId> ids(n, DISPID_UNKNOWN);
    const HRESULT hr = static_cast<IDispatch*>(object)->GetIDsOfNames(views, ids.data());
    // Sent even when hr is a failure, since the proxy reads its ids before it returns the result.
    for (DispId id : ids) out.i32(id);
    return hr;
}

class ConnectionPointContainerProxy final : public RemoteProxy<IConnectionPointContainer> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT FindConnectionPoint(const Guid& id, IConnectionPoint** out) override {
        return invoke(&IConnectionPointContainer::FindConnectionPoint, id, out);
    }
};

class ConnectionPointProxy final : public RemoteProxy<IConnectionPoint> {
public:
    using RemoteProxy::RemoteProxy;
    HRESULT GetConnectionInterface(Guid* id) override {
        return invoke(&IConnectionPoint::GetConnectionInterface, id);
    }
    // The sink goes over as the interface the point calls: the server asks
    // a client's object for no other (Connection.h).
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override {
        if (!sink || !cookie) return E_POINTER;
        *cookie = 0;
        Connection& c = connection();
        if (c.role() == Role::Server) return E_NOTIMPL;  // a server never waits on its clients
        Guid wanted;
        if (const HRESULT hr = GetConnectionInterface(&wanted); failed(hr)) return hr;
        void* raw = nullptr;
        if (failed(sink->QueryInterface(wanted, &raw))) return CONNECT_E_CANNOTCONNECT;
        // Takes over the reference QueryInterface gave, so each return below releases it.
        const auto typed = ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(raw));
        WireWriter w;
        // invoke would name IUnknown here, after the parameter's type; otherwise the message keeps
        // its layout, the sink and then the cookie.
        c.writeInterface(w, typed.get(), wanted);
        Marshal<uint32_t*>::writeIn(c, w, cookie);
        const Connection::Answer answer = c.call(objectId(), slotOf(&IConnectionPoint::Advise), w);
        if (failed(answer.transport)) return answer.transport;
        WireReader r(answer.outs);
        // The cookie stays 0 unless its value could be read whole.
        Marshal<uint32_t*>::readOut(c, r, cookie);
        return answer.result;
    }
    HRESULT Unadvise(uint32_t cookie) override { return invoke(&IConnectionPoint::Unadvise, cookie); }
};

}  // namespace

void registerStandardInterfaces() {
    registerRemoteInterface<UnknownProxy>();
    registerRemoteInterface<DispatchProxy, &IDispatch::Invoke>(
        {StubEntry{slotOf(&IDispatch::GetIDsOfNames), &getIdsStub}});
    registerRemoteInterface<ConnectionPointContainerProxy, &IConnectionPointContainer::FindConnectionPoint>();
    registerRemoteInterface<ConnectionPointProxy, &IConnectionPoint::GetConnectionInterface,
                            &IConnectionPoint::Advise, &IConnectionPoint::Unadvise>();
}

}  // namespace platform::com::remote
