#pragma once

// The server side of a local server: a program that serves the classes it
// entered in the process's class table (ClassTable.h) to clients in other
// processes. Calls on its objects run on the thread that started the server
// (its main thread), one at a time, through that thread's message queue.
//
//     int main(int argc, char** argv) {
//         if (!LocalServer::startedForEmbedding(argc, argv)) ...;
//         registerClassObject(classId, factory);
//         LocalServer server;
//         if (!server.start({Instancing::Shared, programPath})) return 1;
//         return server.run();  // or a Qt event loop with the queue pump
//     }
//
// Shared: one per user and program. It holds a lock beside its socket for
// as long as it runs (a second one that finds it held does not start) and
// listens at the program's socket; it ends (posts a quit message to the
// main thread) when no client has been connected for the linger time
// (KIVO_COM_LINGER_MS, else 5 s), when its folder is removed, or on the stop
// signals that blockStopSignals() handed it; ending in order, it removes
// its socket and its lock. A socket file that is removed while it runs is
// made again. Its main thread reads the clients' sockets itself in run(),
// so a call reaches the object without a hop between threads; while it is
// busy, nothing is read, and the calls that wait for a main thread stuck
// for the silence time give up (their links stay). The main thread never
// waits on a client: a new connection's greeting is awaited by the thread
// that accepts, beside the others, and what a client does not read waits
// for it alone (the connection is cut when too much waits).
//
// Per-object: connects to the client named by KIVO_COM_ENDPOINT and ends when
// that client releases the object or goes. Its link reads on a thread of its
// own, so that the program may run its own event loop (with the queue pump)
// instead of run(); while the main thread is busy, the link answers for it
// that it still works as long as it keeps taking its messages (a heartbeat
// through the queue).
//
// A call on a shared server's main thread never waits there for something
// outside (another program): it takes its answer (LaterAnswer) and returns,
// and is answered when that ends, while the main thread serves the others.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "platform/com/Registration.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/remote/ServerLock.h"

namespace platform::com::remote {

class LocalServer {
public:
    struct Options {
        Instancing instancing = Instancing::Shared;
        std::filesystem::path program;  // shared: whose socket to listen at
    };

    // True when the command line asks the program to serve ("-Embedding" or "/Embedding").
    static bool startedForEmbedding(int argc, char** argv);
    // Blocks SIGTERM, SIGINT and SIGHUP for the calling thread and the
    // threads it starts from now on, so that a shared server started later
    // ends in order on them. First thing in main(), before any thread.
    static void blockStopSignals();

    LocalServer();
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // On the main thread. False when the socket cannot be had (for a shared
    // server: another one already serves this user) or the client cannot
    // be reached. A shared server holds its lock until the object goes: a
    // program lets it go only once it has let go of everything it serves
    // with, so that a server that follows finds all of it free.
    bool start(const Options& options);
    // Runs the main thread's queue, and for a shared server its clients'
    // sockets, until the server ends; the exit code. `ending` runs on the
    // main thread once the server is to end, before any link breaks: what
    // it answers still reaches the clients.
    int run(const std::function<void()>& ending = {});
    // Ends the server now: breaks every link, stops its threads.
    void stop();

private:
    // A connection whose peer has not greeted yet.
    struct Greeting {
        int fd;
        std::string received;
        std::chrono::steady_clock::time_point deadline;
    };

    bool startShared();
    bool listen();
    // One round of the main thread: waits for a client's socket or a
    // message, and handles what came; false once the server is to end.
    bool serve();
    // Reads the clients' sockets that are ready, waiting until one is, or
    // a message comes.
    void readReady();
    void acceptLoop();
    void accept(std::vector<Greeting>& greetings);
    // Reads what a greeting peer sent; false when it is done with (linked or turned away).
    bool hear(Greeting& greeting);
    void admit(std::shared_ptr<Connection> link);
    // Whether the server may go on: its folder is the one it started in,
    // and its lock and socket are in place (made again when removed).
    bool watchEndpoint();
    bool tookStopSignal();
    void beatLoop();
    bool tryToEnd();
    // Stops listening and removes the socket (when it is still ours).
    void closeListener();
    void ended();
    Connection::Events events();
    void wake();
    std::vector<std::shared_ptr<Connection>> backlogged() const;

    Options options_;
    queue::ThreadId main_ = 0;
    std::filesystem::path endpoint_;  // shared: the socket, fixed at the start
    std::optional<ServerLock> lock_;
    dev_t folderDevice_ = 0;  // the socket's folder and the socket as made
    ino_t folderInode_ = 0;
    ino_t socketInode_ = 0;
    int listener_ = -1;
    int wakeFd_ = -1;
    int signalFd_ = -1;
    int readyFd_ = -1;  // shared: an epoll set of the clients' sockets and the main thread's queue
    std::atomic<bool> stopping_{false};
    std::atomic<bool> ended_{false};
    std::shared_ptr<std::atomic<int64_t>> beat_;  // when the main thread last took a beat (steady ms)
    std::mutex beatMutex_;                        // guards the beat loop's wait on stopping_
    std::condition_variable beatStop_;
    std::thread acceptor_;
    std::thread beater_;
    mutable std::mutex mutex_;  // guards links_ and idleSince_
    // By socket; a link leaves readyFd_ as it leaves the map.
    std::map<int, std::shared_ptr<Connection>> links_;
    std::chrono::steady_clock::time_point idleSince_;
};

}  // namespace platform::com::remote
