#pragma once

// The trace calls of the library code, on the process's trace writer
// (CTraceWriter::Process()). Each records its line only when its category is
// enabled; formats are printf-style and carry their own line break.

#include <cstddef>
#include <string>

#include "rlyresult.h"

#define RLY_TRACE_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace rly {

// Categories of the writers' lines. A lifecycle category ends in "o" and a
// data category in "d", so the viewer's O and D letters switch whole groups.
inline constexpr const char* kTraceAlways = "";
inline constexpr const char* kTraceSystem = "so";
inline constexpr const char* kTraceMessage = "mo";
inline constexpr const char* kTracePoint = "ao";
inline constexpr const char* kTracePLC = "xo";
inline constexpr const char* kTraceScript = "ro";
inline constexpr const char* kTraceWindow = "wo";
inline constexpr const char* kTraceProtocol = "lo";
inline constexpr const char* kTraceApplication = "to";
inline constexpr const char* kTraceReply = "yo";
inline constexpr const char* kTraceReplyData = "yd";
inline constexpr const char* kTraceConnection = "co";
inline constexpr const char* kTraceTransmit = "zo";
inline constexpr const char* kTraceDatabase = "uo";
inline constexpr const char* kTraceParameter = "p";
inline constexpr const char* kTraceKey = "k";
inline constexpr const char* kTraceError = "e";
inline constexpr const char* kTraceFunction = "f";
inline constexpr const char* kTraceV2 = "go";
inline constexpr const char* kTraceV2Device = "ho";
inline constexpr const char* kTraceV2Protocol = "jo";
inline constexpr const char* kTraceV2Network = "$";
inline constexpr const char* kTraceV2Port = "qo";
inline constexpr const char* kDumpScript = "rd";
inline constexpr const char* kDumpPLC = "xd";
inline constexpr const char* kDumpTransmit = "zd";
inline constexpr const char* kDumpConnection = "cd";
inline constexpr const char* kDumpPort = "qd";

void MapTraceOutput();
void UnmapTraceOutput();
bool IsTraceCategoryEnabled(const char* category);
std::string BuildTracePrefix();

void TraceLine(const char* category, const char* format, ...) RLY_TRACE_PRINTF(2, 3);

// The category writers: each records its line in its own category.
void TraceAlways(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceSystem(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceMessage(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TracePoint(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TracePLC(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceScript(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceWindow(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceProtocol(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceApplication(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceReply(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceReplyData(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceConnection(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceTransmit(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceDatabase(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceParameter(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceKey(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceError(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceV2(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceV2Device(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceV2Protocol(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceV2Network(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
void TraceV2Port(const char* format, ...) RLY_TRACE_PRINTF(1, 2);

// An empty line, then the caller's line (an export's name and "\n").
void TraceFunction(const char* format, ...) RLY_TRACE_PRINTF(1, 2);
// The result line (see FormatResultLine), then an empty line.
void TraceResult(RLYRESULT result);
// The argument line of a secret ("   name = {****}", or "NULL"): what it
// holds never reaches the channel, not even its length.
void TraceSecretParameter(const char* name, const char* value);

void TraceHexDump(const char* category, const void* data, std::size_t count, int request);
// Hex dumps in their categories.
void DumpScriptData(const void* data, std::size_t count, int request);
void DumpPLCData(const void* data, std::size_t count, int request);
void DumpTransmitData(const void* data, std::size_t count, int request);
void DumpConnectionData(const void* data, std::size_t count, int request);
void DumpPortData(const void* data, std::size_t count, int request);

}  // namespace rly
