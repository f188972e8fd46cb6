/*
 * Lets IRemoteTest and ITestEvents be called from another process. Each proxy method hands its own
 * member pointer and its arguments unchanged to invoke, inherited from RemoteProxy, and returns
 * what that returns. registerRemoteTestInterfaces enters both proxies together with the methods
 * they cover.
 */
#include "platform/com/tests/RemoteTestInterfaces.h"

#include "platform/com/remote/InterfaceRegistry.h"

namespace comtest {
namespace {

using platform::com::remote::RemoteProxy;

// The member pointer alone tells invoke which method is meant. ProcessId, LiveObjects,
// CallerProcessId and CallingWindow share one signature, so a wrong pointer among them would still
// compile.
class RemoteTestProxy final : public RemoteProxy<IRemoteTest> {
public:
    using RemoteProxy::RemoteProxy;
    com::HRESULT Add(int32_t a, int32_t b, int32_t* sum) override {
        return invoke(&IRemoteTest::Add, a, b, sum);
    }
    com::HRESULT Echo(const char16_t* text, char16_t** copy) override {
        return invoke(&IRemoteTest::Echo, text, copy);
    }
    com::HRESULT Subscribe(ITestEvents* sink) override { return invoke(&IRemoteTest::Subscribe, sink); }
    com::HRESULT Fire(int32_t value) override { return invoke(&IRemoteTest::Fire, value); }
    com::HRESULT ProcessId(int32_t* pid) override { return invoke(&IRemoteTest::ProcessId, pid); }
    com::HRESULT LiveObjects(int32_t* count) override { return invoke(&IRemoteTest::LiveObjects, count); }
    com::HRESULT Stall(int32_t ms) override { return invoke(&IRemoteTest::Stall, ms); }
    com::HRESULT Die() override { return invoke(&IRemoteTest::Die); }
    com::HRESULT FireInTurn(int32_t count, int32_t tidy) override {
        return invoke(&IRemoteTest::FireInTurn, count, tidy);
    }
    com::HRESULT CallerProcessId(int32_t* pid) override { return invoke(&IRemoteTest::CallerProcessId, pid); }
    com::HRESULT CallingWindow(int32_t* window) override {
        return invoke(&IRemoteTest::CallingWindow, window);
    }
};

// Serves the way back: a sink passed to Subscribe belongs to the caller, and Fired reaches it from
// the other process.
class TestEventsProxy final : public RemoteProxy<ITestEvents> {
public:
    using RemoteProxy::RemoteProxy;
    com::HRESULT Fired(int32_t value) override { return invoke(&ITestEvents::Fired, value); }
};

}  // namespace

void registerRemoteTestInterfaces() {
    using platform::com::remote::registerRemoteInterface;
    // The list follows the declaration order, from Add in slot 3 to CallingWindow in slot 13. A
    // method added to IRemoteTest needs an override in the proxy and an entry here.
    registerRemoteInterface<RemoteTestProxy, &IRemoteTest::Add, &IRemoteTest::Echo, &IRemoteTest::Subscribe,
                            &IRemoteTest::Fire, &IRemoteTest::ProcessId, &IRemoteTest::LiveObjects,
                            &IRemoteTest::Stall, &IRemoteTest::Die, &IRemoteTest::FireInTurn,
                            &IRemoteTest::CallerProcessId, &IRemoteTest::CallingWindow>();
    registerRemoteInterface<TestEventsProxy, &ITestEvents::Fired>();
}

}  // namespace comtest
