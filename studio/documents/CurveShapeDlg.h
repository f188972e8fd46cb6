#pragma once

// The Curve Shape dialog, opened from the Curve Shape cell of a segment row:
// the user picks one of the five curve shapes, and for "Array" types the
// slave position of every table point, or imports them from a text file of
// one value per line (the value after the line's last comma). The first and
// the last of them must be the row's slave start and slave end. OK writes
// the shape into the row and leaves the points in m_nPoints for the caller.
//
// GUI thread only.

#include <QString>
#include <array>
#include <cstdint>

#include "framework/dialogs/Dialog.h"
#include "studio/documents/CamSegment.h"

class CGridCtrl;
class QComboBox;
class QPushButton;

class CCurveShapeDlg : public CDialog {
public:
    CCurveShapeDlg(CGridCtrl* pSegmentGrid, int nRow, QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnImport();
    // Imports the file's values into the point grid; false (after a
    // message) when it cannot be read.
    bool ImportFile(const QString& path);

    QComboBox* GetShapeCombo() const { return m_cbShape; }
    CGridCtrl* GetPointGrid() const { return m_gridPoints; }

    CGridCtrl* m_pSegmentGrid;
    int m_nRow;
    std::array<int32_t, kCamPointEntries> m_nPoints{};
    int m_nPointCount = 0;
    bool m_bNewSegment = true;

private:
    int RowValue(int nCol) const;
    void FillPoints();
    // The point grid shows only for "Array"; the dialog's width stays.
    void ApplySize();
    // The typed points into m_nPoints; false (after the message) at the
    // first that is no number or too far from the one before.
    bool TakeArrayPoints();

    QComboBox* m_cbShape;
    CGridCtrl* m_gridPoints;
    QPushButton* m_btnImport;
    int m_nCompactHeight = 0;
    int m_nFullHeight = 0;
};
