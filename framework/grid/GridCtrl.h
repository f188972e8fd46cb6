#pragma once

// The grid control of the programs' windows: a table of text cells with
// fixed (title) rows and columns, hidden rows and columns, a choice list per
// column, check-box columns, per-cell colours and fonts, merged cells, a
// current cell with a selection, in-cell editing with events that let the
// owner refuse an edit, and printing.
//
//     m_grid = new CGridCtrl(this, IDC_GRID);       // found again with GetDlgItem(IDC_GRID)
//     m_grid->SetRows(2); m_grid->SetCols(3); m_grid->SetFixedRows(1);
//     m_grid->SetTextMatrix(0, 0, "Name");
//     m_grid->SetColWidth(0, 2000);                 // twips
//     m_grid->SetEditable(GRID_EDIT_KBDMOUSE);
//     connect(m_grid, &CGridCtrl::ValidateEdit, this, &CMyDlg::OnValidateEdit);
//
// Rows and columns count from 0 and include the fixed ones. Sizes are in
// twips (1/1440 inch, see Twips.h). Reading a cell outside the grid gives an
// empty text and writing one does nothing.
//
// Events are Qt signals, raised on the GUI thread in the order the list
// below gives; a handler that sets `*cancel` refuses what the event
// announces. Handlers may change the grid, the current cell and the editable
// switch from inside an event. Programs that know the edit events by their
// dispatch ids find BeforeEdit under 21, ValidateEdit 23, AfterEdit 24 and
// ChangeEdit 28.
//
//   BeforeEdit(row, col, cancel)       an edit of the cell is about to begin (typing, F2, a
//                                      double click, a click on a check box or list button,
//                                      EditCell). Refused, or the grid made not editable in the
//                                      handler of an edit the user began: no edit.
//   ChangeEdit()                       the user changed the editor's text.
//   ValidateEdit(row, col, cancel)     the edited text (GetEditText) is about to be kept.
//                                      Refused: the editor stays open with the text, or,
//                                      when the program ended the edit (SetRow ...), the
//                                      text is dropped.
//   AfterEdit(row, col)                the text was kept (also when it did not change).
//   CellChanged(row, col)              a cell's text changed, by the program or an edit.
//   BeforeRowColChange(oldRow, oldCol, newRow, newCol, cancel)
//                                      the current cell is about to move (by the user or
//                                      the program); refused: it stays.
//   RowColChange(oldRow, oldCol, newRow, newCol)
//                                      the current cell moved.
//   BeforeMouseDown(button, modifiers, x, y, cancel)
//                                      a mouse button went down; refused: the grid does
//                                      nothing of its own with the press (MouseDown is still
//                                      raised).
//   MouseDown / MouseUp (button, ...), MouseMove(buttons, modifiers, x, y)
//                                      x, y in pixels of the grid; GetMouseRow/GetMouseCol
//                                      tell the cell under the mouse.
//   Click()                            the left button, pressed in the grid, was released
//                                      (not the release that ends a double click).
//   DblClick()                         a double click.
//   KeyDown(key, modifiers)            a key was pressed while the grid (not its editor) has
//                                      the focus; a handler that sets `*key` to 0 takes the
//                                      key from the grid. Key codes are Qt::Key values.
//   CellButtonClick(row, col)          the button of a cell whose list is "..." was clicked.
//   DrawCell(painter, row, col, rect, done)
//                                      with owner drawing on, before each cell is drawn; the
//                                      painter's background() holds the cell's back colour.
//                                      Setting `*done` means the handler drew the cell;
//                                      otherwise the grid draws it with the background the
//                                      handler left on the painter. (Connecting to it needs
//                                      <QPainter>.)
//
// Mouse: a left click moves the current cell (with Shift, or dragging, it
// extends the selection); in an editable grid it also ticks a check box
// (an edit: ValidateEdit sees "TRUE" or "FALSE"), and on the current cell a
// list's button drops the list down and a "..." button raises
// CellButtonClick. A double click edits the current cell of a grid editable
// by mouse.
//
// Keyboard: arrows, Home/End (row), Ctrl+Home/End (grid), Page Up/Down move
// the current cell, Shift extends the selection; Tab moves to the next cell
// only while Tab moves between cells (SetTabMovesCells), otherwise the focus
// moves on. In an editable grid, typing starts an edit with the typed text,
// F2 an edit of the whole text, Space ticks a check box. In the editor,
// Enter keeps the text, Escape drops it, Tab and (in a plain text) Up/Down
// keep it and move on. Leaving the grid keeps the text, from the event loop
// once the focus has moved, so that the owner can tell where it went. A
// close asked of a window the grid lies in (the program's close, a signal's,
// or the close box) keeps the text as Enter would before that window's own
// close runs, so that the program's questions see the change.
//
// Fixed rows and columns never scroll and never take the current cell from
// the mouse or the keyboard; the program may still put it there. A merged
// cell never crosses from fixed into scrolling cells.
//
// Settings that the programs make by dispatch id: SetProperty and its
// relatives take the ids listed there.
//
// GUI thread only.

#include <QFrame>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

#include "framework/grid/GridColor.h"
#include "framework/window/DrawnTexts.h"
#include "framework/window/Wnd.h"

class QPainter;

namespace framework {
class GridModel;
class GridPanes;
class GridDelegate;
class GridCellEditor;
class GridComboList;
struct GridCellLook;
struct GridSpan;
}  // namespace framework

// Editable.
constexpr int GRID_EDIT_NONE = 0;
constexpr int GRID_EDIT_KBD = 1;       // typing and F2 begin an edit
constexpr int GRID_EDIT_KBDMOUSE = 2;  // and a double click

// SelectionMode.
constexpr int GRID_SEL_FREE = 0;   // any range of cells
constexpr int GRID_SEL_BYROW = 1;  // whole rows

// HighLight: when the selection is drawn in the selection colours.
constexpr int GRID_HIGHLIGHT_NEVER = 0;
constexpr int GRID_HIGHLIGHT_ALWAYS = 1;
constexpr int GRID_HIGHLIGHT_WITHFOCUS = 2;

// MergeCells: off, or on for the rows and columns chosen with SetMergeRow and
// SetMergeCol (every non-zero value).
constexpr int GRID_MERGE_NEVER = 0;
constexpr int GRID_MERGE_ON = 1;

// ColAlignment.
constexpr int GRID_ALIGN_LEFTTOP = 0;
constexpr int GRID_ALIGN_LEFTCENTER = 1;
constexpr int GRID_ALIGN_LEFTBOTTOM = 2;
constexpr int GRID_ALIGN_CENTERTOP = 3;
constexpr int GRID_ALIGN_CENTERCENTER = 4;
constexpr int GRID_ALIGN_CENTERBOTTOM = 5;
constexpr int GRID_ALIGN_RIGHTTOP = 6;
constexpr int GRID_ALIGN_RIGHTCENTER = 7;
constexpr int GRID_ALIGN_RIGHTBOTTOM = 8;

// ColDataType.
constexpr int GRID_DT_TEXT = 0;
constexpr int GRID_DT_BOOLEAN = 1;  // check boxes: "TRUE" (or any non-zero value) ticks

// BorderStyle.
constexpr int GRID_BORDER_NONE = 0;
constexpr int GRID_BORDER_SINGLE = 1;

// PrintGrid orientation.
constexpr int GRID_PRINT_DEFAULT = 0;
constexpr int GRID_PRINT_PORTRAIT = 1;
constexpr int GRID_PRINT_LANDSCAPE = 2;

// Dispatch ids of settings, for SetProperty (grid), SetIndexedProperty (a
// row or a column) and SetCellProperty (a range of cells).
constexpr DISPID GRID_DISPID_MERGECELLS = 62;      // grid: SetMergeCells
constexpr DISPID GRID_DISPID_HIGHLIGHT = 71;       // grid: SetHighLight
constexpr DISPID GRID_DISPID_SELECTIONMODE = 88;   // grid: SetSelectionMode
constexpr DISPID GRID_DISPID_TABMOVESCELLS = 101;  // grid: SetTabMovesCells
constexpr DISPID GRID_DISPID_MERGEROW = 122;       // row: SetMergeRow
constexpr DISPID GRID_DISPID_ISSUBTOTAL = 134;     // row: SetIsSubtotal
constexpr DISPID GRID_DISPID_COLALIGNMENT = 138;   // column: SetColAlignment
constexpr long GRID_CELLPROP_FONTBOLD = 13;        // cells: SetCellFontBold
// Accepted and without effect on this grid's look: grid 12, 30, 31, 41, 61,
// 66, 103, 178; column 119, 157; row 145.

class CGridCtrl : public QFrame, public CWnd, public framework::IDrawnTexts {
    Q_OBJECT

public:
    // A grid of 2 rows and 2 columns, the first of each fixed. A non-zero
    // nID becomes its control id.
    explicit CGridCtrl(QWidget* pParent = nullptr, int nID = 0);
    ~CGridCtrl() override;

    // --- Rows and columns ---------------------------------------------------
    int GetRows() const;
    void SetRows(int nRows);  // fewer rows than fixed ones lowers the fixed count
    int GetCols() const;
    void SetCols(int nCols);
    int GetFixedRows() const;
    void SetFixedRows(int nFixedRows);  // at most the row count
    int GetFixedCols() const;
    void SetFixedCols(int nFixedCols);

    // Adds a row at nIndex (-1: at the end) holding the item's texts, one per
    // column from column 0, separated by tabs.
    void AddItem(const QString& item, int nIndex = -1);
    void RemoveItem(int nIndex);

    // --- Cells --------------------------------------------------------------
    QString GetTextMatrix(int nRow, int nCol) const;
    void SetTextMatrix(int nRow, int nCol, const QString& text);
    // The text as a number: its leading decimal number, "TRUE" -1, 0 for
    // anything else.
    double GetValueMatrix(int nRow, int nCol) const;
    // The current cell's text.
    QString GetText() const;
    void SetText(const QString& text);
    // Empties the texts of all cells; everything else stays.
    void Clear();

    // --- Current cell, selection, scrolling ---------------------------------
    int GetRow() const;  // -1 when the grid has no rows
    void SetRow(int nRow);
    int GetCol() const;
    void SetCol(int nCol);
    // The other corner of the selection; the current cell is the first.
    int GetRowSel() const;
    void SetRowSel(int nRowSel);
    int GetColSel() const;
    void SetColSel(int nColSel);
    // Current cell (nRow1, nCol1), selection to (nRow2, nCol2).
    void Select(int nRow1, int nCol1, int nRow2, int nCol2);
    int GetSelectionMode() const;
    void SetSelectionMode(int nMode);
    int GetHighLight() const;
    void SetHighLight(int nHighLight);

    int GetTopRow() const;  // the first scrolling row in view
    void SetTopRow(int nRow);
    int GetRightCol() const;  // the last column with a part in view
    void ShowCell(int nRow, int nCol);
    // The cell under the mouse at the last mouse event; -1 outside cells.
    int GetMouseRow() const;
    int GetMouseCol() const;
    // The cell's rectangle in the grid's pixels, its grid lines included (a
    // merged cell's whole rectangle), cut to what is in view; empty when the
    // cell is not.
    QRect GetCellRect(int nRow, int nCol) const;

    // --- Sizes (twips) ------------------------------------------------------
    int GetColWidth(int nCol) const;
    void SetColWidth(int nCol, int nTwips);  // -1: the default width
    int GetRowHeight(int nRow) const;
    void SetRowHeight(int nRow, int nTwips);  // -1: the default height
    // Fits the columns nCol1 to nCol2 (-1: nCol1 only) to the widest text of
    // their rows that can be seen; merged cells spanning columns do not count.
    void AutoSize(int nCol1, int nCol2 = -1);
    // Widens the columns nCol1 to nCol2 (-1: nCol1 only) where the texts of
    // row nRow need more room than they have; narrows none. A row that
    // changed is fitted so without looking at all the others.
    void AutoSizeRow(int nRow, int nCol1, int nCol2 = -1);
    // Widens the columns nCol1 to nCol2 (-1: nCol1 only) to the widest text
    // of their shown rows, narrowing none: widths set before stay as least
    // widths.
    void WidenToFit(int nCol1, int nCol2 = -1);
    // Widens column nCol, narrowing it not, so that each of `texts` fits
    // a cell below the fixed rows, beside the button the column's current
    // cell shows and in the box that edits a cell of a list: for the texts
    // a column will hold.
    void WidenForTexts(int nCol, const QStringList& texts);

    // The room the shown rows and columns take, with the border: the size
    // at which the grid needs no scroll bars.
    QSize GetContentsSize() const;
    // In the directions given, the grid asks its layout for at least the
    // room its contents take (with room for a scroll bar across the other
    // direction), and asks anew whenever that changes; none: the grid takes
    // what its layout gives it.
    void SetSizeToContents(Qt::Orientations orientations);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool GetRowHidden(int nRow) const;
    void SetRowHidden(int nRow, bool bHidden);
    // Hides (shows) the rows nRow1 to nRow2 in one step: cheaper than row by
    // row for many rows.
    void SetRowsHidden(int nRow1, int nRow2, bool bHidden);
    bool GetColHidden(int nCol) const;
    void SetColHidden(int nCol, bool bHidden);
    // The text a cell of column nCol shows in place of each text it may
    // hold: a name that files and callers keep as it is, shown in the
    // user's language. GetTextMatrix gives the text held; a cell holding a
    // text not among them shows it as it is.
    void SetColShownTexts(int nCol, const QHash<QString, QString>& shown);

    // --- Choice lists and editing -------------------------------------------
    // The column's choice list (GridComboList.h gives the form).
    QString GetColComboList(int nCol) const;
    void SetColComboList(int nCol, const QString& list);
    // A list for the next edit only, in place of its column's; set it in
    // BeforeEdit. The edit's end empties it.
    QString GetComboList() const;
    void SetComboList(const QString& list);
    // The entry of the current or last edit's list that its text shows; -1
    // for none.
    int GetComboIndex() const;
    // An entry's code (-1: the entry GetComboIndex gives); empty when it has
    // none.
    QString GetComboData(int nIndex = -1) const;

    int GetEditable() const;
    void SetEditable(int nEditable);
    // Begins an edit of the current cell (whatever Editable says), raising
    // BeforeEdit first. False when none began.
    bool EditCell();
    bool IsEditing() const;
    // The editor's text while editing; afterwards the text the last edit
    // kept (or offered to ValidateEdit).
    QString GetEditText() const;
    void SetEditText(const QString& text);
    bool GetTabMovesCells() const;
    void SetTabMovesCells(bool bCells);

    // --- Check boxes --------------------------------------------------------
    int GetColDataType(int nCol) const;
    void SetColDataType(int nCol, int nType);
    bool GetCellChecked(int nRow, int nCol) const;           // the value is not 0
    void SetCellChecked(int nRow, int nCol, bool bChecked);  // "TRUE" or "FALSE"

    // --- Colours, fonts, alignment ------------------------------------------
    OLE_COLOR GetBackColor() const;
    void SetBackColor(OLE_COLOR color);
    OLE_COLOR GetForeColor() const;
    void SetForeColor(OLE_COLOR color);
    OLE_COLOR GetBackColorFixed() const;
    void SetBackColorFixed(OLE_COLOR color);
    OLE_COLOR GetForeColorFixed() const;
    void SetForeColorFixed(OLE_COLOR color);
    OLE_COLOR GetBackColorSel() const;
    void SetBackColorSel(OLE_COLOR color);
    OLE_COLOR GetForeColorSel() const;
    void SetForeColorSel(OLE_COLOR color);

    // Cell formats of the range (corners in any order, clipped to the grid).
    void SetCellBackColor(int nRow1, int nCol1, int nRow2, int nCol2, OLE_COLOR color);
    void SetCellForeColor(int nRow1, int nCol1, int nRow2, int nCol2, OLE_COLOR color);
    void SetCellFontBold(int nRow1, int nCol1, int nRow2, int nCol2, bool bBold);
    void SetCellFontSize(int nRow1, int nCol1, int nRow2, int nCol2, float points);
    // The colour the cell is drawn with (its own or the grid's), outside any
    // selection.
    OLE_COLOR GetCellBackColor(int nRow, int nCol) const;
    OLE_COLOR GetCellForeColor(int nRow, int nCol) const;
    bool GetCellFontBold(int nRow, int nCol) const;

    QString GetFontName() const;
    void SetFontName(const QString& name);
    float GetFontSize() const;  // points
    void SetFontSize(float points);

    int GetColAlignment(int nCol) const;
    void SetColAlignment(int nCol, int nAlignment);

    int GetBorderStyle() const;
    void SetBorderStyle(int nStyle);

    // --- Merging, outline ---------------------------------------------------
    int GetMergeCells() const;
    void SetMergeCells(int nMerge);
    bool GetMergeRow(int nRow) const;
    void SetMergeRow(int nRow, bool bMerge);
    bool GetMergeCol(int nCol) const;
    void SetMergeCol(int nCol, bool bMerge);
    // A header (subtotal) row of an outline: a mark the grid keeps for its
    // owner, who skips such rows when searching.
    bool GetIsSubtotal(int nRow) const;
    void SetIsSubtotal(int nRow, bool bSubtotal);

    // --- Owner drawing, printing --------------------------------------------
    // Texts longer than their cell break into lines at word ends (a cell
    // tall enough shows them whole); off, a cell shows one line per line.
    bool GetWordWrap() const;
    void SetWordWrap(bool bWrap);
    // The last shown column takes the width the others leave in view.
    bool GetExtendLastCol() const;
    void SetExtendLastCol(bool bExtend);

    bool GetOwnerDraw() const;
    void SetOwnerDraw(bool bOwnerDraw);

    // Prints the rows and columns that can be seen, the fixed rows again at
    // the top of every page, scaled down to the page width when wider, with
    // margins in twips, through the application's printer; the print dialog
    // first when bShowDialog. False when cancelled or the printer failed.
    bool PrintGrid(const QString& docName, bool bShowDialog = true, int nOrientation = GRID_PRINT_DEFAULT,
                   int nMarginLR = 1440, int nMarginTB = 1440);

    // Every shown cell's text (a check box as its mark), its cell where the
    // grid would draw it, in view or not.
    std::vector<framework::DrawnText> GetDrawnTexts() override;

    // --- Settings by dispatch id --------------------------------------------
    // The ids above; false (and nothing changes) for any other.
    bool SetProperty(DISPID dispid, long value);
    bool SetIndexedProperty(DISPID dispid, int nIndex, long value);
    bool SetCellProperty(long property, int nRow1, int nCol1, int nRow2, int nCol2, long value);

signals:
    void BeforeEdit(int row, int col, bool* cancel);
    void ChangeEdit();
    void ValidateEdit(int row, int col, bool* cancel);
    void AfterEdit(int row, int col);
    void CellChanged(int row, int col);
    void BeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool* cancel);
    void RowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void BeforeMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y, bool* cancel);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void Click();
    void DblClick();
    void KeyDown(int* key, Qt::KeyboardModifiers modifiers);
    void CellButtonClick(int row, int col);
    void DrawCell(QPainter* painter, int row, int col, const QRect& rect, bool* done);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    enum class EditOrigin { User, Program };
    enum class EditEnd { KeepOpenIfRefused, DropIfRefused };

    bool IsScrollingCell(int nRow, int nCol) const;
    bool IsSelected(int nRow, int nCol) const;
    framework::GridCellLook CellLook(int nRow, int nCol, bool bForPrint) const;
    // The cell's text as it is shown (SetColShownTexts).
    const QString& ShownText(int nRow, int nCol) const;
    // Widens the columns nCol1 to nCol2 where the shown texts of rows nRow1
    // to nRow2 need more room than they have.
    void WidenToRows(int nRow1, int nRow2, int nCol1, int nCol2);
    // Per cell (row * GetCols() + col): whether it is merged with a
    // neighbouring column.
    std::vector<bool> MergedAcross(const std::vector<framework::GridSpan>& spans) const;
    // The room a cell needs when its column is fitted.
    int FitWidth(int nRow, int nCol) const;
    int RowPixels(int nRow) const;
    QSize FittedSize(QSize size) const;
    // A row's or column's size or presence changed.
    void ContentsResized();
    void PaintCell(QPainter& painter, const QRect& rect, int nRow, int nCol);
    QFont CellFont(int nRow, int nCol) const;

    // Current cell and selection.
    bool MoveTo(int nRow, int nCol);
    void ExtendTo(int nRow, int nCol);
    void RepaintSelection();
    void ClampCursor();
    // The next scrolling row (column) that can be seen, from `from` in
    // steps of `step` (+1 or -1); -1 when there is none.
    int NextRow(int from, int step) const;
    int NextCol(int from, int step) const;
    bool MoveByKey(int key, Qt::KeyboardModifiers modifiers);
    bool MoveByTab(bool backwards);
    // The cell the user moved to comes into view: the grid scrolls to it
    // (`scrollGrid`), and the pane around a grid sized to its contents
    // (a scroll area) scrolls to show it whole, its list's arrow with it.
    void Reveal(int nRow, int nCol, bool scrollGrid);
    // An editable grid's cell made current by a press at `pos`: its check
    // box toggles, and a press on its button (`wasCurrent`) drops its list
    // or tells of the button.
    void ClickedCurrent(int nRow, int nCol, bool wasCurrent, QPoint pos);

    // The panes were made: they take the sizes and the focus, and their
    // events come here.
    void OnPanesMade();

    // Editing.
    bool BeginEdit(EditOrigin origin, int start, const QString& text);
    bool EndEdit(EditEnd end);
    void CancelEdit();
    void ConnectEditor();
    void OnEditorCommit(int exit);
    void OnEditorFocusLost();
    // While an edit is open, the windows the grid lies in are watched for
    // a close asked of them.
    void WatchCloses(bool bWatch);
    void ToggleCheck(int nRow, int nCol);
    framework::GridComboList ListOfCell(int nCol) const;

    // Events from the panes.
    bool HandleKey(QKeyEvent* event);
    void HandleMouse(QObject* viewport, QMouseEvent* event);
    void HandleMousePress(QObject* viewport, QMouseEvent* event, int nRow, int nCol);

    // Structure.
    void AfterStructureChange();
    void ApplyRowHeight(int nRow);
    void ApplyColWidth(int nCol);
    void ApplyFont();
    void ScheduleMerge();
    void ApplyMerge();
    std::vector<framework::GridSpan> MergedSpans() const;

    std::unique_ptr<Private> m_p;
};
