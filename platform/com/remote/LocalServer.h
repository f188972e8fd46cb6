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
// Shared: listens at the program's socket for this user; ends (posts a quit
// message to the main thread) when no client has been connected for the
// linger time (KIVO_COM_LINGER_MS, else 5 s). Its main thread reads the
// clients' sockets itself in run(), so a call reaches the object without a
// hop between threads; while it is busy, nothing is read, and a main thread
// stuck for the silence time lets its clients give up.
//
// Per-object: connects to the client named by KIVO_COM_ENDPOINT and ends when
// that client releases the object or goes. Its link reads on a thread of its
// own, so that the program may run its own event loop (with the queue pump)
// instead of run(); while the main thread is busy, the link answers for it
// that it still works as long as it keeps taking its messages (a heartbeat
// through the queue).
//
// A call on a shared server's main thread that has to wait for something
// outside (MessageQueue::waitPumping) goes on serving the clients' sockets
// meanwhile: their calls run, nested, inside the wait.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/com/Registration.h"
#include "platform/com/remote/Connection.h"

namespace platform::com::remote {

class LocalServer {
public:
    struct Options {
        Instancing instancing = Instancing::Shared;
        std::filesystem::path program;  // shared: whose socket to listen at
    };

    // True when the command line asks the program to serve ("-Embedding" or "/Embedding").
    static bool startedForEmbedding(int argc, char** argv);

    LocalServer();
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // On the main thread. False when the socket cannot be had (for a shared
    // server: another one already serves this user) or the client cannot
    // be reached.
    bool start(const Options& options);
    // Runs the main thread's queue, and for a shared server its clients'
    // sockets, until the server ends; the exit code.
    int run();
    // Ends the server now: breaks every link, stops its threads.
    void stop();

private:
    enum class Served { Clients, Extra, Quit };
    // One round of the main thread: waits for a client's socket, `extraFd`
    // (when not -1) or a message, and handles what came.
    Served serve(int extraFd);
    bool serveUntilReadable(int fd);
    void acceptLoop();
    void beatLoop();
    bool tryToEnd();
    void ended();
    Connection::Events events();
    void wake();
    std::vector<std::shared_ptr<Connection>> ownerRead() const;

    Options options_;
    queue::ThreadId main_ = 0;
    int listener_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> ended_{false};
    std::shared_ptr<std::atomic<int64_t>> beat_;  // when the main thread last took a beat (steady ms)
    std::mutex beatMutex_;                        // guards the beat loop's wait on stopping_
    std::condition_variable beatStop_;
    std::thread acceptor_;
    std::thread beater_;
    mutable std::mutex mutex_;  // guards links_ and idleSince_
    std::set<std::shared_ptr<Connection>> links_;
    std::chrono::steady_clock::time_point idleSince_;
};

}  // namespace platform::com::remote
