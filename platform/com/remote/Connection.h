#pragma once

// One link between two processes over a Unix-domain stream socket, carrying
// calls on the objects each side hands to the other.
//
// The side that asked for the link (the client) calls the other side's
// objects synchronously: the calling thread waits for the answer and runs
// nothing else meanwhile. The other side (the server) never waits on its
// clients: its calls on the client's objects (replies, events) are posted;
// they run on the thread that handed the object over, when that thread pumps
// its message queue, and their answers come back later (PostCompletion).
// Calls that reach an object run on the thread that handed it over (its
// apartment), through that thread's message queue; a thread without a queue
// cannot receive calls. An object handed over as one that may be called on
// any thread (HandOverToAnyThread) is called at once by whichever thread
// reads the link, and so keeps nothing waiting in a queue. The peer's releases of such an object are made by
// whichever thread reads them (a client's reader thread, or a caller that
// reads while it waits), once it has let go of the reading, so that a
// thread that never pumps its queue (a console program, or a thread that
// only calls while others read its link) keeps nothing of them: an object
// handed over may see its last release on any thread. (A server's owner
// that reads its links at its top level makes them on its own thread, where
// its objects live, at once.) QueryInterface is answered by whichever
// thread reads the link, so it never waits for an apartment. The server
// asks its clients' objects for no other interface than the one each was
// handed over as (that would be a wait on one client): a client hands an
// object over as the interface the server calls (a sink as its connection
// point's).
//
// A server's link lets go of everything it holds when it breaks: the calls
// and creations of its client that still wait in a queue are dropped (the
// client is gone, and nobody waits for them), and nothing is handed out on
// it any more.
//
// The link reads its socket on a thread of its own, or, when its owner reads
// it (a server whose main thread waits on all its sockets at once, which
// spares every call a hop between threads), on the owner's thread through
// readAvailable(). A thread that waits for its answer reads the link itself
// meanwhile (the reader thread stands aside until it is answered, and
// nothing wakes it meanwhile; for the first moment the caller looks
// without sleeping), so that an answer reaches the caller without a hop
// through a second thread or a wake-up; what it reads for others (their
// answers, events) is handed on as the reader thread would, and a second
// thread that waits meanwhile waits on that reading. What the owner's
// thread sends while it runs a call at once (the answer, and the calls it
// posted on the way) leaves in one write when the call ends, waking the
// peer once.
//
// A link that reads on its own thread gives its descriptors back, and lets
// its thread go, as soon as that thread has found it broken: the proxies
// that still hold the link (a program may keep them for a while) answer
// RPC_E_DISCONNECTED without them.
//
// Every wait is bounded. A peer that ends breaks the link at once (the
// system closes its socket), and calls then fail with RPC_E_DISCONNECTED.
// A peer that lives but does not answer is not taken for gone: a call that
// waits for it fails with RPC_E_TIMEOUT, within two ping intervals when its
// process is stopped by a signal and after the silence time otherwise (its
// apartment thread busy or stuck, a write that it takes nothing of), and
// the link keeps everything it holds. What the peer has not taken of a client's request waits for it,
// its answer that comes after the time-out is dropped (an object that it
// hands over is let go of again), and once it answers again the link
// serves on as before. While a peer that timed a call out by its stop stays
// stopped, a client's calls time out at once (they go, and it takes them
// when it goes on). A server cuts off a client that takes nothing for the
// silence time (see below).
// A client's caller that has had no answer for a moment, or whose request
// has not gone, waits on with its windows painting
// (MessageQueue::waitPainting), whether it reads the link itself or another
// thread does, so that a program whose server is stopped or stuck still
// paints until it is found so; nothing else of the program runs inside the
// call meanwhile. No thread holds the link's writing while it waits for the
// peer to take more (a reader's ping included), so a caller never waits on
// another's write without painting.
// A link whose owner reads it (a server's) never waits to write either: what
// the peer does not take yet waits for it, and a peer that takes nothing for
// the silence time, lets too much pile up, or sends a frame larger than any
// call carries (16 MiB) is cut off.
//
// Thread-safe.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/remote/Frame.h"
#include "platform/com/remote/Times.h"
#include "platform/com/remote/Wire.h"
#include "platform/process/Forked.h"
#include "platform/queue/MessageQueue.h"

namespace platform::com::remote {

class ProxyBase;

// Runs when a posted call has been answered, or with RPC_E_DISCONNECTED when
// it never will be; on the thread that posted it.
using PostCompletion = std::function<void(HRESULT answer)>;

// Attaches `done` to the next call that this thread posts (a server's call
// on a client's object) while the scope lasts: it runs once the client has
// handled the call, or with RPC_E_DISCONNECTED when it never will. When no
// call is posted (the object lives in this process and was called
// directly), it runs as the scope ends, with S_OK.
//
// Awaited: something waits for the answer (the next step of a chain), and
// the client sends it at once. Otherwise the answer only tidies up after
// the call (frees what it used): the client sends it with its next message,
// and within kTidyAnswerDelay when it sends none, which spares the server a
// wake-up for each. A client whose messages have taken such answers along
// before the delay was up waits longer the next time, up to
// kTidyAnswerLongest: the delay wakes its reader thread, and a client that
// calls often would otherwise pay that wake-up for nothing every few calls.
class PostDone {
public:
    enum class Answer { Awaited, Tidy };

    explicit PostDone(PostCompletion done, Answer answer = Answer::Awaited);
    ~PostDone();
    PostDone(const PostDone&) = delete;
    PostDone& operator=(const PostDone&) = delete;

    // The completion of the innermost scope, which is thereby used up, and
    // how soon it wants its answer.
    static PostCompletion take(Answer* answer = nullptr);

private:
    PostCompletion done_;
    Answer answer_;
    PostDone* outer_;
};

// How long a client may keep the answer to a posted call that only tidies
// up; and, while its messages keep taking such answers along, at most.
inline constexpr std::chrono::milliseconds kTidyAnswerDelay{2};
inline constexpr std::chrono::milliseconds kTidyAnswerLongest{32};

// The link whose peer made the call that the calling thread runs (an id
// that no other link of the process has had), or 0 outside such a call.
uint64_t callingLink();
// The process of that peer (as it was when the link was made), or 0
// outside such a call.
pid_t callingProcess();
// Whether the link whose peer made the call that the calling thread runs
// still looks live (Connection::looksLive); true outside such a call.
bool callingPeerLives();

// Hands `window` (a native window id of the caller's, 0 for none) to the
// peer with each call that the calling thread makes while the scope lasts:
// a window that the peer shows for the call stays in front of it.
class CallerWindow {
public:
    explicit CallerWindow(uint64_t window);
    ~CallerWindow();
    CallerWindow(const CallerWindow&) = delete;
    CallerWindow& operator=(const CallerWindow&) = delete;

private:
    uint64_t outer_;
};

// The window that the peer's call that the calling thread runs came with,
// or 0 (none, or outside such a call).
uint64_t callingWindow();

// Hands each object that the calling thread hands to a peer while the scope
// lasts over as one that may be called on any thread: the peer's calls on
// it run at once on whichever thread reads the link they come on (also
// the calling thread's, while it waits inside a call of its own), instead
// of waiting in the calling thread's queue, which may never be pumped. Its
// functions are quick, wait for nothing and call no peer: they run in the
// middle of reading the link.
class HandOverToAnyThread {
public:
    HandOverToAnyThread();
    ~HandOverToAnyThread();
    HandOverToAnyThread(const HandOverToAnyThread&) = delete;
    HandOverToAnyThread& operator=(const HandOverToAnyThread&) = delete;

private:
    bool outer_;
};

// How many references the process's links hold for their peers: objects
// handed over that a peer still holds, and those a peer has let go of whose
// release has not run yet (it runs on the thread that read it, or in the
// object's queue). Once a client's calls have ended, what it keeps for its
// server comes back to what the peer holds when the releases on their way
// have run: a measure of memory that no backlog reaches is taken there.
std::size_t heldForPeers();

class Connection;

// A caller's Cancel for calls that another thread waits for: cancel(), from
// any thread, asks the peer to give up the call that the thread in the
// scope waits for, and every call that thread makes afterwards while the
// scope lasts. The peer's code that runs the call hears of it through a
// CancelWatch, and ends the call as its caller's Cancel would (a dialog
// closed unanswered), or, when it has nothing to give up, goes on; the call
// is answered either way, as usual.
class CallCancel {
public:
    CallCancel() = default;
    CallCancel(const CallCancel&) = delete;
    CallCancel& operator=(const CallCancel&) = delete;

    // Any thread; the second and later times nothing.
    void cancel();

    // The calls of the calling thread while it lasts.
    class Scope {
    public:
        explicit Scope(CallCancel& cancel);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CallCancel* outer_;
    };

private:
    friend class Connection;
    // The call `callId` on `link` has gone and is waited for; a cancel
    // asked for already follows it at once.
    void attach(const std::shared_ptr<Connection>& link, uint64_t callId);
    void detach();

    std::mutex mutex_;  // guards what follows
    bool cancelled_ = false;
    std::weak_ptr<Connection> link_;  // the call waited for, if any
    uint64_t callId_ = 0;
};

// The side that runs a peer's call: runs `cancelled` on the calling thread,
// through its queue, when the peer cancels the call that the thread runs
// (CallCancel) or goes, while the watch lasts; when that has happened
// already, as soon as the thread pumps. Never for a call that its caller
// does not wait for (a posted one), nor outside a peer's call.
class CancelWatch {
public:
    explicit CancelWatch(std::function<void()> cancelled);
    ~CancelWatch() = default;
    CancelWatch(const CancelWatch&) = delete;
    CancelWatch& operator=(const CancelWatch&) = delete;

private:
    // What runs; a message that comes after the watch has ended finds it gone.
    std::shared_ptr<std::function<void()>> cancelled_;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Objects the server side makes for Create requests; runs on the
    // server's main thread.
    using CreateHandler = std::function<HRESULT(const Guid& classId, const Guid& id, void** out)>;

    struct Events {
        CreateHandler create;                  // server side only
        queue::ThreadId mainThread = 0;        // where Create requests run
        std::function<void()> closed;          // after the link broke (on the thread that found it)
        std::function<void()> lastExportGone;  // the peer released everything we handed out
        std::function<void()> lastProxyGone;   // we released everything the peer handed us
        std::function<bool()> apartmentAlive;  // server: false while the main thread is stuck
        // Reading::ByOwner: what was written waits for flush() (any thread).
        std::function<void()> backlogged;
    };

    enum class Reading { OwnThread, ByOwner };

    // Takes over `fd` (connected, blocking or not) and greets the peer; null
    // when the greeting fails within the silence time or the peer is another
    // user. `received`: what the peer sent already (its greeting, read by
    // the owner without waiting, see greetingIn()).
    static std::shared_ptr<Connection> open(int fd, Role role, Events events,
                                            Reading reading = Reading::OwnThread, std::string received = {});

    // Whether the bytes a peer sent hold its whole greeting.
    enum class Greeting { Incomplete, Bad, Complete };
    static Greeting greetingIn(std::string_view received);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Role role() const { return role_; }
    // Never in a forked child, for a link its parent made: it is the
    // parent's (see process/Forked.h), and the child reads, writes, ends and
    // locks nothing of it.
    bool isOpen() const { return open_.load(std::memory_order_acquire) && !foreign(); }
    // Open, and its peer has not closed its end, asked of the socket: a peer
    // that has just ended is seen here before the link's reader has taken
    // its last frames (which it still hands on).
    bool isLive() const;
    // What the link knows of that without a system call: false once it has
    // broken (its reader finds a peer that ended as soon as it runs) or
    // isLive() has found its peer gone.
    bool looksLive() const { return isOpen() && !peerGone_.load(std::memory_order_acquire); }

    // Client side: a new object of the class in the peer, asked for by interface.
    HRESULT create(const Guid& classId, const Guid& id, void** out);

    // Breaks the link (fails what waits) and joins the reader thread.
    void close();

    // Reading::ByOwner: the socket to wait on, and what to call (on the
    // owner's thread) when it is readable; false once the link is broken.
    int socket() const { return fd_; }
    bool readAvailable();
    // Reading::ByOwner: writes never wait for the peer. What it has not
    // taken yet waits here (the link breaks when too much waits, or nothing
    // was taken for the silence time); flush() writes what the socket takes
    // (when it is writable), false once the link is broken.
    bool hasBacklog();
    bool flush();

    // Runs `broken` on the calling thread, through its queue, when the link
    // breaks (at once when it is broken already); an id for unwatch(), 0
    // when it is broken already.
    uint64_t watch(std::function<void()> broken);
    void unwatch(uint64_t id);

    // Used by proxies and marshalling.
    struct Answer {
        HRESULT transport = S_OK;  // S_OK when the call reached the object and came back
        HRESULT result = S_OK;     // the method's own result
        std::string outs;
    };
    Answer call(uint64_t objectId, uint32_t slot, const WireWriter& args);
    // Sends without waiting; S_OK when sent. `done` (may be empty) runs later.
    HRESULT post(uint64_t objectId, uint32_t slot, const WireWriter& args, PostCompletion done);
    // Server side: E_NOINTERFACE, without asking (see above).
    HRESULT queryRemote(uint64_t objectId, const Guid& id, void** out);
    void releaseRemote(uint64_t objectId, uint32_t refs);
    void forgetProxy(uint64_t objectId, const Guid& id, ProxyBase* proxy);

    // An interface pointer into a message: a proxy of ours for this peer
    // goes back as the peer's own object, anything else is handed over (the
    // peer gets one reference; calls on it run in `apartment`, by default
    // the calling thread's).
    void writeInterface(WireWriter& w, IUnknown* object, const Guid& id, queue::ThreadId apartment = 0);
    // The interface pointer a message holds, with one reference for the
    // caller: the peer's object as a proxy, or our own object handed back.
    HRESULT readInterface(WireReader& r, const Guid& id, void** out);

private:
    friend class CallCancel;
    friend class CancelWatch;
    friend class LaterAnswer;
    using Kind = FrameKind;
    struct Pending;
    struct Export {
        ComPtr<IUnknown> object;  // the pointer of `id`
        Guid id;
        uint32_t remoteRefs = 0;
        queue::ThreadId apartment = 0;
    };

    Connection(int fd, Role role, Events events);
    // Made by a parent of this process (a forked child's).
    bool foreign() const { return generation_ != process::forkGeneration(); }
    // mutex_, held unless the link is foreign: a forked child's copy of its
    // parent's link is not open, and its lock may have been held at the fork.
    std::unique_lock<std::mutex> lockUnlessForeign();
    bool greet();
    bool start();
    static void readerMain(std::shared_ptr<Connection> self);
    bool readFrames();
    // Pings a peer that is waited for and has been quiet, and times out the
    // calls that it has been silent to for too long; false when the ping
    // cannot be sent.
    bool keepAlive();
    // Fails with RPC_E_TIMEOUT the calls that the peer has been silent to
    // for the silence time, or, when it is `stopped` by a signal (it answers
    // nothing until it is continued, and a caller, often a program's
    // window, would wait the whole silence time), for two ping intervals.
    void timeOutCalls(bool stopped);
    // Fails the call `id` with RPC_E_TIMEOUT (mutex_ held), which then
    // leaves pending_.
    void giveUp(uint64_t id, Pending& call);
    bool peerStopped() const;
    // Whether the peer, stopped when it timed a call out, still is.
    bool stillStopped();
    // Reading::OwnThread, once the reader has ended: nothing waits on the
    // descriptors any more; also at the link's end.
    void closeDescriptors();
    // The reader's last acts: the descriptors go, unless a caller reads
    // the link (which gives them back as it stops reading); and nobody has
    // to join it.
    void readerLeaves();
    void letReaderGo();
    bool handleFrame(std::string_view frame);
    enum class Caller { Waits, Posted, PostedTidy };
    // `windowed`: the call came with its caller's window.
    void handleCall(WireReader& r, Caller caller, bool windowed = false);
    void handleQuery(WireReader& r);
    void handleCreate(WireReader& r);
    void handleReturn(WireReader& r);
    // Lets go of the object that the answer `outs` to a Create or Query
    // hands over.
    void giveBack(const std::string& outs);
    void handleDone(WireReader& r);
    void handleRelease(WireReader& r);
    void handleCancel(WireReader& r);
    // The peer's call `callId` that it waits for: runs until it is answered.
    void beginRunning(uint64_t callId);
    void endRunning(uint64_t callId);
    // CancelWatch: `cancelled` runs on the calling thread once the call is
    // cancelled or the link breaks.
    void watchCall(uint64_t callId, std::weak_ptr<std::function<void()>> cancelled);
    // CallCancel: asks the peer to give up the call `callId`.
    void sendCancel(uint64_t callId);
    struct CallWatcher;
    // Runs each watcher's cancel on its thread.
    static void tell(const std::vector<CallWatcher>& watchers);
    // Written at once, unless this thread holds back; `wait` as writeOut's.
    bool send(Kind kind, const std::string& payload, bool wait = true);
    // Reading::OwnThread: leaves with the next frame, or by the reader
    // thread within soonDelay_.
    void sendSoon(Kind kind, const std::string& payload);
    // The reader thread: writes what waits to go soon.
    bool writeSoonFrames();
    void appendFrame(Kind kind, const std::string& payload);
    // Holds back what the calling thread sends until it stops holding back
    // (and writes what waits, unless the next frame takes it along); whether
    // it held back.
    void holdBack();
    bool stopHoldingBack(bool write);
    // Writes the outbox (`lock` holds writeMutex_); false when the peer
    // stopped reading. A client's caller that waits for its answer waits
    // for the write as for the answer, painting after a moment
    // (awaitWritable()); `wait` false: what the socket does not take at
    // once waits in the outbox (keepQueued()).
    bool writeOut(std::unique_lock<std::mutex>& lock, bool wait = true);
    enum class Writable { Yes, Quiet, Failed };
    // Reading::OwnThread: until the socket takes more, at most a ping
    // interval, without `lock` and on a descriptor of its own; from
    // `paintFrom` on with the calling thread's windows painting. Quiet once
    // the peer has taken nothing since backlogSince_, nor since `since`, for
    // too long (as keepAlive judges its silence).
    Writable awaitWritable(std::unique_lock<std::mutex>& lock,
                           std::chrono::steady_clock::time_point paintFrom,
                           std::chrono::steady_clock::time_point since);
    // What is left of the outbox waits for flush() (writeMutex_ held);
    // false when the peer is to be cut off.
    bool keepBacklog();
    // A client's: what is left of the outbox waits for a peer that lives
    // but takes nothing now, for the next write or the reader thread
    // (writeMutex_ held); false when too much waits.
    bool keepQueued();
    // The reader thread: writes what waits that way, as far as the socket
    // takes it at once; false once the link is broken.
    bool writeQueued();
    void broken();
    void dropExports();
    // Sends the request `id` and waits for its answer; false when the link
    // broke first.
    bool exchange(Kind kind, const WireWriter& request, const std::shared_ptr<Pending>& pending, uint64_t id);
    // Whether the calling thread reads the link while it waits; `claimed`
    // when it takes the reading over from the reader thread, which it
    // hands back with stopReading().
    bool mayReadWhileWaiting(bool& claimed);
    void stopReading();
    // The two for a scope: the claim is handed back as it ends, however it
    // ends (a reader thread left standing aside would read nothing more).
    class ReadingClaim;
    // Until the request `pending` is answered or the link breaks, reading
    // the link; whether it was answered.
    bool readUntilAnswered(const std::shared_ptr<Pending>& pending);
    // Until the socket is readable, at most a ping interval; from
    // `paintFrom` on with the calling thread's windows painting (a
    // client's). False when the wait fails.
    bool awaitReadable(std::chrono::steady_clock::time_point paintFrom);
    // The same while another thread reads the link.
    bool waitUntilAnswered(const std::shared_ptr<Pending>& pending);
    // Lets the reader thread wait on the socket, or not (descriptorsMutex_ held).
    void armReader(bool armed);
    // `handsOver`: the answer hands an object over (Create, Query).
    std::shared_ptr<Pending> addPending(uint64_t& id, bool handsOver);
    // Sends a request (its id, then what `writeBody` writes) and waits for
    // its answer; nullopt when the link broke first, RPC_E_TIMEOUT for a
    // peer that did not answer in time.
    template <typename WriteBody>
    std::optional<Answer> request(Kind kind, const WriteBody& writeBody);
    // The interface pointer an answer to Query or Create holds.
    HRESULT interfaceIn(const std::optional<Answer>& answer, const Guid& id, void** out);
    void sendReturn(uint64_t callId, HRESULT hr, const std::string& outs);
    // Runs `work` on `thread`: now, when that is this thread reading at its
    // top level, else through its queue; false when the thread has no queue.
    bool runOn(queue::ThreadId thread, std::function<void()> work);
    bool lookUpExport(uint64_t id, Export& out);
    // Server side: the client has gone, and with it whoever waited for what
    // its calls and creations would do. (A client still takes the events
    // that came before its server went.)
    bool peerGone() const;

    // The descriptors: -1 once given back (closeDescriptors), which happens
    // under readMutex_, writeMutex_ and descriptorsMutex_, and never while
    // the reader thread is in its loop or a caller has taken the reading
    // over (the reader gives them back itself as it leaves its loop, or
    // the caller that reads then as it stops, or the link's end once the
    // reader has gone). So the reader thread's own uses take no lock: its
    // wait on epollFd_, its look at which of fd_ and soonFd_ woke it, and
    // its read of soonFd_ (writeSoonFrames()); nor does the reading caller's
    // wait on fd_ (awaitReadable()), which holds no lock that the program's
    // end needs (awaitWritable() waits on a copy it takes under
    // writeMutex_). Every other use
    // takes one of the three, and those that take neither of the first two
    // (broken(), armReader(), isLive()) take descriptorsMutex_.
    int fd_;
    const Role role_;
    const uint64_t id_;
    const uint64_t generation_ = process::forkGeneration();
    pid_t peerProcess_ = 0;  // set before the link is shared
    const std::chrono::milliseconds silence_ = silenceTime();
    const std::chrono::milliseconds pingInterval_;
    Events events_;
    int wakeFd_ = -1;
    std::atomic<bool> open_{true};
    mutable std::atomic<bool> peerGone_{false};  // isLive() found the peer's end closed
    bool ownReader_ = false;                     // set before the link is shared
    int epollFd_ = -1;    // what the reader thread waits on: fd_ (while armed), wakeFd_ and soonFd_
    int soonFd_ = -1;     // a timer: frames in the outbox wait to go soon
    std::thread reader_;  // guarded by descriptorsMutex_
    mutable std::mutex descriptorsMutex_;
    // The caller that reads the link while it waits (0: the reader thread
    // reads); taken and handed back under descriptorsMutex_.
    std::atomic<queue::ThreadId> readingCaller_{0};
    bool readerGone_ = false;  // the reader has left its loop; guarded by descriptorsMutex_

    // Held by whichever thread reads and handles frames, so that frames are
    // handled one after another in the order they came; guards what follows.
    // Never held across a wait on the socket: the program may end inside
    // one, and its end joins the reader thread, which takes it.
    std::recursive_mutex readMutex_;
    std::string inbox_;
    // While the owner reads the link at its top level, work for its own
    // thread runs at once instead of going round its queue.
    bool dispatchInline_ = false;

    // Guards writes to fd_ and what follows; let go of while a write waits
    // for the socket to take more (awaitWritable()).
    std::mutex writeMutex_;
    std::string outbox_;          // frames not written yet ...
    std::size_t outboxSent_ = 0;  // ... after those bytes
    bool deferWrites_ = false;    // set before the link is shared
    // Since when the peer has taken nothing of what waits in the outbox.
    std::optional<std::chrono::steady_clock::time_point> backlogSince_;
    // The thread whose frames wait in the outbox until the call it runs at
    // once has ended (its answers then leave together and wake the peer once).
    queue::ThreadId holdingBack_ = 0;
    bool soonArmed_ = false;  // soonFd_ is set to go off
    // The outbox holds what a peer that took nothing for a while has still
    // to take (keepQueued()).
    std::atomic<bool> queued_{false};
    // How long frames wait to go soon: doubled (up to kTidyAnswerLongest)
    // each time the timer finds them gone with a later frame, and back to
    // kTidyAnswerDelay when it finds them still waiting.
    std::chrono::milliseconds soonDelay_ = kTidyAnswerDelay;

    std::mutex mutex_;  // guards everything below (and each Pending)

    uint64_t nextId_ = 1;
    std::map<uint64_t, std::shared_ptr<Pending>> pending_;
    struct PostEntry {
        PostCompletion done;
        queue::ThreadId thread;
    };
    std::map<uint64_t, PostEntry> posts_;
    std::map<uint64_t, PostEntry> watchers_;
    // The peer's calls that it waits for, from their arrival until they are
    // answered: whether the peer cancelled each, and who hears of that.
    struct CallWatcher {
        std::weak_ptr<std::function<void()>> cancelled;
        queue::ThreadId thread;
    };
    struct RunningCall {
        bool cancelled = false;
        std::vector<CallWatcher> watchers;
    };
    std::map<uint64_t, RunningCall> running_;
    std::map<uint64_t, Export> exports_;
    std::map<std::pair<const void*, Guid>, uint64_t> exportIds_;
    bool exported_ = false;  // something was handed out once
    std::map<std::pair<uint64_t, Guid>, ProxyBase*> proxies_;
    std::chrono::steady_clock::time_point lastHeard_;  // last sign that the peer works
    bool pingOut_ = false;
    // Requests that hand objects over and timed out: an answer that still
    // comes gives its object back.
    std::set<uint64_t> timedOut_;
    // The peer was stopped by a signal when it timed a call out.
    std::atomic<bool> stoppedOut_{false};
};

}  // namespace platform::com::remote
