// Any bytes as a chart file: refused, or read, written and read again to the
// same chart; a second write gives the same bytes.

#include <cstddef>
#include <cstdint>

#include "studio/charts/ChartFile.h"
#include "studio/tests/ChartKeys.h"
#include "testing/Fuzz.h"

namespace {

QString PathOf(const std::string& text) {
    const auto file =
        kivo::testing::fuzzFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "c.dat");
    return QString::fromStdString(file.string());
}

// What the view takes from a chart file besides its samples, which the
// written text holds at its two decimals.
bool SameSettings(const ChartFile& a, const ChartFile& b) {
    return a.trigger == b.trigger && a.graph == b.graph && a.show == b.show &&
           a.triggerAddress == b.triggerAddress && a.samplingCycle == b.samplingCycle &&
           a.originIO1 == b.originIO1 && a.originIO2 == b.originIO2 && a.caption == b.caption &&
           a.driveUnits == b.driveUnits && a.driveScale1 == b.driveScale1 && a.driveScale2 == b.driveScale2 &&
           a.userScale1 == b.userScale1 && a.userScale2 == b.userScale2 &&
           a.samples.size() == b.samples.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::optional<ChartFile> first = ReadChartFile(PathOf(input), kChartKeys);
    if (!first) return 0;
    const QString written = ChartFileText(*first);
    const std::optional<ChartFile> second = ReadChartFile(PathOf(written.toStdString()), kChartKeys);
    kivo::testing::fuzzCheck(second.has_value(), "a chart file written from a read one is refused");
    kivo::testing::fuzzCheck(SameSettings(*first, *second), "read -> write -> read changed the chart");
    kivo::testing::fuzzCheck(ChartFileText(*second) == written, "a second write changed the bytes");
    return 0;
}
