// Any bytes as a mechanical analysis file: read, written and read again to
// the same curves, markers, conditions and graph settings, with a Size that
// matches; a second write gives the same bytes.

#include <cstddef>
#include <cstdint>

#include "studio/tuning/AnalysisFile.h"
#include "testing/Fuzz.h"

namespace {

const QStringList kLabels{
    "Excitation Signal",     "Measurement Frequency [Hz]",    "Excitation Time/Iteration [ms]",
    "Sampling Time [µs]",    "Excitation Amplitude [%]    ±", "Allowable Rotations [Rotations]",
    "No.of Executions [Set]"};

QString PathOf(const uint8_t* data, size_t size) {
    return QString::fromStdString(kivo::testing::fuzzFile(data, size, "a.mai").string());
}

// The file's text, which holds the numbers at the precision the file keeps.
std::string Written(const AnalysisFile& file) {
    const QString path = PathOf(nullptr, 0);
    kivo::testing::fuzzCheck(WriteAnalysisFile(path, file), "an analysis file could not be written");
    return kivo::testing::fileBytes(path.toStdString());
}

bool SameNonNumbers(const AnalysisFile& a, const AnalysisFile& b) {
    return a.points.size() == b.points.size() && a.conditions == b.conditions && a.gainScale == b.gainScale &&
           a.phaseScale == b.phaseScale && a.gainColor == b.gainColor && a.phaseColor == b.phaseColor &&
           a.resonanceColor == b.resonanceColor && a.antiResonanceColor == b.antiResonanceColor &&
           a.caption == b.caption && a.footer == b.footer && a.antiResonance == b.antiResonance &&
           a.resonance[0] == b.resonance[0] && a.resonance[1] == b.resonance[1] &&
           a.resonance[2] == b.resonance[2];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnalysisFile first = ReadAnalysisFile(PathOf(data, size), kLabels).file;
    const std::string written = Written(first);
    const AnalysisFileReading second =
        ReadAnalysisFile(PathOf(reinterpret_cast<const uint8_t*>(written.data()), written.size()), kLabels);
    kivo::testing::fuzzCheck(second.sizeMatches, "a written analysis file's Size does not match its points");
    kivo::testing::fuzzCheck(SameNonNumbers(first, second.file),
                             "read -> write -> read changed the analysis");
    kivo::testing::fuzzCheck(Written(second.file) == written, "a second write changed the bytes");
    return 0;
}
