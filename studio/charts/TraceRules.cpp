/*
 * Turns the chart settings into the words and request data of a trace set-up, and the drive's
 * replies into unit factors, samples and extremes. On the way back, ParseTraceBlocks pairs the
 * words of the two channels into samples in buffer order, and RingOrder then sorts them by time
 * and gives them their times. Nothing is kept between calls, so the order of the set-up is the
 * caller's affair. A level or reply that cannot be used comes back as an empty optional, and the
 * caller words the message.
 */
#include "studio/charts/TraceRules.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "studio/support/Conversions.h"

namespace trace {

namespace {

// The block-read reply's header before its words: the W reply's fields and
// their checksum.
constexpr int kBlockHeader = 13;
constexpr int kWordDigits = 4;
constexpr int kScaleNumbers = 8;
constexpr int kScaleDigits = 8;
constexpr int kScaleDataAt = 7;  // the numbers follow "N?6??5D"

// The trigger levels a 16-bit register takes, signed or not.
constexpr double kMinimumLevel = -32768;
constexpr double kMaximumLevel = 65535;

// The words of a block reply: its text after the header, four digits each;
// a tail of fewer than four characters (the line's end) is no word.
QStringList BlockWords(const QString& reply) {
    QStringList words;
    // Past the end of the text mid gives an empty string, so a reply no longer than the header
    // yields no words and ParseTraceBlocks refuses it.
    const QString data = reply.mid(kBlockHeader);
    for (qsizetype at = 0; at + kWordDigits <= data.size(); at += kWordDigits)
        words.append(data.mid(at, kWordDigits));
    return words;
}

}  // namespace

OLE_COLOR ColorFromName(const QString& name) {
    struct Named {
        const char* name;
        OLE_COLOR color;  // 0x00BBGGRR
    };
    static const Named kColors[] = {
        {"BLACK", 0x000000},  {"RED", 0x0000FF},    {"GREEN", 0x00FF00}, {"BLUE", 0xFF0000},
        {"YELLOW", 0x00FFFF}, {"PURPLE", 0xFF00FF}, {"AQUA", 0xFFFF00},
    };
    const QString upper = name.toUpper();
    for (const Named& entry : kColors)
        if (upper == QLatin1String(entry.name)) return entry.color;
    return 0xFFFFFF;
}

QString IoSignalName(const QString& list, const QString& code) {
    if (code.isEmpty()) return {};
    const qsizetype at = list.indexOf(code);
    if (at < 0) return {};
    const qsizetype semicolon = list.indexOf(';', at + code.size());
    if (semicolon < 0) return {};
    // The last entry has no bar after it; the length -1 then takes the rest of the list.
    const qsizetype bar = list.indexOf('|', semicolon + 1);
    return list.mid(semicolon + 1, bar < 0 ? -1 : bar - semicolon - 1);
}

double SampleMilliseconds(double samplingCode) {
    return samplingCode * 125 / 1000;
}

int SamplingCodeOfScale(long long microseconds) {
    // Ten divisions over 1000 samples in periods of 125 microseconds make the divisor 12500:
    // 100000 gives 8, and 37499 is cut down to 2. Since 25000 is twice the divisor, the result
    // never falls below 2.
    return microseconds > 25000 ? static_cast<int>(microseconds / 12500) : 2;
}

int UnitType(const QString& variableCode) {
    return HexToInt(variableCode.right(2));
}

QString UnitText(int type) {
    switch (type) {
        case 0:
        case 1:
        case 3:
            return QStringLiteral("[Enc/ms]");
        case 2:
            return QStringLiteral("[Enc/(10ms)^2]");
        case 4:
            return QStringLiteral("[Enc]");
        case 5:
            return QStringLiteral("[%]");
        default:
            return {};
    }
}

double UnitFactor(int type) {
    // The types are grouped as in UnitText, so a new type needs a case in both; an unknown one
    // gets factor 1 and no unit text.
    switch (type) {
        case 0:
        case 1:
        case 3:
            return 2500.0 / 10923.0;
        case 2:
            return 5000.0 / 417.0;
        case 4:
            return 0.5;
        case 5:
            return 50.0 / 32767.0;
        default:
            return 1.0;
    }
}

QString IoSelectionWord(const QString& ioCode, const char* suffix) {
    // Takes the last two digits of the code, where ScaleRequestData takes the first two of an I/O
    // code: 00A0 gives A005 here and 00 there.
    return ioCode.right(2) + QLatin1String(suffix);
}

QString ScaleRequestData(const QString& ch1Code, const QString& ch2Code, const QString& io1Code,
                         const QString& io2Code, const QString& samplingCode) {
    return ch1Code.right(2) + ch2Code.right(2) + io1Code.left(2) + io2Code.left(2) + DecToHex4(samplingCode);
}

std::optional<QString> TriggerLevelWord(double level) {
    // The condition is negated as a whole so that a NaN fails it too. A unit factor of 0 makes the
    // caller's division infinite or NaN, and such a level is refused here.
    if (!(level >= kMinimumLevel && level <= kMaximumLevel)) return std::nullopt;
    return DecToHex4(QString::asprintf("%.0f", level)).right(4);
}

bool IsScaleReply(const QString& reply) {
    return reply.startsWith('N') && reply.mid(2, 1) == QLatin1String("6") &&
           reply.mid(5, 2) == QLatin1String("5D");
}

std::optional<UnitFactors> ParseScaleReply(const QString& reply) {
    if (reply.size() < kScaleDataAt + kScaleNumbers * kScaleDigits) return std::nullopt;
    double n[kScaleNumbers];
    for (int i = 0; i < kScaleNumbers; ++i)
        n[i] = HexToInt(reply.mid(kScaleDataAt + i * kScaleDigits, kScaleDigits));
    // A negative C stands for a factor twice D.
    for (int channel = 0; channel < 2; ++channel) {
        // References, so the change lands in n before the zero check and the divisions below: C -1
        // with D 3 becomes 1 and 6, a drive factor of 6.
        double& c = n[channel * 4 + 2];
        double& d = n[channel * 4 + 3];
        if (c < 0) {
            c = 1;
            d *= 2;
        }
    }
    // Only the divisors A and C are checked; a B or D of 0 passes and makes a factor 0. With A 2,
    // B 6, C 4 and D 2, the drive factor is 0.5 and the user factor 6 * 0.5 / 2 = 1.5.
    if (n[0] == 0 || n[2] == 0 || n[4] == 0 || n[6] == 0) return std::nullopt;
    UnitFactors factors;
    factors.drive1 = n[3] / n[2];
    factors.drive2 = n[7] / n[6];
    factors.user1 = n[1] * factors.drive1 / n[0];
    factors.user2 = n[5] * factors.drive2 / n[4];
    return factors;
}

TraceWord DecodeTraceWord(const QString& hex4) {
    const int word = HexToInt(hex4) & 0xFFFF;
    int value = word & 0x7FFF;
    // Bit 14 is the sign once the I/O bit is masked off: 7FFF gives 32767 - 32768 = -1 with the
    // signal off, and 8005 gives 5 with it on.
    if (value & 0x4000) value -= 0x8000;
    return {static_cast<double>(value), (word & 0x8000) != 0};
}

std::optional<ParsedBlocks> ParseTraceBlocks(const QString& reply1, const QString& reply2, int io1Scale,
                                             int io2Scale) {
    const QStringList words1 = BlockWords(reply1);
    const QStringList words2 = BlockWords(reply2);
    // Words are paired by position, so blocks of unequal length cannot be matched and no part of
    // them is used.
    if (words1.isEmpty() || words1.size() != words2.size()) return std::nullopt;
    ParsedBlocks parsed;
    parsed.samples.reserve(static_cast<std::size_t>(words1.size()));
    for (qsizetype i = 0; i < words1.size(); ++i) {
        const TraceWord w1 = DecodeTraceWord(words1[i]);
        const TraceWord w2 = DecodeTraceWord(words2[i]);
        TraceSample sample;
        sample.dValue1 = w1.value;
        sample.dValue2 = w2.value;
        sample.nIO1Level = w1.io ? io1Scale : 0;
        sample.nIO2Level = w2.io ? io2Scale : 0;
        sample.dIO1 = sample.nIO1Level;
        sample.dIO2 = sample.nIO2Level;
        parsed.io1Cleared = parsed.io1Cleared || !w1.io;
        parsed.io2Cleared = parsed.io2Cleared || !w2.io;
        parsed.samples.push_back(sample);
    }
    return parsed;
}

std::vector<TraceSample> RingOrder(const std::vector<TraceSample>& raw, int triggerIndex, int preTrigger,
                                   double samplingCode) {
    const auto count = static_cast<long long>(raw.size());
    std::vector<TraceSample> ordered;
    // Leaves before the modulo below, which would divide by zero.
    if (count == 0) return ordered;
    ordered.reserve(raw.size());
    // With 1000 samples, trigger index 100 and 250 samples before it, the start is -150. C++ keeps
    // the minus sign in the remainder, so the count is added to give 850; the trigger then comes
    // out at position 250, as (850 + 250) % 1000 = 100.
    long long start = (static_cast<long long>(triggerIndex) - preTrigger) % count;
    if (start < 0) start += count;
    for (long long i = 0; i < count; ++i) {
        TraceSample sample = raw[static_cast<std::size_t>((start + i) % count)];
        // The first sample is one period after zero, not at zero: code 8 gives 1 ms, 2 ms and so
        // on.
        sample.dTime = samplingCode * static_cast<double>(i + 1) * 125 / 1000;
        ordered.push_back(sample);
    }
    return ordered;
}

void TraceExtremes::Add(const TraceSample& sample) {
    timeMin = std::min(timeMin, sample.dTime);
    timeMax = std::max(timeMax, sample.dTime);
    ch1Min = std::min(ch1Min, sample.dValue1);
    ch1Max = std::max(ch1Max, sample.dValue1);
    ch2Min = std::min(ch2Min, sample.dValue2);
    ch2Max = std::max(ch2Max, sample.dValue2);
}

}  // namespace trace
