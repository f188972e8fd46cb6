/*
 * Hands heap blocks from posting threads to receiving ones by sending each header's address
 * through a pipe. Post raises the count and then writes; Receive lowers it and then reads, each
 * pair within one hold of the mutex, which keeps count_ in step with the pipe. Whoever reads an
 * address out owns the block: Receive frees it after copying, the destructor frees what is left.
 */
#include "servolib/PipeQueue.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tvz {

struct CPipeQueue::Header {
    CPipeQueue* replyQueue;
    uint16_t length;
    void* data;
};

namespace {

// Room per message in the pipe's buffer: an address needs far less.
constexpr int kPipeBytesPerMessage = 36;

}  // namespace

CPipeQueue::CPipeQueue(uint16_t capacity) : capacity_(capacity) {
    int fds[2];
    // On failure both descriptors stay -1, which is what IsValid tests.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    readFd_ = fds[0];
    writeFd_ = fds[1];
    const int wanted = capacity * kPipeBytesPerMessage;
    // Only grows the pipe: a capacity of 100 wants 3600 bytes, and a buffer already that large is
    // kept.
    if (::fcntl(writeFd_, F_GETPIPE_SZ) < wanted) ::fcntl(writeFd_, F_SETPIPE_SZ, wanted);
}

CPipeQueue::~CPipeQueue() {
    Header* header = nullptr;
    // The count is tested first because the pipe blocks: a read with nothing queued would not
    // return. No lock is taken, so no other thread may still use the queue.
    while (AdjustCount(false) && takeHeader(&header)) {
        std::free(header->data);
        delete header;
    }
    if (readFd_ >= 0) ::close(readFd_);
    if (writeFd_ >= 0) ::close(writeFd_);
}

bool CPipeQueue::AdjustCount(bool up) {
    if (up) {
        if (count_ >= capacity_) return false;
        ++count_;
        return true;
    }
    if (count_ == 0) return false;
    --count_;
    return true;
}

bool CPipeQueue::Post(const void* data, uint16_t length, CPipeQueue* replyQueue) {
    if (!IsValid()) return false;
    std::lock_guard lock(mutex_);
    if (!AdjustCount(true)) return false;
    // At least one byte is asked for, so that null means no memory even for an empty message.
    auto* header = new (std::nothrow) Header{replyQueue, length, std::calloc(length ? length : 1, 1)};
    if (!header || !header->data) {
        if (header) delete header;
        AdjustCount(false);
        return false;
    }
    if (length) std::memcpy(header->data, data, length);
    if (::write(writeFd_, &header, sizeof header) != static_cast<ssize_t>(sizeof header)) {
        std::free(header->data);
        delete header;
        AdjustCount(false);
        return false;
    }
    return true;
}

bool CPipeQueue::takeHeader(Header** header) {
    ssize_t got;
    do {
        got = ::read(readFd_, header, sizeof *header);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof *header);
}

bool CPipeQueue::Receive(bool wait, void* buffer, uint16_t maximum, uint16_t* length,
                         CPipeQueue** replyQueue) {
    if (replyQueue) *replyQueue = nullptr;
    if (length) *length = 0;
    if (!IsValid()) return false;
    Header* header = nullptr;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (AdjustCount(false) && !takeHeader(&header)) header = nullptr;
        }
        if (header || !wait) break;
        // Sleeps without the lock, or no Post could get in. Another receiver may take the message
        // first, so the loop tests again.
        WaitReadable(-1);
    }
    if (!header) return false;
    if (replyQueue) *replyQueue = header->replyQueue;
    // With maximum 4, a 10-byte message copies 4 bytes, reports 10 and returns false.
    const bool whole = maximum == 0 || header->length <= maximum;
    std::memcpy(buffer, header->data, whole ? header->length : maximum);
    if (length) *length = header->length;
    std::free(header->data);
    delete header;
    return whole;
}

bool CPipeQueue::WaitReadable(int timeoutMs) const {
    pollfd fd{readFd_, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&fd, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace tvz
