#pragma once

// The trace channel as every process sees it: the named objects and the
// layout of the shared memory. The viewer creates the memory; writers only
// open it. Offsets, never pointers, so that every process reads it alike.
//
// Every field but the switch is read and written under the trace mutex only.
// The switch is one byte that the viewer flips at any time and writers read
// without the mutex, through atomicSwitch().

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace rly {

inline constexpr const char* kTraceMemoryName = "_RLY_TraceOutput";
inline constexpr const char* kTraceMutexName = "_RLY_TraceMutex";
inline constexpr const char* kTraceEventName = "_RLY_TraceEvent";
// Held by the viewer's reader thread while it runs: a writer that can take
// it knows that nobody drains the ring any more.
inline constexpr const char* kTraceViewerName = "_RLY_TraceViewer";

inline constexpr int kTraceSlotCount = 1000;
inline constexpr int kTraceSlotSize = 513;
inline constexpr int kTraceMaxLine = kTraceSlotSize - 1;
inline constexpr int kTraceLettersSize = 32;
// Writers wait for the viewer above this many pending lines, which keeps
// room in the ring for the lines of writers that are already past the test.
inline constexpr int kTraceWaitThreshold = 900;

struct TraceOutput {
    uint8_t on;                       // 0: every writer returns at once
    char letters[kTraceLettersSize];  // enabled category letters, NUL-terminated
    uint8_t reserved[3];
    int32_t pending;     // lines stored and not read yet, 0..1000
    int32_t writeIndex;  // slot of the next line, 0..999
    int32_t readIndex;   // slot of the oldest unread line, 0..999
    char lines[kTraceSlotCount][kTraceSlotSize];

    std::atomic_ref<uint8_t> atomicSwitch() { return std::atomic_ref<uint8_t>(on); }
};

static_assert(std::endian::native == std::endian::little, "the channel's integers are little-endian");
static_assert(offsetof(TraceOutput, letters) == 1);
static_assert(offsetof(TraceOutput, pending) == 36);
static_assert(offsetof(TraceOutput, writeIndex) == 40);
static_assert(offsetof(TraceOutput, readIndex) == 44);
static_assert(offsetof(TraceOutput, lines) == 48);
static_assert(sizeof(TraceOutput) == 513048);

}  // namespace rly
