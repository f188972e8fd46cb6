#pragma once

// The writing side of the trace channel. A process has one writer
// (Process()), which maps the channel once, when the library that traces is
// loaded; a process that found no channel then traces nothing until it is
// started again.
//
// A line is recorded when the channel's switch is on and every letter of its
// category, without regard to case, is among the enabled letters. Lines are
// stored whole (at most kTraceMaxLine characters, longer ones are dropped).
//
// A writer never blocks its caller for long: when the channel's mutex or
// room in the ring does not come within maxWait, the line is dropped, and
// while the ring stays full after such a drop further lines are dropped at
// once. A writer that finds the ring full and the viewer gone (nobody holds
// the viewer's liveness mutex) stops writing for good, and so does one that
// finds the viewer gone when it opens the channel.
//
// Thread-safe: one writer lock serialises whole trace calls of the process;
// it is taken before the channel's mutex, never the other way round.

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/trace/TraceChannel.h"
#include "platform/process/Forked.h"

namespace rly {

class CTraceWriter {
public:
    static constexpr std::chrono::milliseconds kDefaultMaxWait{200};
    static constexpr std::size_t kFormatBufferSize = 32000;

    explicit CTraceWriter(std::chrono::milliseconds maxWait = kDefaultMaxWait);
    ~CTraceWriter();
    CTraceWriter(const CTraceWriter&) = delete;
    CTraceWriter& operator=(const CTraceWriter&) = delete;

    // The writer of this process.
    static CTraceWriter& Process();

    // Opens the channel when a viewer has made it; otherwise the writer stays
    // silent. Meant to be called once, at load.
    void MapTraceOutput();
    void UnmapTraceOutput();
    bool IsMapped() const { return m_bMapped.load(std::memory_order_acquire); }
    // Whether a viewer takes lines now; cheap, so that a caller can skip
    // putting together a line that nobody would read.
    bool IsActive() const;

    bool IsTraceCategoryEnabled(std::string_view category);
    std::string BuildTracePrefix();

    // Formats printf-style (cut at kFormatBufferSize - 1 characters) and
    // stores prefix + ("ERROR: " for category "e") + text. The format
    // carries the line break.
    void WriteTraceLine(const char* category, const char* format, va_list args);
    void AppendTraceLine(std::string_view line);
    // A header line ("REQUEST" when the low byte of `request` is set, else
    // "RESPONSE") and rows of 16 bytes in hexadecimal and as characters.
    void TraceHexDump(const char* category, const void* data, std::size_t count, int request);

private:
    std::optional<std::string> CopyLetters();
    std::string Prefix(std::string_view letters) const;
    void Store(std::string_view line);
    bool WaitForRoom(CTraceChannel::Lock& lock);

    const std::chrono::milliseconds m_maxWait;
    std::string m_strProgram;  // lower-case program name without extension
    // Guards everything below and the channel's use; a forked child traces
    // on, whatever its parent's threads were tracing at the fork.
    platform::process::ForkSafeMutex m_writerLock;
    CTraceChannel m_channel;
    std::atomic<bool> m_bMapped{false};
    bool m_bStalled = false;  // a line was dropped for want of room
    std::unique_ptr<char[]> m_pFormat;
};

// Whether `letters` enable a line of `category`.
bool TraceLettersEnable(std::string_view letters, std::string_view category);

}  // namespace rly
