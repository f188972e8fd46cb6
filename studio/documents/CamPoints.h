#pragma once

// How a cam segment's table is computed from its five numbers and its curve
// shape, and the limits every segment the editors make keeps:
//   master step 1 to 65535, master end above master start, at most 256 table
//   points, neighbouring points 16-bit differences apart, at most 16
//   segments per profile, profile numbers 1 to 256.

#include <QString>
#include <cstdint>
#include <optional>

#include "studio/documents/CamSegment.h"

enum class CamShape { StraightLine, Array, SinHalf, SinRise, SinFall, Other };

// The shape names as files store them, in the order the curve shape dialog
// lists them.
inline constexpr const char* kCamShapeNames[] = {"Straight Line", "Array", "sin(-90 to 90)", "sin(0 to 90)",
                                                 "sin(-90 to 0)"};
inline constexpr int kCamShapeCount = 5;

inline constexpr int kCamMaxPoints = 256;
inline constexpr int kCamMaxSegments = 16;
inline constexpr int kCamMaxStep = 65535;
inline constexpr int kCamMinDifference = -32768;
inline constexpr int kCamMaxDifference = 32767;
inline constexpr int kCamMaxProfileNumber = 256;

// The name compared without regard to case or the blanks around it.
CamShape CamShapeOf(const QString& name);
// The name of shape `index` as the user reads it: the names in words in the
// program's language, the sine ranges as they are.
QString CamShapeShownName(int index);

// Table points of a segment `width` long in steps of `step`: one per step
// and the end, the last interval shorter when the step does not divide the
// width; 1 for a step of 0. Negative for a negative width.
int64_t CamPointCount(int64_t width, int64_t step);

// Computes the segment's table (m_nPointCount, m_nPoints) from its own
// numbers and shape; `given` (kCamPointEntries values, or null) are the
// points of an "Array" segment. False when a neighbour difference leaves
// the 16-bit range, a point the 32-bit range, the width is not positive or
// the table would have more than 256 points; the segment is changed either
// way. Other shape names keep the points as they are.
bool GenerateSegmentPoints(CCamSegment& segment, const int32_t* given);

// The table of a segment edited in place of `current` (null for a new
// one): an "Array" given no points keeps those of `current`.
bool GenerateEditedSegment(CCamSegment& segment, const CCamSegment* current, const int32_t* given);

// The segment moved to begin at the master and slave positions given, as
// an edit makes it: its master width, slave end, step and shape kept, its
// table computed again; an "Array", and a shape the editor does not know,
// keep their points with the first at the new slave start. None when that
// table cannot be made.
std::optional<CCamSegment> SegmentMovedTo(const CCamSegment& segment, int32_t nMasterStart,
                                          int32_t nSlaveStart);

// Why a segment breaks the limits; empty when it keeps them.
QString CamSegmentFault(const CCamSegment& segment);
