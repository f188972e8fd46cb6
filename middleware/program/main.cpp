// kivo-middleware: the PLC-network middleware server of the user. Clients
// start it through the COM layer ("-Embedding") when they first need it; it
// ends a while after its last client has gone.
//
//   kivo-middleware -RegServer     installs it (classes and settings)
//   kivo-middleware -UnregServer   removes that again

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "middleware/server/Installation.h"
#include "middleware/server/ServedClasses.h"
#include "middleware/server/Server.h"
#include "middleware/server/ServerLog.h"
#include "platform/com/remote/LocalServer.h"
#include "platform/files/DeferredSyncs.h"
#include "platform/loader/FileVersion.h"
#include "platform/process/BrokenPipes.h"
#include "protocol/Remoting.h"

KIVO_EMBED_FILE_VERSION(KIVO_FILE_VERSION_TEXT);

namespace com = platform::com;
namespace remote = platform::com::remote;

namespace {

com::ModuleCount module;
// What the server's heap keeps of the memory it frees (see runServer).
constexpr int kKeptHeap = 32 << 20;
// How long the server's end waits for the flushes of what it wrote: a disk
// that takes longer has what the system writes out on its own, whole.
constexpr std::chrono::seconds kLastSyncs{30};

bool argument(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if ((argv[i][0] == '-' || argv[i][0] == '/') && strcasecmp(argv[i] + 1, name) == 0) return true;
    return false;
}

int runServer(const std::filesystem::path& self) {
    // Before any thread: a stop signal then ends the server in order.
    remote::LocalServer::blockStopSignals();
    // The main thread serves every client: it never waits for the disk.
    // What it writes (a changed project, an uploaded program, the registry)
    // is in its file before the change is answered, and the flush to the
    // disk follows on the sync thread.
    const platform::files::DeferredSyncs deferred;
    // Replies of up to 64 KiB come and go by the thousand: the heap keeps
    // what they free for the next one, rather than handing it back to the
    // system each time and faulting it in again (which costs milliseconds
    // a reply where page faults are dear).
    mallopt(M_TRIM_THRESHOLD, kKeptHeap);
    middleware::registerRemoteInterfaces();
    // The server's lock outlives everything below, so that a server that
    // follows finds the shared memory free.
    remote::LocalServer local;
    if (!local.start({com::Instancing::Shared, self})) return 0;  // another one serves this user
    // Whatever a client names without a folder lands in the middleware's own.
    std::error_code ec;
    std::filesystem::current_path(middleware::middlewareHome(), ec);
    middleware::Server server;
    if (!server.start()) {
        std::fprintf(stderr, "kivo-middleware: the shared memory RLY_SERVER_DATA cannot be made\n");
        return 1;
    }
    middleware::serveClasses(module);
    // A dialog still open is closed, and its call answered as its Cancel
    // would, while the clients can still hear it.
    const int code = local.run([&server] { server.dialogs().closeAll(); });
    server.replies().close();
    // What the clients left behind goes now, while the server is still here.
    platform::queue::MessageQueue::current().pumpPending();
    middleware::revokeServedClasses();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    platform::process::ignoreBrokenPipes();
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    if (argument(argc, argv, "RegServer")) return middleware::install(self) ? 0 : 1;
    if (argument(argc, argv, "UnregServer")) return middleware::uninstall() ? 0 : 1;
    if (remote::LocalServer::startedForEmbedding(argc, argv)) {
        platform::files::setSyncFailureReport([](const std::filesystem::path& path, std::error_code ec) {
            middleware::logLine(path.string() + " could not be flushed to the disk: " + ec.message());
        });
        const int code = runServer(self);
        // The server has let go of its place (a server that follows may
        // start meanwhile): the changes it answered go to the disk before it
        // ends.
        if (!platform::files::finishSyncs(kLastSyncs))
            middleware::logLine("the disk has not taken every change yet; the system writes them out");
        return code;
    }
    std::fprintf(stderr,
                 "usage: kivo-middleware -RegServer | -UnregServer\n"
                 "The middleware server is started by its clients when they need it.\n");
    return 2;
}
