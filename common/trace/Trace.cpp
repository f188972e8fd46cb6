#include "common/trace/Trace.h"

#include <cstdarg>

#include "common/result/ResultNames.h"
#include "common/trace/TraceWriter.h"

namespace rly {
namespace {

CTraceWriter& writer() {
    return CTraceWriter::Process();
}

}  // namespace

#define RLY_TRACE_FORWARD(category)                    \
    va_list args;                                      \
    va_start(args, format);                            \
    writer().WriteTraceLine((category), format, args); \
    va_end(args)

void MapTraceOutput() {
    writer().MapTraceOutput();
}

void UnmapTraceOutput() {
    writer().UnmapTraceOutput();
}

bool IsTraceCategoryEnabled(const char* category) {
    return writer().IsTraceCategoryEnabled(category);
}

std::string BuildTracePrefix() {
    return writer().BuildTracePrefix();
}

void TraceLine(const char* category, const char* format, ...) {
    RLY_TRACE_FORWARD(category);
}

void TraceSystem(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceSystem);
}

void TraceReply(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceReply);
}

void TraceReplyData(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceReplyData);
}

void TraceDatabase(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceDatabase);
}

void TraceParameter(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceParameter);
}

void TraceError(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceError);
}

void TraceFunction(const char* format, ...) {
    TraceLine(kTraceFunction, "\n");
    RLY_TRACE_FORWARD(kTraceFunction);
}

void TraceResult(RLYRESULT result) {
    TraceLine(kTraceFunction, "%s", FormatResultLine(result).c_str());
    TraceLine(kTraceFunction, "\n");
}

void TraceSecretParameter(const char* name, const char* value) {
    TraceParameter("   %s = %s\n", name, value ? "{****}" : "NULL");
}

void TraceHexDump(const char* category, const void* data, std::size_t count, int request) {
    writer().TraceHexDump(category, data, count, request);
}

}  // namespace rly
