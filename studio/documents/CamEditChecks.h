#pragma once

// The checks by which the segment editor refuses an edit that would break
// the limits of a cam segment (CamPoints.h). A grid row is its seven cell
// texts: number, Master Start, Master End, Slave Start, Slave End, Master
// Step, Curve Shape. The checks try the edit on scratch segments and never
// change the profile.

#include <QString>
#include <array>

#include "studio/documents/CamProfile.h"

enum CamColumn {
    CAM_COL_NUMBER = 0,
    CAM_COL_MASTER_START = 1,
    CAM_COL_MASTER_END = 2,
    CAM_COL_SLAVE_START = 3,
    CAM_COL_SLAVE_END = 4,
    CAM_COL_MASTER_STEP = 5,
    CAM_COL_CURVE_SHAPE = 6,
    CAM_COLUMNS = 7,
};

using CamRowCells = std::array<QString, CAM_COLUMNS>;

// What a check decided: accepted, or refused with a beep and, for some
// checks, a message (translated).
struct CamCheck {
    bool accepted = true;
    QString message;
};

// The segment a row describes: its numbers (leading integers of cells 1 to
// 5) and its shape; no table.
CCamSegment SegmentOfRow(const CamRowCells& row);

// Before an edit of a cell of a row whose shape is exactly "Array": only
// Slave End and Curve Shape may change.
CamCheck CheckCamEditStart(const CamRowCells& row, int col);

// Where the edited row stands in the profile.
struct CamRowPlace {
    int segmentIndex = -1;  // the row's segment, or the segment before a row without one
    bool lastRow = false;   // the grid's last row
};

// The edit of `row`'s cell `col` to `text`, by the checks in their order.
// A shape typed into a row without a segment, or a name that is no curve
// shape, is refused: only the curve shape dialog makes segments.
CamCheck CheckCamEdit(const CamRowCells& row, int col, const QString& text, const CCamProfile& profile,
                      const CamRowPlace& place);

// The check of the curve shape dialog's OK: the first and last of the
// typed points against the row's slave start and end.
bool CamArrayEndsMatch(int first, int last, const CamRowCells& row);
