/*
 * Passes every exchange with the drive through one comm thread, which alone touches the port. A
 * caller posts a request with a reply queue and blocks until the result arrives; the thread builds
 * the frame, sends it, checks the reply and retries. Requests wait in two queues, and the async
 * one is served only when the sync one is empty. LinkOpenPort starts and publishes the link, and
 * LinkClosePort or LinkShutdown stops it; without a link each request gives TV_ERR_INTERNAL.
 */
#include "servolib/DriveLink.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "servolib/LinkFrame.h"
#include "servolib/NumericCodec.h"
#include "servolib/PipeQueue.h"
#include "servolib/PortLayer.h"
#include "servolib/Resident.h"
#include "servolib/include/tvzelta.h"

namespace tvz {
namespace {

enum Operation : int16_t { kOpenPort = 0, kClosePort = 1, kExchange = 2 };

// Travels through the queue as raw bytes, so it must stay trivially copyable. Results of a read
// are written straight through data by the comm thread.
struct LinkRequest {
    int16_t operation;
    int16_t kind;
    int16_t axis;  // open-port: the 0-based COM index
    int32_t address;
    int32_t count;
    void* data;  // the requester's, valid while it waits
};

using Clock = std::chrono::steady_clock;

constexpr uint16_t kRequestQueueCapacity = 32;
constexpr int kCycleWaitMs = 10;
constexpr auto kBriefWait = std::chrono::microseconds(200);

// Held by shared pointer, so a requester still waiting keeps the queues alive after the link is
// withdrawn. The thread must be joined before the last owner lets go, since destroying a joinable
// std::thread terminates the process.
struct Link {
    CPipeQueue sync{kRequestQueueCapacity};
    CPipeQueue async{kRequestQueueCapacity};
    CPipeQueue control{1};
    std::thread thread;
    // Set once the comm thread has finished with requests; from then on it touches neither reply
    // queues nor requesters' data.
    std::atomic<bool> ended{false};
    // Reply queues between requests. The link keeps them, not the threads
    // that ask: a queue kept per thread is destroyed at that thread's exit,
    // and while such a destructor is pending the dynamic loader keeps the
    // library in the process, however often its host frees it.
    std::mutex sparesGuard;
    std::vector<std::unique_ptr<CPipeQueue>> spareReplies;
};

struct LinkState {
    // Held for the whole of an open, close or shutdown, and taken before guard. Requesters take
    // only guard, briefly, so they can go on while the link is being opened or stopped.
    std::mutex life;   // serialises opening and closing the link
    std::mutex guard;  // guards current
    std::shared_ptr<Link> current;
};

LinkState& state() {
    return Resident<LinkState>();
}

std::atomic<int> replyTimeoutMs{kReplyTimeoutMs};

std::shared_ptr<Link> currentLink() {
    std::lock_guard lock(state().guard);
    return state().current;
}

void publish(std::shared_ptr<Link> link) {
    std::lock_guard lock(state().guard);
    state().current = std::move(link);
}

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- the comm thread's side ----

// Exactly `expected` characters within the reply time-out, the carriage
// return last.
int32_t readReply(std::string& reply, int expected) {
    // One deadline covers both reads of a block reply, so the header and the words together get a
    // single time-out.
    const auto deadline = Clock::now() + std::chrono::milliseconds(replyTimeoutMs.load());
    reply.assign(static_cast<std::size_t>(expected), '\0');
    int have = 0;
    const auto readUpTo = [&](int until) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        int got = 0;
        if (left <= 0 ||
            PortReadTimed(reply.data() + have, until - have, &got, static_cast<int>(left)) != kPortOk)
            return false;
        have = until;
        return true;
    };
    if (expected > kFrameLength) {
        // A refused block read is a plain frame: its header tells before
        // the words are waited for.
        if (!readUpTo(kBlockHeaderLength)) return TV_ERR_TIMEOUT;
        // The third character names the kind of frame. If it is not a block read, the expected
        // length drops to that of a plain frame; waiting for the words would end in a time-out and
        // hide the refusal.
        if (reply[2] != '0' + kReadBlock) {
            expected = kFrameLength;
            reply.resize(static_cast<std::size_t>(expected));
        }
    }
    if (!readUpTo(expected)) return TV_ERR_TIMEOUT;
    if (FindChar(reply.data(), '\r', expected) != expected - 1) return TV_ERR_LINK;
    return TV_OK;
}

int32_t sendAndWait(const std::string& frame, std::string& reply, int expected) {
    // Drops whatever an earlier try left in the input, so that a late answer is not taken for the
    // reply to this frame.
    PortFlushInput();
    // The frame is sent up to and including its carriage return. Without one in the first 4096
    // characters nothing is written and the result is TV_ERR_LINK.
    const int end = FindChar(frame.data(), '\r', static_cast<int>(std::min<std::size_t>(frame.size(), 4096)));
    int written = 0;
    if (end < 0 || PortWrite(frame.data(), end + 1, &written) != kPortOk) return TV_ERR_LINK;
    return readReply(reply, expected);
}

// Up to three tries of one phase; `check` judges a complete reply.
template <typename Check>
int32_t tryPhase(const std::string& frame, std::string& reply, int expected, Check&& check) {
    int32_t result = TV_ERR_LINK;
    // Every failure is retried, whether a time-out, a malformed reply or a code from check, and
    // the last one is returned. The pause follows each failed try, the final one too.
    for (int attempt = 0; attempt < kTries; ++attempt) {
        result = sendAndWait(frame, reply, expected);
        if (result == TV_OK) result = check(reply);
        if (result == TV_OK) return TV_OK;
        pause(kRetryPauseMs);
    }
    return result;
}

// Runs on the comm thread while the requester waits. For reads, values are stored only after the
// reply has passed its check, so a failed read leaves the caller's memory as it was.
int32_t exchange(const LinkRequest& r) {
    const auto address = static_cast<uint16_t>(r.address);
    auto* values = static_cast<int32_t*>(r.data);
    std::string reply;
    switch (r.kind) {
        case kReadOne: {
            const int32_t code = tryPhase(BuildFrame(r.axis, kReadOne, address, 0), reply, kFrameLength,
                                          [](const std::string& text) { return CheckReply(kReadOne, text); });
            if (code == TV_OK) ParseWord(reply, 7, *values);
            return code;
        }
        case kWriteOne:
            // The cast keeps the low 16 bits, so -1 goes out as 0xFFFF.
            return tryPhase(BuildFrame(r.axis, kWriteOne, address, static_cast<uint16_t>(*values)), reply,
                            kFrameLength,
                            [](const std::string& text) { return CheckReply(kWriteOne, text); });
        case kReadBlock: {
            if (r.count < 1 || r.count > 0xFFFF) return TV_ERR_INTERNAL;
            const int32_t code =
                tryPhase(BuildFrame(r.axis, kReadBlock, address, static_cast<uint16_t>(r.count)), reply,
                         4 * r.count + 14, [](const std::string& text) {
                             return CheckReply(kReadBlock, text.substr(0, kBlockHeaderLength) + '\r');
                         });
            if (code != TV_OK) return code;
            for (int i = 0; i < r.count; ++i)
                ParseWord(reply, static_cast<std::size_t>(13 + 4 * i), values[i]);
            return TV_OK;
        }
        // A block write has two phases, each acknowledged and retried on its own: first the
        // address and count, then the words. The words are not sent unless the first phase
        // succeeded.
        case kWriteBlock: {
            if (r.count < 1 || r.count > 0xFFFF) return TV_ERR_INTERNAL;
            const auto ack = [](const std::string& text) { return CheckReply(kWriteBlock, text); };
            const int32_t code =
                tryPhase(BuildFrame(r.axis, kWriteBlock, address, static_cast<uint16_t>(r.count)), reply,
                         kFrameLength, ack);
            if (code != TV_OK) return code;
            return tryPhase(
                BuildBlockData(std::span<const int32_t>(values, static_cast<std::size_t>(r.count))), reply,
                kFrameLength, ack);
        }
        default:
            return TV_ERR_INTERNAL;
    }
}

void commThread(Link& link) {
    bool portOpen = false;
    for (;;) {
        LinkRequest request{};
        CPipeQueue* replyQueue = nullptr;
        uint16_t length = 0;
        // The short circuit gives sync requests priority, and one request is taken per round, so a
        // waiting sync request overtakes further async ones.
        if (link.sync.Receive(false, &request, sizeof request, &length, &replyQueue) ||
            link.async.Receive(false, &request, sizeof request, &length, &replyQueue)) {
            int32_t result = TV_OK;
            switch (request.operation) {
                case kOpenPort:
                    result = PortOpen(request.axis, *static_cast<uint32_t*>(request.data), kParityEven, 7,
                                      1) == kPortOk
                                 ? TV_OK
                                 : TV_ERR_PORT_OPEN_FAILED;
                    // A failed open does not clear the flag of a port opened before, and a failed
                    // close below leaves it set.
                    portOpen = portOpen || result == TV_OK;
                    break;
                case kClosePort:
                    result = PortClose() == kPortOk ? TV_OK : TV_ERR_PORT_CLOSE_FAILED;
                    portOpen = portOpen && result != TV_OK;
                    break;
                case kExchange:
                    // A closed port has nothing to read: never a stale value.
                    result = portOpen ? exchange(request) : TV_ERR_LINK;
                    break;
                default:
                    break;
            }
            if (replyQueue) replyQueue->Post(&result, sizeof result, nullptr);
            continue;
        }
        char stop;
        // Reached only when both request queues were found empty, so requests already queued are
        // answered before a stop takes effect. The message's arrival is the signal; its content is
        // ignored.
        if (link.control.Receive(false, &stop, 0, &length, nullptr)) break;
        pollfd fds[] = {{link.sync.ReadFd(), POLLIN, 0},
                        {link.async.ReadFd(), POLLIN, 0},
                        {link.control.ReadFd(), POLLIN, 0}};
        ::poll(fds, 3, kCycleWaitMs);
    }
    if (portOpen) PortClose();
    // Set last, after the port is closed, because requesters and LinkRunning read it as the end of
    // the thread's work.
    link.ended = true;
}

// ---- the requester's side ----

// An exchange on a quiet line is over within a few context switches: yield
// for a moment before sleeping on the pipe, so the answer is taken without
// another wake-up. True when a message came meanwhile.
bool awaitBriefly(const CPipeQueue& queue) {
    const auto until = Clock::now() + kBriefWait;
    while (Clock::now() < until) {
        if (queue.WaitReadable(0)) return true;
        std::this_thread::yield();
    }
    return false;
}

// A reply queue of the link's for one request. A requester leaves only
// with its answer or once the comm thread has ended, so a queue given back
// holds nothing stale.
class ReplyQueue {
public:
    explicit ReplyQueue(Link& link) : link_(link) {
        std::lock_guard lock(link_.sparesGuard);
        // Reuses a spare if there is one. The list therefore grows only to the number of requests
        // that were under way at once.
        if (!link_.spareReplies.empty()) {
            queue_ = std::move(link_.spareReplies.back());
            link_.spareReplies.pop_back();
        }
    }
    ~ReplyQueue() {
        if (!queue_) return;
        std::lock_guard lock(link_.sparesGuard);
        link_.spareReplies.push_back(std::move(queue_));
    }
    ReplyQueue(const ReplyQueue&) = delete;
    ReplyQueue& operator=(const ReplyQueue&) = delete;

    // Null when no queue could be made.
    CPipeQueue* get() {
        if (!queue_) {
            try {
                queue_ = std::make_unique<CPipeQueue>(1);
            } catch (...) {
                return nullptr;
            }
        }
        return queue_->IsValid() ? queue_.get() : nullptr;
    }

private:
    Link& link_;
    std::unique_ptr<CPipeQueue> queue_;
};

// Blocks for async requests too; the flag only chooses the queue. Because it waits, callers may
// pass the address of a local, as LinkWriteRegister does with its value.
int32_t request(bool async, LinkRequest r) {
    const std::shared_ptr<Link> link = currentLink();
    if (!link || link->ended) return TV_ERR_INTERNAL;
    // Declared after link, so it is destroyed first and can still return its queue to a living
    // Link.
    ReplyQueue replies(*link);
    CPipeQueue* reply = replies.get();
    if (!reply || !(async ? link->async : link->sync).Post(&r, sizeof r, reply)) return TV_ERR_INTERNAL;
    int32_t result = TV_ERR_INTERNAL;
    uint16_t length = 0;
    for (;;) {
        if (reply->Receive(false, &result, sizeof result, &length, nullptr)) return result;
        // The comm thread answers whatever it took before it ends: one more look.
        if (link->ended)
            return reply->Receive(false, &result, sizeof result, &length, nullptr) ? result : TV_ERR_INTERNAL;
        // The sleep is limited to 10 ms so that the loop looks at ended again even if no answer
        // will come.
        if (!awaitBriefly(*reply)) reply->WaitReadable(kCycleWaitMs);
    }
}

int32_t exchangeRequest(bool async, int kind, int16_t axis, uint16_t address, int32_t count, void* data) {
    return request(async, LinkRequest{kExchange, static_cast<int16_t>(kind), axis, address, count, data});
}

// The callers hold life, so a link is stopped by one thread at a time. The join waits until the
// requests still queued are done and the port is closed.
void stop(const std::shared_ptr<Link>& link) {
    const char message = 0;
    link->control.Post(&message, 1, nullptr);
    if (link->thread.joinable()) link->thread.join();
    link->ended = true;
}

}  // namespace

// Read afresh for each reply, so a change applies from the next reply awaited, on a running link
// too.
void SetReplyTimeout(int ms) {
    replyTimeoutMs = ms;
}

int32_t LinkReadRegister(int16_t axis, uint16_t address, int32_t* value) {
    return exchangeRequest(false, kReadOne, axis, address, 1, value);
}

int32_t LinkReadRegisterAsync(int16_t axis, uint16_t address, int32_t* value) {
    return exchangeRequest(true, kReadOne, axis, address, 1, value);
}

int32_t LinkWriteRegister(int16_t axis, uint16_t address, int32_t value) {
    return exchangeRequest(false, kWriteOne, axis, address, 1, &value);
}

int32_t LinkReadRegisters(int16_t axis, uint16_t address, int32_t count, int32_t values[]) {
    return exchangeRequest(false, kReadBlock, axis, address, count, values);
}

int32_t LinkWriteRegisters(int16_t axis, uint16_t address, int32_t count, const int32_t values[]) {
    // The cast only fits the shared request type; a block write reads the values and does not
    // change them.
    return exchangeRequest(false, kWriteBlock, axis, address, count, const_cast<int32_t*>(values));
}

int32_t LinkOpenPort(int16_t comIndex, uint32_t baud) {
    std::lock_guard life(state().life);
    if (!currentLink()) {
        auto link = std::make_shared<Link>();
        if (!link->sync.IsValid() || !link->async.IsValid() || !link->control.IsValid())
            return TV_ERR_INTERNAL;
        try {
            link->thread = std::thread(commThread, std::ref(*link));
        } catch (...) {
            return TV_ERR_INTERNAL;
        }
        // Published before the open request, because request finds the link through currentLink.
        publish(link);
    }
    const int32_t code = request(false, LinkRequest{kOpenPort, 0, comIndex, 0, 1, &baud});
    if (code == TV_OK) return TV_OK;
    // A failed open takes the link down, even one that was already running; its thread closes a
    // port still open as it ends.
    stop(currentLink());
    publish(nullptr);
    return code;
}

int32_t LinkClosePort() {
    std::lock_guard life(state().life);
    const int32_t code = request(false, LinkRequest{kClosePort, 0, 0, 0, 1, nullptr});
    // If the port would not close, the link stays published and running, so the close can be tried
    // again.
    if (code != TV_OK) return code;
    stop(currentLink());
    publish(nullptr);
    return TV_OK;
}

bool LinkRunning() {
    const auto link = currentLink();
    return link && !link->ended;
}

// Sends no close request: the comm thread closes an open port itself on its way out. Calling it
// without a link does nothing.
void LinkShutdown() {
    std::lock_guard life(state().life);
    if (const auto link = currentLink()) stop(link);
    publish(nullptr);
}

}  // namespace tvz
