/*
 * Implements a ring of text lines in shared memory, filled by writers and emptied by a viewer.
 * StoreLine() adds at the write index and sets the event; draining advances the read index and
 * clears the count. Both depend on a Lock, which repairs the header as it takes the mutex. A
 * separate mutex, held as long as the viewer lives, tells writers whether anyone will read.
 */
#include "common/trace/TraceChannel.h"

#include <algorithm>
#include <cstring>

#include "platform/ipc/Error.h"

namespace rly {
namespace {

using platform::ipc::WaitResult;

bool inSlots(int32_t index) {
    return index >= 0 && index < kTraceSlotCount;
}

}  // namespace

std::error_code CTraceChannel::OpenSync() {
    if (std::error_code ec = m_mutex.create(kTraceMutexName)) return ec;
    // With auto-reset, several sets before a wait merge into one wake-up, so a reader has to take
    // all pending lines each time.
    if (std::error_code ec = m_event.create(kTraceEventName, platform::ipc::Event::Reset::Auto, false))
        return ec;
    return m_viewer.create(kTraceViewerName);
}

std::error_code CTraceChannel::CreateMemory() {
    return m_memory.create(kTraceMemoryName, sizeof(TraceOutput));
}

std::error_code CTraceChannel::OpenMemory() {
    // Opened first, so that without a viewer's memory the function returns before OpenSync() can
    // create anything.
    if (std::error_code ec = m_memory.open(kTraceMemoryName, platform::ipc::SharedMemory::Access::ReadWrite))
        return ec;
    std::error_code ec = m_event.isOpen() ? std::error_code() : OpenSync();
    if (!ec && (m_memory.size() != sizeof(TraceOutput) || !IsViewerAlive()))
        ec = platform::ipc::Error::NotFound;
    // Keeps IsMapped() false after a failure; the mutexes and event stay open for a later try.
    if (ec) m_memory.close();
    return ec;
}

void CTraceChannel::CloseMemory() {
    m_memory.close();
}

void CTraceChannel::Close() {
    m_memory.close();
    m_event.close();
    m_mutex.close();
    m_viewer.close();
}

bool CTraceChannel::IsViewerAlive() {
    const WaitResult result = m_viewer.tryLock();
    // A time-out means somebody holds the mutex. If the try succeeds instead, the viewer is gone
    // and the mutex is given back at once.
    if (result == WaitResult::Timeout) return true;
    if (owned(result)) m_viewer.unlock();
    return false;
}

CTraceChannel::Lock::Lock(CTraceChannel& channel, std::optional<std::chrono::milliseconds> timeout)
    : m_channel(channel) {
    // Can end without the mutex when a time-out is given; check Owns() before touching the ring.
    Relock(timeout);
}

CTraceChannel::Lock::~Lock() {
    Unlock();
}

void CTraceChannel::Lock::Unlock() {
    if (m_bOwns) m_channel.m_mutex.unlock();
    m_bOwns = false;
}

bool CTraceChannel::Lock::Relock(std::optional<std::chrono::milliseconds> timeout) {
    if (m_bOwns) return true;
    m_bOwns = owned(m_channel.m_mutex.lock(timeout));
    // Checked on every taking, not only after a holder died: a damaged
    // header must not lead anyone outside the ring.
    if (m_bOwns && m_channel.IsMapped()) m_channel.Repair();
    return m_bOwns;
}

// With pending 3, read 5 and write 7 in a larger ring, write becomes 8. If pending is out of range
// but both indexes fit, it is recomputed from their distance; equal indexes then count as empty. A
// bad read index resets the ring.
void CTraceChannel::Repair() {
    TraceOutput& out = *Output();
    const int32_t pending = out.pending;
    const int32_t write = out.writeIndex;
    const int32_t read = out.readIndex;
    const bool pendingValid = pending >= 0 && pending <= kTraceSlotCount;
    if (pendingValid && inSlots(read)) {
        // A writer that died between moving the write index and counting its
        // line leaves them apart; the reader's view wins.
        const int32_t expected = (read + pending) % kTraceSlotCount;
        if (write != expected) out.writeIndex = expected;
    } else if (inSlots(write) && inSlots(read)) {
        out.pending = (write - read + kTraceSlotCount) % kTraceSlotCount;
    } else {
        ResetRing();
    }
}

int CTraceChannel::CheckedIndex(int32_t index) {
    return inSlots(index) ? index : 0;
}

// The view points into shared memory and holds only under the lock; strnlen bounds it even if the
// terminator is missing.
std::string_view CTraceChannel::SlotText(int slot) const {
    const char* text = Output()->lines[slot];
    return {text, strnlen(text, kTraceMaxLine)};
}

int CTraceChannel::PendingCount() const {
    return std::clamp<int32_t>(Output()->pending, 0, kTraceSlotCount);
}

// A full ring is left untouched, and a longer line is cut to kTraceMaxLine bytes. The count is
// raised last: a writer dying earlier leaves its line uncounted, and the next Lock moves the write
// index back.
CTraceChannel::Store CTraceChannel::StoreLine(std::string_view line) {
    TraceOutput& out = *Output();
    const int pending = PendingCount();
    if (pending >= kTraceSlotCount) return Store::Full;
    const int write = CheckedIndex(out.writeIndex);
    const std::size_t length = std::min<std::size_t>(line.size(), kTraceMaxLine);
    std::memcpy(out.lines[write], line.data(), length);
    out.lines[write][length] = '\0';
    out.writeIndex = (write + 1) % kTraceSlotCount;
    out.pending = pending + 1;
    m_event.set();
    return Store::Stored;
}

std::string CTraceChannel::Letters() const {
    const char* letters = Output()->letters;
    return {letters, strnlen(letters, kTraceLettersSize)};
}

void CTraceChannel::SetLetters(std::string_view letters) {
    TraceOutput& out = *Output();
    // Clears the old letters first, so a shorter set leaves no remainder and the last byte stays
    // NUL.
    std::memset(out.letters, 0, sizeof out.letters);
    std::memcpy(out.letters, letters.data(), std::min<std::size_t>(letters.size(), kTraceLettersSize - 1));
}

void CTraceChannel::ResetRing() {
    TraceOutput& out = *Output();
    out.pending = 0;
    out.writeIndex = 0;
    out.readIndex = 0;
}

bool CTraceChannel::IsOn() const {
    // Relaxed order is enough for a lone flag; it does not order access to the ring, which the
    // mutex guards.
    return Output()->atomicSwitch().load(std::memory_order_relaxed) != 0;
}

void CTraceChannel::SetOn(bool on) {
    Output()->atomicSwitch().store(on ? 1 : 0, std::memory_order_relaxed);
}

}  // namespace rly
