// Any bytes as what a client sends the middleware server over its socket,
// after its greeting: messages of [kind][length, 2 bytes][payload], each
// framed as the client library frames it (with a first byte of 0xFF, the
// rest goes on the socket as it is). The server creates its objects for
// the client, runs the calls on them with the arguments as they come, and
// never reads outside what came; the client's going ends them all.
//
// The project files a client names are kept to the server's own folder
// (the middleware's, in the test's root) here: a file opened or saved by a
// path that names a folder is refused.

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "middleware/server/ServedClasses.h"
#include "middleware/server/Server.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Creation.h"
#include "platform/com/Implements.h"
#include "platform/com/remote/Connection.h"
#include "platform/queue/MessageQueue.h"
#include "protocol/IRLYDbms.h"
#include "protocol/Remoting.h"
#include "protocol/ServerIds.h"
#include "testing/Fuzz.h"
#include "testing/LinkMessages.h"

namespace com = platform::com;
namespace remote = platform::com::remote;
using kivo::testing::fuzzCheck;
using platform::com::HRESULT;

namespace {

bool namesAFolder(const char16_t* path) {
    if (!path) return false;
    for (const char16_t* c = path; *c; ++c)
        if (*c == u'/' || *c == u'\\') return true;
    return false;
}

// The server's IRLYDbms, with paths that name a folder refused.
class FencedDbms final : public com::Implements<middleware::IRLYDbms> {
public:
    explicit FencedDbms(com::ComPtr<middleware::IRLYDbms> inner) : inner_(std::move(inner)) {}
    HRESULT OpenStorage(com::IUnknown*, const char16_t*, uint16_t, middleware::IRLYProject**) override {
        return com::E_ACCESSDENIED;
    }
    HRESULT OpenFile(const char16_t* path, uint16_t mode, middleware::IRLYProject** out) override {
        return namesAFolder(path) ? com::E_ACCESSDENIED : inner_->OpenFile(path, mode, out);
    }
    HRESULT NewProject(middleware::IRLYProject** out) override { return inner_->NewProject(out); }
    HRESULT GetProject(uint16_t handle, middleware::IRLYProject** out) override {
        return inner_->GetProject(handle, out);
    }
    HRESULT SaveToStorage(uint16_t, com::IUnknown*, const char16_t*) override { return com::E_ACCESSDENIED; }
    HRESULT GetSystemConfig(uint32_t kind, uint32_t* value) override {
        return inner_->GetSystemConfig(kind, value);
    }
    HRESULT SaveAs(uint16_t handle, const char16_t* path) override {
        return namesAFolder(path) ? com::E_ACCESSDENIED : inner_->SaveAs(handle, path);
    }

private:
    com::ComPtr<middleware::IRLYDbms> inner_;
};

HRESULT create(const com::Guid& classId, const com::Guid& id, void** out) {
    if (classId != middleware::CLSID_RLYDbms) return com::createInstance(classId, nullptr, id, out);
    com::ComPtr<middleware::IRLYDbms> dbms;
    if (const HRESULT hr = com::createInstance(classId, dbms); com::failed(hr)) return hr;
    auto* fenced = new FencedDbms(std::move(dbms));
    const HRESULT hr = fenced->QueryInterface(id, out);
    fenced->Release();
    return hr;
}

struct InProcessServer {
    com::ModuleCount module;
    middleware::Server server;

    InProcessServer() {
        middleware::registerRemoteInterfaces();
        fuzzCheck(server.start(), "the server did not start");
        middleware::serveClasses(module);
    }
    ~InProcessServer() {
        platform::queue::MessageQueue::current().pumpPending();
        middleware::revokeServedClasses();
    }
};

std::string framed(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == 0xFF) return std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    return kivo::testing::linkFramesOf(data, size);
}

// Takes whatever the server wrote, as a client that reads would.
void drain(int fd) {
    char buffer[65536];
    while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto* server = new InProcessServer;
    kivo::testing::atFuzzEnd([server] { delete server; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& queue = platform::queue::MessageQueue::current();
    int fds[2];
    fuzzCheck(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0, "no socket pair");
    const std::string greeting = remote::greetingFrame(remote::Role::Client);
    fuzzCheck(::send(fds[1], greeting.data(), greeting.size(), 0) == static_cast<ssize_t>(greeting.size()),
              "the greeting did not go");
    remote::Connection::Events events;
    events.create = &create;
    events.mainThread = platform::queue::currentThreadId();
    const auto connection =
        remote::Connection::open(fds[0], remote::Role::Server, events, remote::Connection::Reading::ByOwner);
    fuzzCheck(connection != nullptr, "the server did not greet the client");

    const std::string bytes = framed(data, size);
    for (size_t at = 0; at < bytes.size() && connection->isOpen();) {
        const ssize_t sent = ::send(fds[1], bytes.data() + at, std::min<size_t>(bytes.size() - at, 32768),
                                    MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) at += static_cast<size_t>(sent);
        connection->readAvailable();
        queue.pumpPending();
        connection->flush();
        drain(fds[1]);
    }
    connection->readAvailable();
    queue.pumpPending();
    ::close(fds[1]);
    connection->readAvailable();
    connection->close();
    queue.pumpPending();
    return 0;
}
