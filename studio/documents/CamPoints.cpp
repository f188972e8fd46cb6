#include "studio/documents/CamPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "studio/support/Translate.h"

namespace {

// The value of pi the drive's tables have always been computed with; a more
// precise one would change stored tables.
constexpr long double kPi = 3.1415926535L;

// Whether the value, truncated toward zero, lies in 32 bits.
bool TruncatesIntoInt32(long double value) {
    return value > std::numeric_limits<int32_t>::min() - 1.0L &&
           value < std::numeric_limits<int32_t>::max() + 1.0L;
}

bool IsDifference(int64_t difference) {
    return difference >= kCamMinDifference && difference <= kCamMaxDifference;
}

// Point i of a computed shape, in extended precision; the caller checks
// its range and truncates the sine shapes toward zero (by the conversion
// to an integer, which costs far less than a call of truncl; see
// CAM_POINTS_LOOP).
template <CamShape Shape>
long double ShapePoint(int i, const CCamSegment& s, long double width, long double rise, double slope) {
    const long double start = s.m_nSlaveStart;
    // The master offset is an integer product, as the drive's own tables have it.
    const long double m = static_cast<long double>(static_cast<int64_t>(s.m_nMasterStep) * i);
    if constexpr (Shape == CamShape::StraightLine)
        return std::floor(static_cast<double>(static_cast<long double>(s.m_nMasterStep) * i * slope + start));
    else if constexpr (Shape == CamShape::SinHalf)
        return (std::sin(static_cast<double>(-kPi / 2 + m * kPi / width)) + 1.0L) * rise / 2 + start;
    else if constexpr (Shape == CamShape::SinRise)
        return std::sin(static_cast<double>(m * kPi / 2 / width)) * rise + start;
    else
        return (std::sin(static_cast<double>(-kPi / 2 + m * kPi / 2 / width)) + 1.0L) * rise + start;
}

// The loop that converts each point to an integer. The plain x87
// conversion sets the control word to truncation and back around each
// point; those loads are microcoded, and one that straddles a cache line
// makes the loop several times slower, so its speed would depend on where
// the linker puts it. SSE3's fisttp truncates without the control word and
// gives the same integers: the loop is also built for processors that have
// it, which run that build, and starts a cache line.
#if defined(__x86_64__) || defined(__i386__)
#define CAM_POINTS_LOOP __attribute__((target_clones("sse3", "default"), aligned(64)))
#else
#define CAM_POINTS_LOOP
#endif

// Points 0 to n - 2 of a computed shape; false when one is beyond 32 bits.
template <CamShape Shape>
CAM_POINTS_LOOP bool ComputePoints(CCamSegment& segment, int n, long double width, long double rise,
                                   double slope) {
    bool fits = true;
    for (int i = 0; i + 1 < n; ++i) {
        const long double value = ShapePoint<Shape>(i, segment, width, rise, slope);
        const bool in = TruncatesIntoInt32(value);
        fits = fits && in;
        segment.m_nPoints[static_cast<size_t>(i)] = in ? static_cast<int32_t>(value) : 0;
    }
    return fits;
}

// The shape's points 0 to n - 2; an array takes the given points, other
// names keep theirs.
bool ShapePoints(CamShape shape, CCamSegment& segment, int n, const int32_t* given, long double width,
                 long double rise, double slope) {
    switch (shape) {
        case CamShape::StraightLine:
            return ComputePoints<CamShape::StraightLine>(segment, n, width, rise, slope);
        case CamShape::SinHalf:
            return ComputePoints<CamShape::SinHalf>(segment, n, width, rise, slope);
        case CamShape::SinRise:
            return ComputePoints<CamShape::SinRise>(segment, n, width, rise, slope);
        case CamShape::SinFall:
            return ComputePoints<CamShape::SinFall>(segment, n, width, rise, slope);
        case CamShape::Array:
            if (given) std::copy(given, given + n - 1, segment.m_nPoints.begin());
            return true;
        default:
            return true;
    }
}

bool DifferencesFit(const CCamSegment& segment) {
    for (int i = 1; i < segment.m_nPointCount; ++i)
        if (!IsDifference(int64_t{segment.m_nPoints[static_cast<size_t>(i)]} -
                          segment.m_nPoints[static_cast<size_t>(i - 1)]))
            return false;
    return true;
}

}  // namespace

CamShape CamShapeOf(const QString& name) {
    // Blanks around a name, which a file's line loses at its end, do not count.
    const QString trimmed = name.trimmed();
    for (int i = 0; i < kCamShapeCount; ++i)
        if (trimmed.compare(QLatin1String(kCamShapeNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<CamShape>(i);
    return CamShape::Other;
}

QString CamShapeShownName(int index) {
    const QString name = QLatin1String(kCamShapeNames[index]);
    return index <= static_cast<int>(CamShape::Array) ? TranslateString(name) : name;
}

int64_t CamPointCount(int64_t width, int64_t step) {
    if (step == 0) return 1;
    return width / step + 1 + (width % step != 0 ? 1 : 0);
}

bool GenerateSegmentPoints(CCamSegment& segment, const int32_t* given) {
    const int64_t width = int64_t{segment.m_nMasterEnd} - segment.m_nMasterStart;
    const int64_t count = CamPointCount(width, segment.m_nMasterStep);
    // A table that cannot be made leaves the old one alone.
    if (width <= 0 || count < 1 || count > kCamMaxPoints) return false;
    const int n = static_cast<int>(count);
    const int64_t rise = int64_t{segment.m_nSlaveEnd} - segment.m_nSlaveStart;
    const double slope = static_cast<double>(static_cast<long double>(rise) / width);
    const bool fits = ShapePoints(CamShapeOf(segment.m_strCurveShape), segment, n, given, width, rise, slope);
    segment.m_nPointCount = n;
    segment.m_nPoints[static_cast<size_t>(n - 1)] = segment.m_nSlaveEnd;
    for (size_t i = static_cast<size_t>(n); i < segment.m_nPoints.size(); ++i) segment.m_nPoints[i] = 0;
    return fits && DifferencesFit(segment);
}

bool GenerateEditedSegment(CCamSegment& segment, const CCamSegment* current, const int32_t* given) {
    if (!given && current && CamShapeOf(segment.m_strCurveShape) == CamShape::Array)
        given = current->m_nPoints.data();
    return GenerateSegmentPoints(segment, given);
}

std::optional<CCamSegment> SegmentMovedTo(const CCamSegment& segment, int32_t nMasterStart,
                                          int32_t nSlaveStart) {
    // A new segment: one read outside the limits leaves the text it was read from behind.
    CCamSegment moved;
    moved.m_nMasterStart = segment.m_nMasterStart;
    moved.m_nMasterEnd = segment.m_nMasterEnd;
    moved.MoveMasterStart(nMasterStart);
    moved.m_nSlaveStart = nSlaveStart;
    moved.m_nSlaveEnd = segment.m_nSlaveEnd;
    moved.m_nMasterStep = segment.m_nMasterStep;
    moved.m_strCurveShape = segment.m_strCurveShape;
    std::array<int32_t, kCamPointEntries> given = segment.m_nPoints;
    given[0] = nSlaveStart;
    moved.m_nPoints = given;
    if (!GenerateSegmentPoints(moved, given.data())) return std::nullopt;
    return moved;
}

QString CamSegmentFault(const CCamSegment& segment) {
    const int64_t width = int64_t{segment.m_nMasterEnd} - segment.m_nMasterStart;
    if (width <= 0) return QStringLiteral("its master end is not above its master start");
    if (segment.m_nMasterStep < 1 || segment.m_nMasterStep > kCamMaxStep)
        return QStringLiteral("its master step is outside 1 to 65535");
    if (CamPointCount(width, segment.m_nMasterStep) > kCamMaxPoints)
        return QStringLiteral("it has more than 256 points");
    if (!DifferencesFit(segment))
        return QStringLiteral("two neighbouring points differ by more than -32,768 to 32,767");
    return {};
}
