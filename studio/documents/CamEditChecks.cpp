/*
 * Decides whether a cell edit of a segment row may stand. CheckCamEditStart runs before typing
 * begins, CheckCamEdit on the typed text. The latter puts the text into a copy of the row, builds
 * a scratch segment from it and tries to compute its table, then that of the segment after it. The
 * profile is only read, so a refused edit leaves nothing to undo.
 */
#include "studio/documents/CamEditChecks.h"

#include "studio/documents/CamPoints.h"
#include "studio/support/Conversions.h"
#include "studio/support/Translate.h"

namespace {

// Without a message the text stays empty, which the page answers with a beep alone.
CamCheck Refused(const char* message = nullptr) {
    return {false, message ? TranslateString(message) : QString()};
}

const char* const kOutOfRange =
    "The difference between two slave positions is out of range (-32,768 to 32,767)";

// C4: a table of more than 256 points.
bool TooManyPoints(const CamRowCells& row) {
    // A row still being filled in has no count yet and passes.
    if (row[CAM_COL_MASTER_END].isEmpty() || row[CAM_COL_SLAVE_END].isEmpty() ||
        row[CAM_COL_MASTER_STEP].isEmpty())
        return false;
    // Master 0 to 1000 in steps of 3 gives 333 + 1 + 1 = 335 points, which is too many; steps of 4
    // give 251.
    const CCamSegment segment = SegmentOfRow(row);
    return CamPointCount(int64_t{segment.m_nMasterEnd} - segment.m_nMasterStart, segment.m_nMasterStep) >
           kCamMaxPoints;
}

// C5: the row with the edit makes a table.
bool RowGenerates(const CamRowCells& row, const CCamProfile& profile, const CamRowPlace& place) {
    CCamSegment scratch = SegmentOfRow(row);
    return GenerateEditedSegment(scratch, profile.Segment(place.segmentIndex), nullptr);
}

// C6: the next segment, starting at the new slave end, still makes a table.
bool NextGenerates(int32_t slaveEnd, const CCamProfile& profile, const CamRowPlace& place) {
    // For a row without a segment the index is that of the segment before it, so adding 1 still
    // finds the segment after the row. The next segment keeps its master start, so this tries the
    // new slave start alone.
    const CCamSegment* next = profile.Segment(place.segmentIndex + 1);
    return place.lastRow || !next || SegmentMovedTo(*next, next->m_nMasterStart, slaveEnd).has_value();
}

}  // namespace

CCamSegment SegmentOfRow(const CamRowCells& row) {
    CCamSegment segment;
    segment.m_nMasterStart = LeadingInteger(row[CAM_COL_MASTER_START]);
    segment.m_nMasterEnd = LeadingInteger(row[CAM_COL_MASTER_END]);
    segment.m_nSlaveStart = LeadingInteger(row[CAM_COL_SLAVE_START]);
    segment.m_nSlaveEnd = LeadingInteger(row[CAM_COL_SLAVE_END]);
    segment.m_nMasterStep = LeadingInteger(row[CAM_COL_MASTER_STEP]);
    segment.m_strCurveShape = row[CAM_COL_CURVE_SHAPE];
    return segment;
}

CamCheck CheckCamEditStart(const CamRowCells& row, int col) {
    // Master End and Master Step fix the number of points, which for an array are typed values and
    // not computed ones.
    if (row[CAM_COL_CURVE_SHAPE] == QLatin1String("Array") && col != CAM_COL_SLAVE_END &&
        col != CAM_COL_CURVE_SHAPE)
        return Refused("This attribute can't be changed for the Array type segment");
    return {};
}

CamCheck CheckCamEdit(const CamRowCells& row, int col, const QString& text, const CCamProfile& profile,
                      const CamRowPlace& place) {
    const bool hasShape = !row[CAM_COL_CURVE_SHAPE].isEmpty();
    if (col == CAM_COL_CURVE_SHAPE && (!hasShape || CamShapeOf(text) == CamShape::Other)) return Refused();
    if (col != CAM_COL_CURVE_SHAPE && !IsValidInteger(text)) return Refused();  // C1
    const int value = col != CAM_COL_CURVE_SHAPE ? ValidIntegerValue(text) : 0;
    // The later checks need the row as it would be after the edit, with the number in plain form.
    CamRowCells edited = row;
    edited[static_cast<size_t>(col)] = col != CAM_COL_CURVE_SHAPE ? QString::number(value) : text;
    if (col == CAM_COL_MASTER_END && value <= LeadingInteger(row[CAM_COL_MASTER_START]))
        return Refused();                                                                    // C2
    if (col == CAM_COL_MASTER_STEP && (value < 1 || value > kCamMaxStep)) return Refused();  // C3
    if (TooManyPoints(edited))
        return Refused(
            "The setting combination of segment 'Master End' and 'Master Step' requires more than "
            "256 points");
    // Rows without a shape have no segment yet; their table is first made when the curve shape
    // dialog is accepted.
    if (hasShape && !RowGenerates(edited, profile, place)) return Refused(kOutOfRange);
    // A new slave end is also the next segment's slave start, so it can break a table the user did
    // not touch.
    if (col == CAM_COL_SLAVE_END && !NextGenerates(value, profile, place))
        return Refused(
            "The change is forbidden because it requires a change in two slave positions in the next "
            "segment, "
            "and the difference is out of range (-32,768 to 32,767)");
    return {};
}

bool CamArrayEndsMatch(int first, int last, const CamRowCells& row) {
    return first == LeadingInteger(row[CAM_COL_SLAVE_START]) &&
           last == LeadingInteger(row[CAM_COL_SLAVE_END]);
}
