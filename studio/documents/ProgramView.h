#pragma once

// The program editor: the program's lines in a grid of two columns, the
// line numbers and the lines' texts, each in its command's colour, with one
// empty row after the last line where new lines go. The user edits the line
// under the cursor with the command's argument dialog (double click or
// Enter), deletes the selected lines (Delete), and cuts, copies and pastes
// them through the application's program clipboard (the Edit menu or the
// grid's context menu). Copied lines also reach the system clipboard as
// text; pasting takes only the program clipboard.
//
// The catalog's commands insert lines at the cursor (CPVLApp::
// InsertProgramLine); the main frame greys the grid while a program goes to
// or comes from the drive, and prints it.
//
// GUI thread only.

#include <optional>

#include "framework/doc/View.h"
#include "framework/grid/GridColor.h"
#include "studio/catalog/ProgramLine.h"

class CGridCtrl;
class CProgramDoc;
class QMenu;

class CProgramView : public CView {
public:
    CProgramView();

    CProgramDoc* GetProgramDoc() const;
    // The document's program; null before the view has a document.
    ProgramLines* GetProgram() const;
    CGridCtrl* GetGrid() const { return m_grid; }
    // The line under the cursor, from 0; it may be the empty row after the last.
    int GetCurrentLine() const { return m_nCurrentLine; }
    // Moves the cursor to the line, in the highlight colour when bHighlight;
    // whether the cursor is on that line now.
    bool SelectLine(int nLine, int bHighlight);

    // Refills the grid from the program.
    void OnUpdate(CView* pSender, LPARAM lHint, void* pHint) override;
    // Prints the grid under `title`, after the print dialog.
    void PrintProgram(const QString& title);

    // The editing commands, on the selected lines.
    void EditCurrentLine();
    void OnDelete();
    void OnCut();
    void OnCopy();
    void OnPaste();
    // The context menu the last right click opened (null before the first).
    QMenu* GetPopupMenu() const { return m_pPopup; }

private:
    struct LineRange {
        int first = 0;
        int count = 0;
    };
    // The selected lines; none (with a beep) when only the empty row is
    // selected or the program is empty.
    std::optional<LineRange> SelectedLines() const;
    // Puts the cursor and the selection on the row.
    void PlaceCursor(int nRow);
    void CopyLines(const LineRange& range);
    void EraseLines(const LineRange& range);
    // After a change of the program: views refilled, project modified, the
    // grid's normal colour.
    void AfterChange();
    void OnKeyDown(int* pKey);
    void ShowPopupMenu();
    bool HasLines() const;

    CGridCtrl* m_grid;
    int m_nCurrentLine = 0;
    std::optional<OLE_COLOR> m_clrSelection;  // the grid's own, before the first SelectLine
    QMenu* m_pPopup = nullptr;
};
