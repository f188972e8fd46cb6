#pragma once

// A viewer's side of the trace channel for the tests: it creates the channel
// as tracemon does, holds the liveness mutex through a reader thread, and
// drains on demand.

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

#include "common/trace/TraceChannel.h"
#include "common/trace/TraceReader.h"
#include "common/trace/TraceWriter.h"

namespace rly::testing {

class TestViewer {
public:
    explicit TestViewer(std::string_view letters = "FPE", bool on = true);

    std::vector<std::string> Drain();
    void SetLetters(std::string_view letters);
    // Sets the header as a test needs it (under the mutex).
    void SetCounters(int pending, int writeIndex, int readIndex);
    TraceOutput& Output() { return *channel.Output(); }

    CTraceChannel channel;
    CTraceReader reader;
};

void WriteLine(CTraceWriter& writer, const char* category, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace rly::testing
