#pragma once

// The arithmetic and the codes of the trace charts, as pure functions: the
// colours and I/O signal names of the setting grids, the unit texts and
// factors, the set-up's register values, the scale reply, and the parsing of
// the captured blocks into samples in time order.

#include <QString>
#include <optional>
#include <vector>

#include "framework/grid/GridColor.h"
#include "studio/charts/TraceSample.h"

namespace trace {

// --- The setting grids -------------------------------------------------------------------

// The names of the trigger grid's rows 1 to 7 and of the Show grid's rows 0
// to 4, untranslated: the grids show them translated, and a chart file keys
// its lines by them, so that it reads back whatever language wrote it.
inline constexpr const char* kTriggerRowNames[] = {"Source",
                                                   "Slope",
                                                   "Level",
                                                   "Pre-trigger [%]",
                                                   "Sampling Time [\u00b5s]",
                                                   "1-I/0 Data Selection",
                                                   "2-I/0 Data Selection"};
inline constexpr const char* kShowRowNames[] = {"Y1", "Y2", "I/O 1", "I/O 2", "Caption"};

// The colour of a colour name of the graph grid, in any case; white for a
// name it does not know.
OLE_COLOR ColorFromName(const QString& name);

// The name of the signal `code` in an I/O choice list ("#00A0;Name|#00A1;..."):
// the text after its ";" up to the next "|" or the end of the list; empty
// when the code is not in the list.
QString IoSignalName(const QString& list, const QString& code);

// The milliseconds between samples of a sampling code (periods of 125 us).
double SampleMilliseconds(double samplingCode);

// The sampling code of a time scale in microseconds per division: ten
// divisions span 1000 samples, never faster than one every 250 us (code 2).
int SamplingCodeOfScale(long long microseconds);

// --- Units ---------------------------------------------------------------------------------

// The unit type of a channel: the value of its variable code's last two
// hexadecimal digits.
int UnitType(const QString& variableCode);
QString UnitText(int type);
double UnitFactor(int type);

// --- The set-up ----------------------------------------------------------------------------

// The I/O signal selection written to 5000 (suffix "05") or 5001 ("06").
QString IoSelectionWord(const QString& ioCode, const char* suffix);
// The data of the scale request: the channels' and the I/O signals' codes
// and the sampling code.
QString ScaleRequestData(const QString& ch1Code, const QString& ch2Code, const QString& io1Code,
                         const QString& io2Code, const QString& samplingCode);
// The trigger level as written to 5005: rounded, in 16 bits (-100 gives
// FF9C); none outside -32768 to 65535.
std::optional<QString> TriggerLevelWord(double level);

// The four unit factors of the scale reply (an N reply "N?6??5D" with eight
// 8-digit numbers A1 B1 C1 D1 A2 B2 C2 D2).
struct UnitFactors {
    double drive1 = 1;
    double drive2 = 1;
    double user1 = 1;
    double user2 = 1;
};
// True for the scale reply's op and code.
bool IsScaleReply(const QString& reply);
// None when a number is missing or an A or C number is 0 (the factors would
// be infinite). A negative C counts as 1 with D doubled.
std::optional<UnitFactors> ParseScaleReply(const QString& reply);

// --- The read-out --------------------------------------------------------------------------

// A trace word: bit 15 the I/O signal, bits 0-14 the value in 15-bit two's
// complement.
struct TraceWord {
    double value = 0;
    bool io = false;
};
TraceWord DecodeTraceWord(const QString& hex4);

// The two channels' block replies parsed into samples in the drive's buffer
// order, with the I/O step heights of the graph grid; times are set by
// RingOrder. None when either block is shorter than its header, the blocks
// hold different numbers of words, or they hold none.
struct ParsedBlocks {
    std::vector<TraceSample> samples;
    bool io1Cleared = false;  // some sample's I/O 1 signal was off
    bool io2Cleared = false;
};
std::optional<ParsedBlocks> ParseTraceBlocks(const QString& reply1, const QString& reply2, int io1Scale,
                                             int io2Scale);

// The samples in time order, from the oldest of the ring on, the trigger
// `preTrigger` samples after the start (a start outside the samples is
// taken modulo their count), with their times from the sampling code.
std::vector<TraceSample> RingOrder(const std::vector<TraceSample>& raw, int triggerIndex, int preTrigger,
                                   double samplingCode);

// The smallest and largest time and channel values of a trace.
struct TraceExtremes {
    double timeMin = 2147483647.0, timeMax = -2147483648.0;
    double ch1Min = 2147483647.0, ch1Max = -2147483648.0;
    double ch2Min = 2147483647.0, ch2Max = -2147483648.0;
    void Add(const TraceSample& sample);
};

}  // namespace trace
