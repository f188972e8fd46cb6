// The local server of the remoting tests: serves one class as a shared
// server and another with a process per object (started with
// KIVO_COM_ENDPOINT set). Its objects also answer automation: dispatch id 1
// "Greet" (string) returns "Hello, " and the name.

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/com/ClassTable.h"
#include "platform/com/DispatchNames.h"
#include "platform/com/IDispatch.h"
#include "platform/com/Implements.h"
#include "platform/com/ObjectFactory.h"
#include "platform/com/Registration.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/remote/LocalServer.h"
#include "platform/com/remote/Marshal.h"
#include "platform/com/tests/RemoteTestInterfaces.h"

namespace com = platform::com;
namespace remote = platform::com::remote;

namespace {

// Hosts a single class for the life of the process, with the environment deciding at startup which
// of two class ids it serves and how. Clients drive its objects through plain calls, events sent
// back to a subscribed sink, and automation. This counter is shared by all objects of the process:
// constructor and destructor keep it, and LiveObjects reports it, so a client can see whether
// objects it let go of are really gone.
std::atomic<int32_t> live{0};
com::ModuleCount module;
constexpr std::array<com::DispatchName, 1> kNames{{{"Greet", 1}}};

class RemoteObject final : public com::Implements<comtest::IRemoteTest, com::IDispatch> {
public:
    RemoteObject() { ++live; }
    ~RemoteObject() override { --live; }

    com::HRESULT Add(int32_t a, int32_t b, int32_t* sum) override {
        if (!sum) return com::E_POINTER;
        *sum = a + b;
        return com::S_OK;
    }
    com::HRESULT Echo(const char16_t* text, char16_t** copy) override {
        // The text handed back belongs to the caller, who frees it with taskFree; "after" comes
        // back as "after!".
        if (!text || !copy) return com::E_POINTER;
        *copy = remote::taskText(std::u16string(text) + u"!");
        return com::S_OK;
    }
    com::HRESULT Subscribe(comtest::ITestEvents* sink) override {
        // Replaces the sink held before; null just drops it, after which Fire and FireInTurn
        // answer E_FAIL.
        sink_ = com::ComPtr<comtest::ITestEvents>(sink);
        return com::S_OK;
    }
    com::HRESULT Fire(int32_t value) override { return sink_ ? sink_->Fired(value) : com::E_FAIL; }
    com::HRESULT ProcessId(int32_t* pid) override {
        *pid = static_cast<int32_t>(::getpid());
        return com::S_OK;
    }
    com::HRESULT LiveObjects(int32_t* count) override {
        *count = live;
        return com::S_OK;
    }
    com::HRESULT Stall(int32_t ms) override {
        // Blocks the thread that runs the call, which is how the tests make a server that is alive
        // but busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return com::S_OK;
    }
    com::HRESULT Die() override {
        ::kill(::getpid(), SIGKILL);
        return com::S_OK;
    }
    // Returns once the first event is sent; later ones follow from the answers. A count below 1
    // fires nothing and still gives S_OK.
    com::HRESULT FireInTurn(int32_t count, int32_t tidy) override {
        if (!sink_) return com::E_FAIL;
        fireInTurn(sink_, 1, count,
                   tidy ? remote::PostDone::Answer::Tidy : remote::PostDone::Answer::Awaited);
        return com::S_OK;
    }

    com::HRESULT CallerProcessId(int32_t* pid) override {
        *pid = static_cast<int32_t>(remote::callingProcess());
        return com::S_OK;
    }
    com::HRESULT CallingWindow(int32_t* window) override {
        *window = static_cast<int32_t>(remote::callingWindow());
        return com::S_OK;
    }

    com::HRESULT GetIDsOfNames(std::span<const std::string_view> names, com::DispId* ids) override {
        return com::idsOfNames(kNames, names, ids);
    }
    com::HRESULT Invoke(com::DispId member, com::InvokeKind kind, std::span<const com::Variant> args,
                        com::Variant* result, com::ErrorInfo*) override {
        // Checked before the arguments, so an unknown id gives DISP_E_MEMBERNOTFOUND even when the
        // argument count is wrong too.
        if (member != 1 || kind != com::InvokeKind::Method) return com::DISP_E_MEMBERNOTFOUND;
        if (args.size() != 1) return com::DISP_E_BADPARAMCOUNT;
        std::string name;
        if (const com::HRESULT hr = args[0].toString(name); com::failed(hr)) return hr;
        if (result) *result = "Hello, " + name;
        return com::S_OK;
    }

private:
    // Sends value, then continues with value + 1 from the callback that receives the answer; a
    // failed answer ends the chain. With last 3 it fires 1, 2 and 3, and the call with 4 returns
    // at once. The callback holds its own reference to the sink, so a Subscribe in between doesn't
    // take it away from a running chain.
    static void fireInTurn(const com::ComPtr<comtest::ITestEvents>& sink, int32_t value, int32_t last,
                           remote::PostDone::Answer kind) {
        if (value > last) return;
        remote::PostDone next(
            [sink, value, last, kind](com::HRESULT answer) {
                if (com::succeeded(answer)) fireInTurn(sink, value + 1, last, kind);
            },
            kind);
        sink->Fired(value);
    }

    com::ComPtr<comtest::ITestEvents> sink_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!remote::LocalServer::startedForEmbedding(argc, argv)) return 2;
    comtest::registerRemoteTestInterfaces();
    // Only the variable's presence counts, so an empty value also selects the process per object.
    // Class id, instancing and the final revoke all follow this one flag and must agree.
    const bool perObject = std::getenv("KIVO_COM_ENDPOINT") != nullptr;
    auto* factory = new com::ObjectFactory<RemoteObject>(module);
    com::registerClassObject(perObject ? comtest::kPerObjectClassId : comtest::kSharedClassId, factory);
    // Gives up the reference that came with new, only after the factory is registered.
    factory->Release();
    remote::LocalServer server;
    remote::LocalServer::Options options;
    options.instancing = perObject ? com::Instancing::PerObject : com::Instancing::Shared;
    // Names the running binary whatever argv[0] says; this overload throws if the link can't be
    // read.
    options.program = std::filesystem::read_symlink("/proc/self/exe");
    if (!server.start(options)) return 1;
    const int code = server.run();
    com::revokeClassObject(perObject ? comtest::kPerObjectClassId : comtest::kSharedClassId);
    return code;
}
