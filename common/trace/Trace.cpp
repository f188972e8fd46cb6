/*
 * Gives library code plain functions for tracing and passes each call to the one writer of the
 * process. The category functions differ only in the constant they hand on; the variadic ones
 * share a macro that packs their arguments into a va_list. Hex dumps take the same route through
 * TraceHexDump(). Whether a line is recorded is decided in the writer, so callers need no check of
 * their own unless preparing the arguments is costly.
 */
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

// A macro because va_start has to run in the variadic function itself. It relies on the last named
// parameter being called `format`, and declares `args` in the enclosing scope, so a function body
// can use it once. The last statement has no semicolon; the caller supplies it.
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

void TraceAlways(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceAlways);
}

void TraceSystem(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceSystem);
}

void TraceMessage(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceMessage);
}

void TracePoint(const char* format, ...) {
    RLY_TRACE_FORWARD(kTracePoint);
}

void TracePLC(const char* format, ...) {
    RLY_TRACE_FORWARD(kTracePLC);
}

void TraceScript(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceScript);
}

void TraceWindow(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceWindow);
}

void TraceProtocol(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceProtocol);
}

void TraceApplication(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceApplication);
}

void TraceReply(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceReply);
}

// A data category ("yd") although it takes formatted text like its neighbours; TraceReply() has
// the same first letter with the "o" ending.
void TraceReplyData(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceReplyData);
}

void TraceConnection(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceConnection);
}

void TraceTransmit(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceTransmit);
}

void TraceDatabase(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceDatabase);
}

void TraceParameter(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceParameter);
}

void TraceKey(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceKey);
}

void TraceError(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceError);
}

void TraceV2(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceV2);
}

void TraceV2Device(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceV2Device);
}

void TraceV2Protocol(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceV2Protocol);
}

void TraceV2Network(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceV2Network);
}

void TraceV2Port(const char* format, ...) {
    RLY_TRACE_FORWARD(kTraceV2Port);
}

void TraceFunction(const char* format, ...) {
    // A separate write, made before the macro because that one consumes the caller's arguments.
    TraceLine(kTraceFunction, "\n");
    RLY_TRACE_FORWARD(kTraceFunction);
}

void TraceResult(RLYRESULT result) {
    // Every export ends here: the line is not put together for nobody.
    if (!writer().IsActive()) return;
    // The text goes through "%s" so that a percent sign in it is not read as a format. The
    // temporary string lives until the call returns, which keeps c_str() valid.
    TraceLine(kTraceFunction, "%s", FormatResultLine(result).c_str());
    TraceLine(kTraceFunction, "\n");
}

void TraceSecretParameter(const char* name, const char* value) {
    // The value is only tested for null and never passed on. An empty string therefore gives
    // {****} as well, and only a null pointer gives NULL.
    TraceParameter("   %s = %s\n", name, value ? "{****}" : "NULL");
}

void TraceHexDump(const char* category, const void* data, std::size_t count, int request) {
    writer().TraceHexDump(category, data, count, request);
}

// The dump functions fix a category ending in "d": "rd" here, beside "ro" for the script lines of
// TraceScript().
void DumpScriptData(const void* data, std::size_t count, int request) {
    TraceHexDump(kDumpScript, data, count, request);
}

void DumpPLCData(const void* data, std::size_t count, int request) {
    TraceHexDump(kDumpPLC, data, count, request);
}

void DumpTransmitData(const void* data, std::size_t count, int request) {
    TraceHexDump(kDumpTransmit, data, count, request);
}

void DumpConnectionData(const void* data, std::size_t count, int request) {
    TraceHexDump(kDumpConnection, data, count, request);
}

void DumpPortData(const void* data, std::size_t count, int request) {
    TraceHexDump(kDumpPort, data, count, request);
}

}  // namespace rly
