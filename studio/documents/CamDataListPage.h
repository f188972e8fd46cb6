#pragma once

// The Data List page of the Electronic Cam dialog: the selected profile's
// segments as numbers (widths, sizes and their running total), and the
// table points of the segment chosen among them.
//
// GUI thread only.

#include "framework/dialogs/PropertyPage.h"

class CCamProfile;
class CCamSegment;
class CGridCtrl;

class CCamDataListPage : public CPropertyPage {
public:
    CCamDataListPage();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    // Fills the tables from the sheet's profile; nothing without one.
    void Refresh();
    void Print();

    CGridCtrl* GetSegmentTable() const { return m_gridSegments; }
    CGridCtrl* GetPointTable() const { return m_gridPoints; }

private:
    CCamProfile* Profile() const;
    void ShowPoints(const CCamSegment& segment);

    CGridCtrl* m_gridSegments;
    CGridCtrl* m_gridPoints;
};
