#pragma once

// The command log: a modeless window (template 159, "History") with one
// grid. Every command sent from the catalog goes into its next row, a
// history upload writes the drive's own command history into rows 1 to the
// capacity, and a drive error reply colours the row of the command that
// caused it red. A double-click on a logged command opens its argument
// dialog again, filled as it was sent.
//
// Rows 1 to the capacity hold the drive's history; logged commands go to
// the rows after it, each frame carrying the low byte of its row number as
// its request identity. The window remembers which row each identity was
// last handed out for, so that an error reply marks that row even where row
// numbers beyond 255 share their low byte with others.
//
// GUI thread only.

#include <array>

#include "framework/dialogs/Dialog.h"

class CGridCtrl;

class CHistoryDlg : public CDialog {
public:
    enum Column { COL_ID, COL_COMMANDS, COL_MODE, COL_OPCODE, COL_PARSE, COL_COUNT };
    // Rows beyond this one cannot be told apart by a request identity.
    static constexpr int kLastIdentityRow = 255;

    explicit CHistoryDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;

    // Advances to the row the next logged command goes to, and returns it.
    int NextRow();
    // Shows the current row, makes it the grid's current row at the top of
    // the grid, and widens the columns its texts need.
    void ShowCurrentRow();
    // The window colour everywhere, the tool-tip colour on the drive's rows.
    void ResetRowColours();
    // Colours red the row the identity was last handed out for.
    void MarkRowError(int nIdentity);
    // Hides every row; the texts stay.
    void Clear();
    // The request identity of a coded request sent now: the low byte of the
    // current row, remembered for MarkRowError.
    int StampRequestIdentity();
    // Re-runs the logged command of the grid's current row.
    void OnDblClick();

    CGridCtrl* m_grid;
    int m_nCurrentRow = 100;
    bool m_bEditFromHistory = false;
    // Rows 1 to the capacity are the drive's own history (100, 180 or 1024).
    int m_nCapacity = 1024;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the row visible, numbered.
    void ShowRow(int nRow);
    // Fits the column widths to their texts, now or when next shown.
    void FitColumns();

    // The row each identity was last handed out for; 0: none yet.
    std::array<int, 256> m_rowOfIdentity{};
    bool m_bFitPending = false;
    bool m_bMarked = false;       // a row is red
    int m_nColouredCapacity = 0;  // the band the colours were set for
};
