#pragma once

// A bounded, thread-safe message queue: each message is copied into a block
// of its own and the address of its header travels through an anonymous
// pipe, which keeps the messages in order. A count under a mutex bounds the
// queue, so the pipe is never written beyond what its buffer holds and never
// read when empty.
//
// A waiting receive sleeps on the pipe itself, so a posted message wakes it
// at once.

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace tvz {

class CPipeQueue {
public:
    explicit CPipeQueue(uint16_t capacity);
    CPipeQueue(const CPipeQueue&) = delete;
    CPipeQueue& operator=(const CPipeQueue&) = delete;
    // Frees every message still queued.
    ~CPipeQueue();

    // False when the pipe could not be made (every post then fails).
    bool IsValid() const { return readFd_ >= 0; }

    // Copies `length` bytes. FALSE when the queue is full or memory or the
    // pipe fails.
    bool Post(const void* data, uint16_t length, CPipeQueue* replyQueue);
    // Takes the oldest message. Without `wait`, FALSE at once when empty;
    // with it, until a message comes. A message longer than `maximum` (0:
    // any length) gives its first `maximum` bytes, its length in `length`
    // and FALSE; it is taken all the same.
    bool Receive(bool wait, void* buffer, uint16_t maximum, uint16_t* length, CPipeQueue** replyQueue);
    // Up: count + 1 unless full; down: count - 1 unless empty.
    bool AdjustCount(bool up);

    // Waits up to `timeoutMs` (negative: no limit) until a message may be
    // there; true when the pipe became readable.
    bool WaitReadable(int timeoutMs) const;
    int ReadFd() const { return readFd_; }

private:
    struct Header;
    bool takeHeader(Header** header);

    int readFd_ = -1;
    int writeFd_ = -1;
    const uint16_t capacity_;
    std::mutex mutex_;  // guards count_ and the pipe
    uint16_t count_ = 0;
};

}  // namespace tvz
