#pragma once

// The Position Setting page of the Electronic Cam dialog: the segments of
// the selected profile in a grid, one row per segment (Master Start, Master
// End, Slave Start, Slave End, Master Step, Curve Shape), with one open row
// after the last segment while the profile has fewer than 16. The user
// types the ends and the step, picks a shape in the curve shape dialog
// (the cell's button), inserts and deletes segments, and saves the profile's
// segments to a cam profile file (.KCP) or loads them from one.
//
// Every accepted edit goes into the profile at once, and a change of one
// segment carries on to the segments after it, so that each starts where
// the one before ends. A row counts as a segment exactly when its Curve
// Shape cell is not empty.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/PropertyPage.h"
#include "studio/documents/CamEditChecks.h"

class CCamProfile;
class CCamSegment;
class CGridCtrl;

class CCamPositionSettingPage : public CPropertyPage {
public:
    CCamPositionSettingPage();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    // The grid from the sheet's profile.
    void RefreshGrid();
    void Print();

    // The index of the row's segment among the profile's: the segment rows
    // from row 1 to `nRow`, less one; -1 when there is none.
    int SegmentIndexOfRow(int nRow) const;
    // The curve shape dialog on the row, and its result into the profile.
    void OpenCurveShape(int nRow);
    // Puts the row into the profile as its segment (a new one, or in place
    // of the old); false when the row's table cannot be made.
    bool ApplyRow(int nRow, bool bNew, const int32_t* given, bool bFromDialog);
    // Carries a changed row on to the rows after it.
    void PropagateRow(int nRow);
    // The segments from the row's on follow each other without gaps.
    void ShiftFollowingSegments(int nRow);
    void OnInsertSegment();
    void OnDeleteSegment();
    void OnSaveProfile();
    void OnOpenProfile();

    CGridCtrl* GetGrid() const { return m_grid; }

private:
    CCamProfile* Profile() const;
    CamRowCells RowCells(int nRow) const;
    bool HasShape(int nRow) const;
    int Cell(int nRow, int nCol) const;
    void SetCell(int nRow, int nCol, int64_t value);
    int LastRow() const;
    // Row `nRow` as the open row after `previous` (its ends as the row's starts).
    void FillOpenRow(int nRow, int nMasterStart, int nSlaveStart);
    void ShowSegment(int nRow, const CCamSegment& segment);
    // The rows from `nFromRow` on show where their segments begin and end.
    void ShowSegmentPlaces(int nFromRow);
    void StyleRow(int nRow);
    void Renumber(int nFromRow);
    void ShowProfileSize();
    void SetProjectModified();

    void OnBeforeEdit(int nRow, int nCol, bool* cancel);
    void OnValidateEdit(int nRow, int nCol, bool* cancel);
    void OnAfterEdit(int nRow, int nCol);
    void OnRowColChange(int nOldCol, int nNewCol);
    // Delete Segment's first step: the segment after the deleted one
    // starts where it started; false when the user stops the delete.
    bool ReplaceNextSegment(int nSegment);

    CGridCtrl* m_grid;
};
