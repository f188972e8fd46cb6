/*
 * Runs a grid control that keeps its settings, current cell, selection and edit state in one
 * private struct, its cells in a model, and shows them through panes of table views. Setters store
 * a value and then ask for what follows from it: a repaint, new pixel sizes or a queued merge.
 * Keys and mouse events of the panes arrive through eventFilter and lead to signals, cell moves,
 * selections and edits, several of which the owner can refuse. An edit goes from BeginEdit through
 * the editor's signals to EndEdit or CancelEdit, and changes to the grid's structure end it first.
 * Painting and printing share one description of a cell, made by CellLook.
 */
#include "framework/grid/GridCtrl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <array>

#include "framework/app/WinApp.h"
#include "framework/grid/GridCellEditor.h"
#include "framework/grid/GridCellLook.h"
#include "framework/grid/GridComboList.h"
#include "framework/grid/GridDelegate.h"
#include "framework/grid/GridMerge.h"
#include "framework/grid/GridModel.h"
#include "framework/grid/GridPanes.h"
#include "framework/grid/GridPrinter.h"
#include "framework/grid/GridTextWidths.h"
#include "framework/grid/Twips.h"
#include "framework/modal/ModalLoop.h"
#include "framework/queue/ModalWait.h"

using framework::GridCellEditor;
using framework::GridCellLook;
using framework::GridComboList;
using framework::GridModel;
using framework::kGridColorUnset;

namespace {

// Two thirds of an inch: 960 of its 1440 twips, which is 64 pixels at 96 to the inch.
constexpr int kDefaultColWidthTwips = 960;
// Settings programs make by dispatch id that decide nothing in this grid's
// look: of the grid, and of a row or a column.
constexpr std::array<DISPID, 8> kLookOnlyIds = {12, 30, 31, 41, 61, 66, 103, 178};
constexpr std::array<DISPID, 3> kLookOnlyIndexedIds = {119, 145, 157};
constexpr int kRowPadding = 4;  // pixels above and below the text of a default row
// The grid line at a cell's right takes a pixel of its column's width:
// a cell is painted a pixel narrower than its column.
constexpr int kGridLine = 1;
// The texts written for a check box. Read back as numbers they are -1 and, for want of digits, 0.
const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");

// The text's leading decimal number ("12.5 mm" gives 12.5); "TRUE" is -1.
double LeadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(kTrue, Qt::CaseInsensitive) == 0) return -1;
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == '+' || trimmed[end] == '-')) ++end;
    const qsizetype digits = end;
    while (end < trimmed.size() && trimmed[end].isDigit()) ++end;
    if (end < trimmed.size() && trimmed[end] == '.') {
        ++end;
        while (end < trimmed.size() && trimmed[end].isDigit()) ++end;
    }
    // No digit was read, so "abc", "-", "." and "-." are all 0. A lone digit also ends one place
    // after the start, which is why the character there is compared with the point.
    if (end == digits || (end == digits + 1 && trimmed[digits] == '.')) return 0;
    return trimmed.left(end).toDouble();
}

// Splits a combined alignment into its two directions. Of a value in range, the quotient by 3
// picks the horizontal part and the remainder the vertical one: 5 gives 5 / 3 = 1, centred across,
// and 5 % 3 = 2, at the bottom. Values out of range are drawn left and centred vertically, so the
// array indexes stay within bounds.
Qt::Alignment AlignmentOf(int alignment) {
    if (alignment < GRID_ALIGN_LEFTTOP || alignment > GRID_ALIGN_RIGHTBOTTOM)
        return Qt::AlignLeft | Qt::AlignVCenter;
    static constexpr Qt::AlignmentFlag kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::AlignmentFlag kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return kHorizontal[alignment / 3] | kVertical[alignment % 3];
}

}  // namespace

// The grid's whole state. row and col are the current cell, rowSel and colSel the opposite corner
// of the selection, which may lie on any side of it; -1 stands for no cell.
struct CGridCtrl::Private {
    GridModel model;
    framework::GridDelegate* delegate = nullptr;
    framework::GridPanes* panes = nullptr;
    GridCellEditor editor;
    framework::GridTextWidths textWidths;

    int fixedRows = 0;
    int fixedCols = 0;
    int row = -1;
    int col = -1;
    int rowSel = -1;
    int colSel = -1;
    // The cell under the latest mouse event, stored before that event's signals are raised so that
    // their handlers can ask for it.
    int mouseRow = -1;
    int mouseCol = -1;

    int selectionMode = GRID_SEL_FREE;
    int highLight = GRID_HIGHLIGHT_ALWAYS;
    int editable = GRID_EDIT_NONE;
    int mergeCells = GRID_MERGE_NEVER;
    int borderStyle = GRID_BORDER_SINGLE;
    bool tabMovesCells = false;
    bool ownerDraw = false;
    // The directions in which the size hints follow the contents; with none set, ContentsResized
    // does nothing.
    Qt::Orientations sizeToContents;
    bool wordWrap = false;

    // Kept as system colour indexes, not as RGB values: CellLook resolves them whenever it
    // describes a cell, so the cells follow a change of the application's palette.
    OLE_COLOR backColor = OleSysColor(5);
    OLE_COLOR foreColor = OleSysColor(8);
    OLE_COLOR backColorFixed = OleSysColor(15);
    OLE_COLOR foreColorFixed = OleSysColor(18);
    OLE_COLOR backColorSel = OleSysColor(13);
    OLE_COLOR foreColorSel = OleSysColor(14);

    // Editing: the list for the next edit, the list and outcome of the
    // current or last one, the cell being edited.
    QString comboList;
    GridComboList editList;
    int comboIndex = -1;
    QString editText;
    // Both are -1 while no cell is edited, so the tests for hiding the edited row or column cannot
    // match then.
    int editRow = -1;
    int editCol = -1;
    // A loss of focus has been posted to OnEditorFocusLost and is still waiting; further losses
    // until then add nothing.
    bool commitQueued = false;
    bool validating = false;  // ValidateEdit runs; the edit cannot end meanwhile

    // ApplyMerge is waiting in the event loop, and one run will cover whatever changes before it.
    bool mergeQueued = false;
    bool leftDown = false;  // the left button went down on a cell of the grid
    // The release that ends a double click raises no Click. A dialog that the
    // double click opens takes that release, so the next press clears it.
    bool afterDblClick = false;
    // The height of rows that have none of their own, set by ApplyFont from the grid's font.
    int defaultRowPixels = 0;
};

// The order matters. The delegate must exist for the panes to take it, and the panes for
// ConnectEditor and the setters below, which all reach through m_p->panes.
CGridCtrl::CGridCtrl(QWidget* pParent, int nID)
    : QFrame(pParent), CWnd(this), m_p(std::make_unique<Private>()) {
    if (nID) SetDlgCtrlID(this, nID);
    m_p->delegate = new framework::GridDelegate([this](QPainter& painter, const QRect& rect, int row,
                                                       int col) { PaintCell(painter, rect, row, col); },
                                                this);
    m_p->panes = new framework::GridPanes(this, m_p->model, m_p->delegate);
    connect(m_p->panes, &framework::GridPanes::panesMade, this, [this] { OnPanesMade(); });
    setFocusPolicy(Qt::StrongFocus);

    ConnectEditor();

    SetBorderStyle(GRID_BORDER_SINGLE);
    SetBackColor(m_p->backColor);
    ApplyFont();
    SetRows(2);
    SetCols(2);
    SetFixedRows(1);
    SetFixedCols(1);
    // SetRows and SetCols have already put the current cell at 0, 0, and fixing a row and a column
    // does not move it away. It is placed on the one scrolling cell of the 2 by 2 grid directly,
    // so no signal is raised.
    m_p->row = m_p->rowSel = 1;
    m_p->col = m_p->colSel = 1;
}

CGridCtrl::~CGridCtrl() {
    // The panes go before the model they show and the editor that lies in
    // one of them.
    m_p->editor.close();
    const QList<QTableView*> views = findChildren<QTableView*>(Qt::FindDirectChildrenOnly);
    for (QTableView* view : views) {
        // Views can still get events while they are being destroyed. Without the filters these no
        // longer reach eventFilter, which uses the panes.
        view->removeEventFilter(this);
        view->viewport()->removeEventFilter(this);
    }
    // Everything that shows the model is deleted here, while m_p is still alive. Left to the base
    // class as child widgets, the views would outlive it, since members are destroyed before the
    // base.
    delete m_p->panes;
    qDeleteAll(views);
}

// Connects the table views once they exist. The body takes the focus on the grid's behalf, its
// keys and each view's mouse events go through eventFilter first, and the sizes set before the
// views were there are applied to them.
void CGridCtrl::OnPanesMade() {
    QTableView* body = m_p->panes->body();
    setFocusProxy(body);
    body->installEventFilter(this);
    // Mouse events are delivered to a view's viewport, not to the view itself, so the filter goes
    // there; the views over the fixed cells need it as much as the body.
    for (QObject* child : children())
        if (auto* view = qobject_cast<QTableView*>(child)) view->viewport()->installEventFilter(this);
    // Rows without a height of their own take the panes' default.
    for (int row = 0; row < GetRows(); ++row)
        if (m_p->model.row(row).heightTwips >= 0) ApplyRowHeight(row);
    for (int col = 0; col < GetCols(); ++col) ApplyColWidth(col);
}

// The editor only asks; the grid decides. A commit goes through EndEdit, where the owner can
// refuse the text, a cancel drops it without asking, and a loss of focus is handled after the
// event that caused it.
void CGridCtrl::ConnectEditor() {
    GridCellEditor* editor = &m_p->editor;
    connect(editor, &GridCellEditor::changed, this, &CGridCtrl::ChangeEdit);
    connect(editor, &GridCellEditor::commitRequested, this,
            [this](GridCellEditor::Exit exit) { OnEditorCommit(static_cast<int>(exit)); });
    connect(editor, &GridCellEditor::cancelRequested, this, [this] { CancelEdit(); });
    connect(editor, &GridCellEditor::focusLost, this, [this] {
        // Kept once the focus has settled, so that the owner sees where it went.
        if (m_p->commitQueued) return;
        m_p->commitQueued = true;
        // Posted to no window, so that a nested loop that keeps this one
        // (a box the focus went to) takes the edit as it comes.
        framework::postCall(QCoreApplication::instance(), [grid = QPointer<CGridCtrl>(this)] {
            // The grid may have been deleted while the call was waiting; the QPointer is null
            // then.
            if (grid) grid->OnEditorFocusLost();
        });
    });
    // When the body reports a move, the open editor is laid over the new place of its cell;
    // otherwise it would stay behind over another one.
    connect(m_p->panes, &framework::GridPanes::bodyMoved, this, [this] {
        if (IsEditing())
            m_p->editor.move(m_p->panes->body()->visualRect(m_p->model.index(m_p->editRow, m_p->editCol)));
    });
}

// Ends the edit if the focus has really left it. Nothing happens when the edit is over by now,
// when the focus is in the editor or in a child of it, such as an editable box's line edit, or
// while a ValidateEdit handler runs, which may itself have taken the focus with a message box.
void CGridCtrl::OnEditorFocusLost() {
    m_p->commitQueued = false;
    QWidget* editor = m_p->editor.widget();
    QWidget* focus = QApplication::focusWidget();
    if (editor && !m_p->validating && focus != editor && !editor->isAncestorOf(focus))
        EndEdit(EditEnd::KeepOpenIfRefused);
}

// ---------------------------------------------------------------------------
// Rows and columns

int CGridCtrl::GetRows() const {
    return m_p->model.rows();
}

// An open edit ends before the resize, because its cell may disappear. Refused text is dropped, so
// that an owner's refusal cannot block the change; the other methods that reshape the grid do the
// same.
void CGridCtrl::SetRows(int nRows) {
    if (nRows < 0) return;
    EndEdit(EditEnd::DropIfRefused);
    m_p->model.resize(nRows, m_p->model.cols());
    if (m_p->fixedRows > nRows) m_p->fixedRows = nRows;
    AfterStructureChange();
}

int CGridCtrl::GetCols() const {
    return m_p->model.cols();
}

void CGridCtrl::SetCols(int nCols) {
    if (nCols < 0) return;
    EndEdit(EditEnd::DropIfRefused);
    const int oldCols = m_p->model.cols();
    m_p->model.resize(m_p->model.rows(), nCols);
    if (m_p->fixedCols > nCols) m_p->fixedCols = nCols;
    // Only the added columns need their width passed to the panes. Going from 3 to 5 columns
    // applies 3 and 4; when columns are removed the loop does not run.
    for (int col = oldCols; col < nCols; ++col) ApplyColWidth(col);
    AfterStructureChange();
}

int CGridCtrl::GetFixedRows() const {
    return m_p->fixedRows;
}

void CGridCtrl::SetFixedRows(int nFixedRows) {
    nFixedRows = std::clamp(nFixedRows, 0, GetRows());
    // An unchanged count returns before EndEdit, so an open edit goes on undisturbed.
    if (nFixedRows == m_p->fixedRows) return;
    EndEdit(EditEnd::DropIfRefused);
    m_p->fixedRows = nFixedRows;
    AfterStructureChange();
}

int CGridCtrl::GetFixedCols() const {
    return m_p->fixedCols;
}

void CGridCtrl::SetFixedCols(int nFixedCols) {
    nFixedCols = std::clamp(nFixedCols, 0, GetCols());
    if (nFixedCols == m_p->fixedCols) return;
    EndEdit(EditEnd::DropIfRefused);
    m_p->fixedCols = nFixedCols;
    AfterStructureChange();
}

void CGridCtrl::AddItem(const QString& item, int nIndex) {
    EndEdit(EditEnd::DropIfRefused);
    // A negative index, or one past the end, appends: in a grid of 4 rows both -1 and 9 become 4.
    if (nIndex < 0 || nIndex > GetRows()) nIndex = GetRows();
    m_p->model.insertRow(nIndex);
    AfterStructureChange();
    const QStringList texts = item.split('\t');
    // Tabs separate the columns. Texts beyond the last column are dropped, and columns for which
    // there is no text are not written. Each text goes through SetTextMatrix and so can raise
    // CellChanged.
    for (int col = 0; col < std::min<int>(texts.size(), GetCols()); ++col)
        SetTextMatrix(nIndex, col, texts[col]);
}

void CGridCtrl::RemoveItem(int nIndex) {
    if (nIndex < 0 || nIndex >= GetRows()) return;
    EndEdit(EditEnd::DropIfRefused);
    m_p->model.removeRow(nIndex);
    // Removing a fixed row does not lower the count: the row after it becomes fixed in its place.
    // The count drops only when fewer rows than that are left.
    m_p->fixedRows = std::min(m_p->fixedRows, GetRows());
    AfterStructureChange();
}

// Brings panes, current cell, spans and layout in line with a new structure. Callers change the
// model and the fixed counts first, since everything here is read from them.
void CGridCtrl::AfterStructureChange() {
    framework::GridPanes& panes = *m_p->panes;
    panes.setFixed(m_p->fixedRows, m_p->fixedCols);
    // Rows and columns next to the fixed border may have moved across it.
    for (int row = 0; row <= std::min(m_p->fixedRows, GetRows() - 1); ++row) panes.applyRowHidden(row);
    for (int col = 0; col <= std::min(m_p->fixedCols, GetCols() - 1); ++col) panes.applyColHidden(col);
    ClampCursor();
    ScheduleMerge();
    panes.relayout();
    panes.repaint();
    ContentsResized();
}

// Puts the current cell and the selection back inside the grid after it shrank or grew, without
// raising signals. With 5 rows of which 1 is fixed, row 7 becomes 4 and row -1 becomes 1. If there
// are no rows, or no current row and all are fixed, it is -1.
void CGridCtrl::ClampCursor() {
    const auto clamp = [](int& value, int count, int fixed) {
        if (value >= count) value = count - 1;
        if (value < 0 && count > fixed) value = fixed;
    };
    clamp(m_p->row, GetRows(), m_p->fixedRows);
    clamp(m_p->col, GetCols(), m_p->fixedCols);
    m_p->rowSel = std::clamp(m_p->rowSel, -1, GetRows() - 1);
    m_p->colSel = std::clamp(m_p->colSel, -1, GetCols() - 1);
    // A selection without a far corner of its own is just the current cell.
    if (m_p->rowSel < 0) m_p->rowSel = m_p->row;
    if (m_p->colSel < 0) m_p->colSel = m_p->col;
}

// ---------------------------------------------------------------------------
// Cells

QString CGridCtrl::GetTextMatrix(int nRow, int nCol) const {
    return m_p->model.contains(nRow, nCol) ? m_p->model.text(nRow, nCol) : QString();
}

// The one way by which the grid's own code changes a cell's text. A cell outside the grid, or a
// false from the model's setText, ends it without CellChanged.
void CGridCtrl::SetTextMatrix(int nRow, int nCol, const QString& text) {
    if (!m_p->model.contains(nRow, nCol) || !m_p->model.setText(nRow, nCol, text)) return;
    // Spans depend on the texts, so a new text can join or part cells, but only in a row or column
    // that merges.
    if (m_p->mergeCells != GRID_MERGE_NEVER && (m_p->model.row(nRow).merge || m_p->model.col(nCol).merge))
        ScheduleMerge();
    emit CellChanged(nRow, nCol);
}

double CGridCtrl::GetValueMatrix(int nRow, int nCol) const {
    return LeadingNumber(GetTextMatrix(nRow, nCol));
}

QString CGridCtrl::GetText() const {
    return GetTextMatrix(m_p->row, m_p->col);
}

void CGridCtrl::SetText(const QString& text) {
    SetTextMatrix(m_p->row, m_p->col, text);
}

// Empties the texts of all cells, those in fixed and hidden rows and columns too. Formats, sizes
// and the current cell stay as they are.
void CGridCtrl::Clear() {
    for (int row = 0; row < GetRows(); ++row)
        for (int col = 0; col < GetCols(); ++col) SetTextMatrix(row, col, QString());
}

// ---------------------------------------------------------------------------
// Current cell and selection

int CGridCtrl::GetRow() const {
    return m_p->row;
}

// The move goes through MoveTo, so the owner can refuse it and the selection shrinks to the one
// cell. An open edit is ended before that question is asked, and stays ended if the move is
// refused.
void CGridCtrl::SetRow(int nRow) {
    if (nRow < 0 || nRow >= GetRows()) return;
    EndEdit(EditEnd::DropIfRefused);
    MoveTo(nRow, m_p->col);
}

int CGridCtrl::GetCol() const {
    return m_p->col;
}

void CGridCtrl::SetCol(int nCol) {
    if (nCol < 0 || nCol >= GetCols()) return;
    EndEdit(EditEnd::DropIfRefused);
    MoveTo(m_p->row, nCol);
}

int CGridCtrl::GetRowSel() const {
    return m_p->rowSel;
}

// Moves the far corner alone: the current cell stays, no signal is raised and an open edit goes
// on.
void CGridCtrl::SetRowSel(int nRowSel) {
    if (nRowSel < 0 || nRowSel >= GetRows()) return;
    m_p->rowSel = nRowSel;
    RepaintSelection();
}

int CGridCtrl::GetColSel() const {
    return m_p->colSel;
}

void CGridCtrl::SetColSel(int nColSel) {
    if (nColSel < 0 || nColSel >= GetCols()) return;
    m_p->colSel = nColSel;
    RepaintSelection();
}

void CGridCtrl::Select(int nRow1, int nCol1, int nRow2, int nCol2) {
    if (!m_p->model.contains(nRow1, nCol1) || !m_p->model.contains(nRow2, nCol2)) return;
    EndEdit(EditEnd::DropIfRefused);
    if (!MoveTo(nRow1, nCol1)) return;
    // Set after MoveTo, which puts the far corner on the current cell. If the owner refuses the
    // move, the old selection remains whole.
    m_p->rowSel = nRow2;
    m_p->colSel = nCol2;
    RepaintSelection();
}

int CGridCtrl::GetSelectionMode() const {
    return m_p->selectionMode;
}

void CGridCtrl::SetSelectionMode(int nMode) {
    m_p->selectionMode = nMode == GRID_SEL_BYROW ? GRID_SEL_BYROW : GRID_SEL_FREE;
    RepaintSelection();
}

int CGridCtrl::GetHighLight() const {
    return m_p->highLight;
}

void CGridCtrl::SetHighLight(int nHighLight) {
    m_p->highLight = std::clamp(nHighLight, GRID_HIGHLIGHT_NEVER, GRID_HIGHLIGHT_WITHFOCUS);
    RepaintSelection();
}

// Makes a cell current and shrinks the selection to it. BeforeRowColChange comes before anything
// is stored, so a refusal leaves all as it was; RowColChange comes after, so handlers already read
// the new cell from GetRow and GetCol. For the cell that is current already neither is raised, but
// the selection still shrinks. Callers check the range beforehand.
bool CGridCtrl::MoveTo(int nRow, int nCol) {
    const int oldRow = m_p->row;
    const int oldCol = m_p->col;
    if (nRow != oldRow || nCol != oldCol) {
        bool cancel = false;
        emit BeforeRowColChange(oldRow, oldCol, nRow, nCol, &cancel);
        if (cancel) return false;
    }
    m_p->row = m_p->rowSel = nRow;
    m_p->col = m_p->colSel = nCol;
    RepaintSelection();
    if (nRow != oldRow || nCol != oldCol) emit RowColChange(oldRow, oldCol, nRow, nCol);
    return true;
}

// Moves the selection's far corner and scrolls it into view. A drag calls this for each mouse
// move, many of them within one cell, and the first test ends those without a repaint.
void CGridCtrl::ExtendTo(int nRow, int nCol) {
    if (nRow == m_p->rowSel && nCol == m_p->colSel) return;
    m_p->rowSel = nRow;
    m_p->colSel = nCol;
    m_p->panes->showCell(nRow, nCol);
    RepaintSelection();
}

void CGridCtrl::RepaintSelection() {
    m_p->panes->repaint();
}

// The nearest shown scrolling row, starting with `from` itself, or -1 at the end; callers
// therefore pass the current row plus the step. With one fixed row and row 3 hidden, NextRow(3, 1)
// is 4, while NextRow(0, -1) is -1 because fixed rows are not entered.
int CGridCtrl::NextRow(int from, int step) const {
    if (step > 0) from = std::max(from, m_p->fixedRows);
    for (int row = from; row >= m_p->fixedRows && row < GetRows(); row += step)
        if (!m_p->model.row(row).hidden) return row;
    return -1;
}

int CGridCtrl::NextCol(int from, int step) const {
    if (step > 0) from = std::max(from, m_p->fixedCols);
    for (int col = from; col >= m_p->fixedCols && col < GetCols(); col += step)
        if (!m_p->model.col(col).hidden) return col;
    return -1;
}

// Handles the movement keys and returns true for each of them, even when nothing moves, so that
// the table view does not act on them with a cursor of its own. False means the key is some other
// one, which HandleKey may take as typed text.
bool CGridCtrl::MoveByKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool whole = modifiers & Qt::ControlModifier;
    // With Shift the far corner of the selection travels and the current cell stays; without it
    // the current cell itself moves.
    const int fromRow = extend ? m_p->rowSel : m_p->row;
    const int fromCol = extend ? m_p->colSel : m_p->col;
    int row = fromRow;
    int col = fromCol;
    const auto pageRows = [this] {
        const int height = m_p->panes->body()->viewport()->height();
        // At least one row, even in a viewport lower than a row. A viewport of 210 pixels with
        // default rows of 20 pages by 10 rows.
        return std::max(1, height / std::max(1, m_p->defaultRowPixels));
    };
    const auto stepRows = [&](int count, int step) {
        // Counts shown rows only and stops at the last one it can reach, so a page key near the
        // end goes to the end instead of failing.
        for (int moved = 0; moved < count; ++moved) {
            const int next = NextRow(row + step, step);
            if (next < 0) break;
            row = next;
        }
    };
    // A move past the last row or column that can be seen stays put.
    const auto keep = [](int next, int current) { return next >= 0 ? next : current; };
    switch (key) {
        case Qt::Key_Up:
            stepRows(1, -1);
            break;
        case Qt::Key_Down:
            stepRows(1, 1);
            break;
        case Qt::Key_PageUp:
            stepRows(pageRows(), -1);
            break;
        case Qt::Key_PageDown:
            stepRows(pageRows(), 1);
            break;
        case Qt::Key_Left:
            col = keep(NextCol(col - 1, -1), col);
            break;
        case Qt::Key_Right:
            col = keep(NextCol(col + 1, 1), col);
            break;
        case Qt::Key_Home:
            // NextCol lifts 0 to the first scrolling column, and skips it if it is hidden.
            col = keep(NextCol(0, 1), col);
            if (whole) row = keep(NextRow(0, 1), row);
            break;
        case Qt::Key_End:
            col = keep(NextCol(GetCols() - 1, -1), col);
            if (whole) row = keep(NextRow(GetRows() - 1, -1), row);
            break;
        default:
            return false;
    }
    if (row < 0 || col < 0 || (row == fromRow && col == fromCol)) return true;
    if (extend) {
        ExtendTo(row, col);
    } else if (MoveTo(row, col)) {
        Reveal(row, col, true);
    }
    return true;
}

// Goes through the shown scrolling cells in reading order and returns false past either end, so
// that Tab then leaves the grid. With columns 1 to 3 scrolling, Tab goes from row 2, column 3 to
// row 3, column 1, and backwards the same way. A move the owner refuses still counts as handled,
// and the focus stays.
bool CGridCtrl::MoveByTab(bool backwards) {
    const int step = backwards ? -1 : 1;
    // From a current cell in the fixed rows, Tab enters at the first shown scrolling row.
    int row = m_p->row < m_p->fixedRows ? NextRow(0, 1) : m_p->row;
    int col = NextCol(m_p->col + step, step);
    if (col < 0) {
        row = NextRow(row + step, step);
        col = backwards ? NextCol(GetCols() - 1, -1) : NextCol(0, 1);
    }
    if (row < 0 || col < 0) return false;
    if (MoveTo(row, col)) Reveal(row, col, true);
    return true;
}

// Brings a cell into sight, first in the grid if asked, then in the scroll area around it. The
// second step serves a grid fitted to its contents, which may be larger than the visible part of
// the pane it lies in. A mouse click passes false, so that the cells do not shift under the
// pointer.
void CGridCtrl::Reveal(int nRow, int nCol, bool scrollGrid) {
    if (scrollGrid) m_p->panes->showCell(nRow, nCol);
    if (!m_p->sizeToContents) return;
    QWidget* parent = parentWidget();
    while (parent && !qobject_cast<QScrollArea*>(parent)) parent = parent->parentWidget();
    auto* pane = qobject_cast<QScrollArea*>(parent);
    const QRect cell = GetCellRect(nRow, nCol);
    // mapTo needs the scroll area's widget to be an ancestor of the grid, and an empty rectangle
    // has no centre to show.
    if (!pane || !pane->widget() || !pane->widget()->isAncestorOf(this) || cell.isEmpty()) return;
    const QPoint centre = mapTo(pane->widget(), cell.center());
    // The margins are half the cell and one pixel more, counted from its centre: a cell 101 pixels
    // wide asks for 51 on either side and so is shown whole where the pane has the room.
    pane->ensureVisible(centre.x(), centre.y(), cell.width() / 2 + 1, cell.height() / 2 + 1);
}

int CGridCtrl::GetTopRow() const {
    return m_p->panes->topRow();
}

void CGridCtrl::SetTopRow(int nRow) {
    m_p->panes->setTopRow(nRow);
}

int CGridCtrl::GetRightCol() const {
    return m_p->panes->rightCol();
}

void CGridCtrl::ShowCell(int nRow, int nCol) {
    m_p->panes->showCell(nRow, nCol);
}

int CGridCtrl::GetMouseRow() const {
    return m_p->mouseRow;
}

int CGridCtrl::GetMouseCol() const {
    return m_p->mouseCol;
}

QRect CGridCtrl::GetCellRect(int nRow, int nCol) const {
    return m_p->panes->cellRect(nRow, nCol);
}

// ---------------------------------------------------------------------------
// Sizes

int CGridCtrl::GetColWidth(int nCol) const {
    if (nCol < 0 || nCol >= GetCols()) return 0;
    const int twips = m_p->model.col(nCol).widthTwips;
    // A negative width in the model means that none was set; 0 is a width like any other.
    return twips >= 0 ? twips : kDefaultColWidthTwips;
}

void CGridCtrl::SetColWidth(int nCol, int nTwips) {
    if (nCol < 0 || nCol >= GetCols()) return;
    // All negative values become -1, which returns the column to the default width.
    m_p->model.col(nCol).widthTwips = std::max(nTwips, -1);
    ApplyColWidth(nCol);
}

int CGridCtrl::GetRowHeight(int nRow) const {
    if (nRow < 0 || nRow >= GetRows()) return 0;
    const int twips = m_p->model.row(nRow).heightTwips;
    return twips >= 0 ? twips : PixelsToTwipsY(m_p->defaultRowPixels);
}

void CGridCtrl::SetRowHeight(int nRow, int nTwips) {
    if (nRow < 0 || nRow >= GetRows()) return;
    m_p->model.row(nRow).heightTwips = std::max(nTwips, -1);
    ApplyRowHeight(nRow);
}

void CGridCtrl::ApplyColWidth(int nCol) {
    m_p->panes->applyColWidth(nCol, std::max(0, TwipsToPixelsX(GetColWidth(nCol))));
    ContentsResized();
}

void CGridCtrl::ApplyRowHeight(int nRow) {
    m_p->panes->applyRowHeight(nRow, RowPixels(nRow));
    ContentsResized();
}

// Sets each column to its widest shown cell, which can make it narrower as well as wider, and then
// makes room for texts merged across columns. A negative nCol2 means nCol1 alone; the two may come
// in either order and are cut to the grid.
void CGridCtrl::AutoSize(int nCol1, int nCol2) {
    if (nCol2 < 0) nCol2 = nCol1;
    if (nCol1 > nCol2) std::swap(nCol1, nCol2);
    nCol1 = std::max(nCol1, 0);
    nCol2 = std::min(nCol2, GetCols() - 1);
    if (nCol1 > nCol2) return;

    // Cells merged with a neighbouring column do not count.
    const std::vector<framework::GridSpan> spans = MergedSpans();
    const std::vector<bool> spanned = MergedAcross(spans);
    for (int col = nCol1; col <= nCol2; ++col) {
        int widest = 0;
        for (int row = 0; row < GetRows(); ++row) {
            if (m_p->model.row(row).hidden || spanned[static_cast<size_t>(row) * GetCols() + col]) continue;
            widest = std::max(widest, FitWidth(row, col));
        }
        // Hidden rows were skipped. In a column where no cell counted, widest is still 0, and the
        // column gets that width.
        m_p->model.col(col).widthTwips = PixelsToTwipsX(widest);
        ApplyColWidth(col);
    }
    // A merged cell's text spans its columns: the last shown one of them
    // takes what the others leave it short.
    for (const framework::GridSpan& span : spans) {
        const int spanEnd = span.col + span.colCount - 1;
        // Takes only spans of two or more columns that lie wholly in the requested range, so that
        // columns outside it keep their width.
        if (span.colCount < 2 || span.col < nCol1 || spanEnd > nCol2 || m_p->model.row(span.row).hidden)
            continue;
        int have = 0;
        int last = -1;
        for (int col = span.col; col <= spanEnd; ++col) {
            if (m_p->model.col(col).hidden) continue;
            have += TwipsToPixelsX(GetColWidth(col));
            last = col;
        }
        // The look is asked for as if for print, which leaves out the button of the current cell,
        // so the result does not depend on where the cursor is.
        const int need = framework::GridDelegate::textWidth(CellLook(span.row, span.col, true)) + kGridLine;
        if (last < 0 || have >= need) continue;
        // The last shown column gets the missing pixels and one more: columns of 60 and 40 under a
        // text that needs 130 leave 30 missing, and the last becomes 40 + 130 - 100 + 1 = 71.
        m_p->model.col(last).widthTwips = PixelsToTwipsX(TwipsToPixelsX(GetColWidth(last)) + need - have + 1);
        ApplyColWidth(last);
    }
}

// Measures this one row and widens where needed; a column already wide enough keeps its width.
void CGridCtrl::AutoSizeRow(int nRow, int nCol1, int nCol2) {
    WidenToRows(nRow, nRow, nCol1, nCol2);
}

void CGridCtrl::WidenToFit(int nCol1, int nCol2) {
    WidenToRows(0, GetRows() - 1, nCol1, nCol2);
}

// Shared by AutoSizeRow and WidenToFit. Unlike AutoSize it makes no column narrower, so a width
// set by the program holds as a minimum.
void CGridCtrl::WidenToRows(int nRow1, int nRow2, int nCol1, int nCol2) {
    if (nCol2 < 0) nCol2 = nCol1;
    if (nCol1 > nCol2) std::swap(nCol1, nCol2);
    nCol1 = std::max(nCol1, 0);
    nCol2 = std::min(nCol2, GetCols() - 1);
    nRow1 = std::max(nRow1, 0);
    nRow2 = std::min(nRow2, GetRows() - 1);
    // As in AutoSize, a cell merged with a neighbouring column does not count.
    const std::vector<bool> spanned = MergedAcross(MergedSpans());
    for (int col = nCol1; col <= nCol2; ++col) {
        int need = 0;
        for (int row = nRow1; row <= nRow2; ++row)
            if (!m_p->model.row(row).hidden && !spanned[static_cast<size_t>(row) * GetCols() + col])
                need = std::max(need, FitWidth(row, col));
        // Compared in pixels, the unit of the measured texts, and only then stored in twips.
        if (need <= TwipsToPixelsX(GetColWidth(col))) continue;
        m_p->model.col(col).widthTwips = PixelsToTwipsX(need);
        ApplyColWidth(col);
    }
}

// Makes room for texts the column may show later, without putting them in cells. They are measured
// in the format of the first scrolling row, or of the last row when all rows are fixed; a grid
// without rows has no format to measure with.
void CGridCtrl::WidenForTexts(int nCol, const QStringList& texts) {
    const int row = std::min(m_p->fixedRows, GetRows() - 1);
    if (nCol < 0 || nCol >= GetCols() || row < 0) return;
    int need = 0;
    for (const QString& text : texts)
        need = std::max(need, m_p->textWidths.width(m_p->model.format(row, nCol), text,
                                                    [&] { return CellFont(row, nCol); }));
    const GridComboList list(GetColComboList(nCol));
    if (!list.isPlainText()) need += framework::GridDelegate::buttonRoom();
    // Two things must fit: the text with the cell's button beside it, and the combo box that opens
    // over the cell. The wider one counts. For plain text or a "..." button widthFor gives 0, and
    // the text decides.
    need = std::max(need, GridCellEditor::widthFor(list, CellFont(row, nCol), texts)) + kGridLine;
    if (need <= TwipsToPixelsX(GetColWidth(nCol))) return;
    m_p->model.col(nCol).widthTwips = PixelsToTwipsX(need);
    ApplyColWidth(nCol);
}

// One flag per cell at row * columns + column, set for cells merged sideways: in a grid of 3
// columns, a span over columns 0 and 1 of row 2 sets flags 6 and 7. Their text may spread over
// several columns, so it must not widen one alone. Spans one column wide are left out, since their
// text has to fit that column.
std::vector<bool> CGridCtrl::MergedAcross(const std::vector<framework::GridSpan>& spans) const {
    std::vector<bool> spanned(static_cast<size_t>(GetRows()) * GetCols(), false);
    for (const framework::GridSpan& span : spans)
        for (int col = span.col; span.colCount > 1 && col < span.col + span.colCount; ++col)
            spanned[static_cast<size_t>(span.row) * GetCols() + col] = true;
    return spanned;
}

// The frame on both sides plus the shown rows and columns, fixed ones included, without scroll
// bars.
QSize CGridCtrl::GetContentsSize() const {
    QSize size(2 * frameWidth(), 2 * frameWidth());
    for (int col = 0; col < GetCols(); ++col)
        if (!m_p->model.col(col).hidden) size.rwidth() += std::max(0, TwipsToPixelsX(GetColWidth(col)));
    for (int row = 0; row < GetRows(); ++row)
        if (!m_p->model.row(row).hidden) size.rheight() += RowPixels(row);
    return size;
}

void CGridCtrl::SetSizeToContents(Qt::Orientations orientations) {
    m_p->sizeToContents = orientations;
    // Minimum keeps a layout from making the grid smaller than its size hint, which in a fitted
    // direction is the size of the contents.
    setSizePolicy(orientations & Qt::Horizontal ? QSizePolicy::Minimum : QSizePolicy::Preferred,
                  orientations & Qt::Vertical ? QSizePolicy::Minimum : QSizePolicy::Preferred);
    updateGeometry();
}

QSize CGridCtrl::sizeHint() const {
    return FittedSize(QFrame::sizeHint());
}

QSize CGridCtrl::minimumSizeHint() const {
    return FittedSize(QFrame::minimumSizeHint());
}

QSize CGridCtrl::FittedSize(QSize size) const {
    const Qt::Orientations fitted = m_p->sizeToContents;
    if (!fitted) return size;
    const QSize contents = GetContentsSize();
    // A direction that is not fitted may need a scroll bar, which takes
    // room from the fitted one.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Fitted across only, contents 300 pixels wide with a bar of 16 ask for 316; fitted both ways,
    // for 300.
    if (fitted & Qt::Horizontal) size.setWidth(contents.width() + (fitted & Qt::Vertical ? 0 : bar));
    if (fitted & Qt::Vertical) size.setHeight(contents.height() + (fitted & Qt::Horizontal ? 0 : bar));
    return size;
}

// Called after changes of sizes, hidden state and structure, so that the layout around a fitted
// grid asks for its size hints again.
void CGridCtrl::ContentsResized() {
    if (m_p->sizeToContents) updateGeometry();
}

int CGridCtrl::RowPixels(int nRow) const {
    const int twips = m_p->model.row(nRow).heightTwips;
    return twips >= 0 ? std::max(0, TwipsToPixelsY(twips)) : m_p->defaultRowPixels;
}

// The pixels the cell needs, with its grid line. In a check box column the scrolling cells need
// the box, while the heading is measured as text. It is the shown text that is measured, which may
// be longer than the stored one.
int CGridCtrl::FitWidth(int nRow, int nCol) const {
    const bool fixed = nRow < m_p->fixedRows || nCol < m_p->fixedCols;
    if (!fixed && m_p->model.col(nCol).boolean) return framework::GridDelegate::checkWidth() + kGridLine;
    return kGridLine + m_p->textWidths.width(m_p->model.format(nRow, nCol), ShownText(nRow, nCol),
                                             [&] { return CellFont(nRow, nCol); });
}

bool CGridCtrl::GetRowHidden(int nRow) const {
    return nRow >= 0 && nRow < GetRows() && m_p->model.row(nRow).hidden;
}

void CGridCtrl::SetRowHidden(int nRow, bool bHidden) {
    if (nRow < 0 || nRow >= GetRows() || m_p->model.row(nRow).hidden == bHidden) return;
    // Ended first, or the editor would be left lying over a cell that is no longer shown.
    if (bHidden && nRow == m_p->editRow) EndEdit(EditEnd::DropIfRefused);
    m_p->model.row(nRow).hidden = bHidden;
    m_p->panes->applyRowHidden(nRow);
    ContentsResized();
}

// Hides or shows a range with a single call to the panes, where SetRowHidden would make one for
// each row. The bounds may come in either order and are cut to the grid.
void CGridCtrl::SetRowsHidden(int nRow1, int nRow2, bool bHidden) {
    if (nRow1 > nRow2) std::swap(nRow1, nRow2);
    nRow1 = std::max(nRow1, 0);
    nRow2 = std::min(nRow2, GetRows() - 1);
    if (nRow1 > nRow2) return;
    if (bHidden && m_p->editRow >= nRow1 && m_p->editRow <= nRow2) EndEdit(EditEnd::DropIfRefused);
    for (int row = nRow1; row <= nRow2; ++row) m_p->model.row(row).hidden = bHidden;
    m_p->panes->applyRowsHidden(nRow1, nRow2);
    ContentsResized();
}

bool CGridCtrl::GetColHidden(int nCol) const {
    return nCol >= 0 && nCol < GetCols() && m_p->model.col(nCol).hidden;
}

void CGridCtrl::SetColHidden(int nCol, bool bHidden) {
    if (nCol < 0 || nCol >= GetCols() || m_p->model.col(nCol).hidden == bHidden) return;
    if (bHidden && nCol == m_p->editCol) EndEdit(EditEnd::DropIfRefused);
    m_p->model.col(nCol).hidden = bHidden;
    m_p->panes->applyColHidden(nCol);
    ContentsResized();
}

// Replaces texts for drawing and measuring only: with "1" mapped to "Yes" the cell shows Yes,
// while GetTextMatrix, the editor and the merging still work with "1".
void CGridCtrl::SetColShownTexts(int nCol, const QHash<QString, QString>& shown) {
    if (nCol < 0 || nCol >= GetCols()) return;
    m_p->model.col(nCol).shownTexts = shown;
    m_p->model.repaint(0, nCol, GetRows() - 1, nCol);
}

// ---------------------------------------------------------------------------
// Choice lists and editing

QString CGridCtrl::GetColComboList(int nCol) const {
    return nCol >= 0 && nCol < GetCols() ? m_p->model.col(nCol).comboList : QString();
}

void CGridCtrl::SetColComboList(int nCol, const QString& list) {
    if (nCol < 0 || nCol >= GetCols()) return;
    m_p->model.col(nCol).comboList = list;
    m_p->model.repaint(0, nCol, GetRows() - 1, nCol);
}

QString CGridCtrl::GetComboList() const {
    return m_p->comboList;
}

void CGridCtrl::SetComboList(const QString& list) {
    m_p->comboList = list;
}

// During an edit the editor's present choice, afterwards the one with which the last edit ended.
int CGridCtrl::GetComboIndex() const {
    return IsEditing() ? m_p->editor.comboIndex() : m_p->comboIndex;
}

QString CGridCtrl::GetComboData(int nIndex) const {
    if (nIndex < 0) nIndex = GetComboIndex();
    // editList is kept after the edit closes, so an AfterEdit handler can still ask for the code
    // of the entry chosen.
    const auto& entries = m_p->editList.entries();
    return nIndex >= 0 && nIndex < static_cast<int>(entries.size()) ? entries[nIndex].code : QString();
}

// A list set with SetComboList goes before the column's own, for one edit: CancelEdit and a
// refused BeginEdit clear it.
GridComboList CGridCtrl::ListOfCell(int nCol) const {
    return GridComboList(m_p->comboList.isEmpty() ? GetColComboList(nCol) : m_p->comboList);
}

int CGridCtrl::GetEditable() const {
    return m_p->editable;
}

void CGridCtrl::SetEditable(int nEditable) {
    m_p->editable = std::clamp(nEditable, GRID_EDIT_NONE, GRID_EDIT_KBDMOUSE);
    // The current cell shows its list button only while the grid can be edited.
    RepaintSelection();
}

// Edits the current cell at the program's request. A check box has no editor: it is toggled at
// once, and the false returned says that no edit is open.
bool CGridCtrl::EditCell() {
    if (IsEditing() || !IsScrollingCell(m_p->row, m_p->col)) return false;
    if (m_p->model.col(m_p->col).boolean) {
        ToggleCheck(m_p->row, m_p->col);
        return false;
    }
    return BeginEdit(EditOrigin::Program, static_cast<int>(GridCellEditor::Start::SelectAll), GetText());
}

bool CGridCtrl::IsEditing() const {
    return m_p->editor.isOpen();
}

// Between edits this is the text of the last one. ToggleCheck, which opens no editor, puts the new
// value there for its ValidateEdit handler to read or change with SetEditText.
QString CGridCtrl::GetEditText() const {
    return IsEditing() ? m_p->editor.text() : m_p->editText;
}

void CGridCtrl::SetEditText(const QString& text) {
    if (IsEditing())
        m_p->editor.setText(text);
    else
        m_p->editText = text;
}

bool CGridCtrl::GetTabMovesCells() const {
    return m_p->tabMovesCells;
}

void CGridCtrl::SetTabMovesCells(bool bCells) {
    m_p->tabMovesCells = bCells;
}

bool CGridCtrl::IsScrollingCell(int nRow, int nCol) const {
    return nRow >= m_p->fixedRows && nCol >= m_p->fixedCols && m_p->model.contains(nRow, nCol) &&
           !m_p->model.row(nRow).hidden && !m_p->model.col(nCol).hidden;
}

// Opens the editor over the current cell and returns whether it did. A user needs an editable
// grid, while the program may edit without that. `text` is what the editor starts with: the cell's
// text, or the character just typed.
bool CGridCtrl::BeginEdit(EditOrigin origin, int start, const QString& text) {
    const int row = m_p->row;
    const int col = m_p->col;
    if (IsEditing() || !IsScrollingCell(row, col)) return false;
    if (origin == EditOrigin::User && m_p->editable == GRID_EDIT_NONE) return false;
    bool cancel = false;
    emit BeforeEdit(row, col, &cancel);
    // The BeforeEdit handler may have turned editing off, moved to another cell or begun an edit
    // of its own, so all of this is tested again. If the edit does not go ahead, a list the
    // handler set is dropped, or the next cell edited would get it.
    const bool refused = cancel || (origin == EditOrigin::User && m_p->editable == GRID_EDIT_NONE);
    if (refused || row != m_p->row || col != m_p->col || IsEditing()) {
        m_p->comboList.clear();
        return false;
    }
    // Read only after BeforeEdit, so that a list set by its handler counts.
    m_p->editList = ListOfCell(col);
    m_p->comboIndex = m_p->editList.indexOfText(GetTextMatrix(row, col));
    m_p->editRow = row;
    m_p->editCol = col;
    framework::GridPanes& panes = *m_p->panes;
    // Scrolls before the rectangle is asked for, since the editor is placed where the cell lies at
    // that moment.
    panes.showCell(row, col);
    QTableView* body = panes.body();
    m_p->editor.open(body->viewport(), body->visualRect(m_p->model.index(row, col)), CellFont(row, col), text,
                     m_p->editList, static_cast<GridCellEditor::Start>(start));
    WatchCloses(true);
    panes.repaint();
    return true;
}

// Tries to keep the edited text. True lets the caller go on, also when there was no edit; false
// means that the editor is still open. If the owner refuses the text, DropIfRefused throws it away
// and gives true, and KeepOpenIfRefused leaves the editor open and gives false.
bool CGridCtrl::EndEdit(EditEnd end) {
    if (!IsEditing()) return true;
    // A ValidateEdit handler that moves the cell or shows a box leads back here; the edit it is
    // judging must not be ended under it.
    if (m_p->validating) return false;
    const int row = m_p->editRow;
    const int col = m_p->editCol;
    bool cancel = false;
    m_p->validating = true;
    emit ValidateEdit(row, col, &cancel);
    m_p->validating = false;
    if (!IsEditing()) return true;  // the handler ended it
    if (cancel) {
        if (end == EditEnd::DropIfRefused) CancelEdit();
        return end == EditEnd::DropIfRefused;
    }
    // Read before CancelEdit closes the editor, and after ValidateEdit, whose handler may have
    // changed the text.
    m_p->editText = m_p->editor.text();
    m_p->comboIndex = m_p->editor.comboIndex();
    CancelEdit();
    // CancelEdit has reset editRow and editCol, hence the copies. The editor is closed before the
    // text is stored, so the handlers of CellChanged and AfterEdit find no edit open and can begin
    // another.
    SetTextMatrix(row, col, m_p->editText);
    emit AfterEdit(row, col);
    return true;
}

// Closes the editor without storing its text; EndEdit uses it too, once it has taken the text.
void CGridCtrl::CancelEdit() {
    QWidget* editor = m_p->editor.widget();
    // Asked before the editor closes and loses the focus. Only an editor that had it hands it to
    // the body; if the user has gone to another control, the focus stays there.
    const bool hadFocus = editor && (editor == QApplication::focusWidget() ||
                                     editor->isAncestorOf(QApplication::focusWidget()));
    m_p->editor.close();
    WatchCloses(false);
    m_p->editRow = m_p->editCol = -1;
    m_p->comboList.clear();
    if (hadFocus) m_p->panes->body()->setFocus(Qt::OtherFocusReason);
    m_p->panes->repaint();
}

void CGridCtrl::OnEditorCommit(int exit) {
    // Refused text keeps the editor open, and the key that left it moves nothing.
    if (!EndEdit(EditEnd::KeepOpenIfRefused)) return;
    // The key that left the editor acts on the grid as if pressed there.
    int key = 0;
    switch (static_cast<GridCellEditor::Exit>(exit)) {
        case GridCellEditor::Exit::Stay:
            return;
        case GridCellEditor::Exit::Up:
            key = Qt::Key_Up;
            break;
        case GridCellEditor::Exit::Down:
            key = Qt::Key_Down;
            break;
        case GridCellEditor::Exit::Tab:
            key = Qt::Key_Tab;
            break;
        case GridCellEditor::Exit::Backtab:
            key = Qt::Key_Backtab;
            break;
    }
    // Sent to the body, so it passes eventFilter and HandleKey like a real key: Down goes to the
    // next row, and Tab moves on by cell or by control as SetTabMovesCells says. Backtab is a key
    // of its own and needs no Shift.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(m_p->panes->body(), &press);
}

// Filters every window and widget around the grid, because any of them may be the one asked to
// close: a dialog, or an MDI child inside the main window. It is on only while an edit is open.
void CGridCtrl::WatchCloses(bool bWatch) {
    for (QWidget* window = parentWidget(); window; window = window->parentWidget())
        bWatch ? window->installEventFilter(this) : window->removeEventFilter(this);
}

// An edit without an editor: it raises the same signals in the same order as a text edit, and
// either BeforeEdit or ValidateEdit can stop it before the cell changes.
void CGridCtrl::ToggleCheck(int nRow, int nCol) {
    bool cancel = false;
    emit BeforeEdit(nRow, nCol, &cancel);
    // Tested after BeforeEdit, whose handler may switch editing on or off.
    if (cancel || m_p->editable == GRID_EDIT_NONE) return;
    m_p->editText = GetCellChecked(nRow, nCol) ? kFalse : kTrue;
    m_p->comboIndex = -1;
    emit ValidateEdit(nRow, nCol, &cancel);
    if (cancel) return;
    SetTextMatrix(nRow, nCol, m_p->editText);
    emit AfterEdit(nRow, nCol);
}

// ---------------------------------------------------------------------------
// Check boxes

int CGridCtrl::GetColDataType(int nCol) const {
    return nCol >= 0 && nCol < GetCols() && m_p->model.col(nCol).boolean ? GRID_DT_BOOLEAN : GRID_DT_TEXT;
}

void CGridCtrl::SetColDataType(int nCol, int nType) {
    if (nCol < 0 || nCol >= GetCols()) return;
    m_p->model.col(nCol).boolean = nType == GRID_DT_BOOLEAN;
    m_p->model.repaint(0, nCol, GetRows() - 1, nCol);
}

// Goes by the number in the stored text: "TRUE", "1" and "-1" are checked, while "FALSE", "0" and
// an empty cell are not.
bool CGridCtrl::GetCellChecked(int nRow, int nCol) const {
    return GetValueMatrix(nRow, nCol) != 0;
}

void CGridCtrl::SetCellChecked(int nRow, int nCol, bool bChecked) {
    SetTextMatrix(nRow, nCol, bChecked ? kTrue : kFalse);
}

// ---------------------------------------------------------------------------
// Colours, fonts, alignment

OLE_COLOR CGridCtrl::GetBackColor() const {
    return m_p->backColor;
}

void CGridCtrl::SetBackColor(OLE_COLOR color) {
    m_p->backColor = color;
    // The palette colours the area that no cell covers. A system colour is resolved here once,
    // when it is set.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ColorFromOleColor(color));
    palette.setColor(QPalette::Window, ColorFromOleColor(color));
    setPalette(palette);
    setAutoFillBackground(true);
    m_p->panes->repaint();
}

OLE_COLOR CGridCtrl::GetForeColor() const {
    return m_p->foreColor;
}

void CGridCtrl::SetForeColor(OLE_COLOR color) {
    m_p->foreColor = color;
    m_p->panes->repaint();
}

OLE_COLOR CGridCtrl::GetBackColorFixed() const {
    return m_p->backColorFixed;
}

void CGridCtrl::SetBackColorFixed(OLE_COLOR color) {
    m_p->backColorFixed = color;
    m_p->panes->repaint();
}

OLE_COLOR CGridCtrl::GetForeColorFixed() const {
    return m_p->foreColorFixed;
}

void CGridCtrl::SetForeColorFixed(OLE_COLOR color) {
    m_p->foreColorFixed = color;
    m_p->panes->repaint();
}

OLE_COLOR CGridCtrl::GetBackColorSel() const {
    return m_p->backColorSel;
}

void CGridCtrl::SetBackColorSel(OLE_COLOR color) {
    m_p->backColorSel = color;
    m_p->panes->repaint();
}

OLE_COLOR CGridCtrl::GetForeColorSel() const {
    return m_p->foreColorSel;
}

void CGridCtrl::SetForeColorSel(OLE_COLOR color) {
    m_p->foreColorSel = color;
    m_p->panes->repaint();
}

void CGridCtrl::SetCellBackColor(int nRow1, int nCol1, int nRow2, int nCol2, OLE_COLOR color) {
    // Stored in the format of each cell in the range, where it goes before the grid's colours;
    // kGridColorUnset gives the cell back to them.
    m_p->model.changeFormats(nRow1, nCol1, nRow2, nCol2, [color](auto& format) { format.backColor = color; });
}

void CGridCtrl::SetCellForeColor(int nRow1, int nCol1, int nRow2, int nCol2, OLE_COLOR color) {
    m_p->model.changeFormats(nRow1, nCol1, nRow2, nCol2, [color](auto& format) { format.foreColor = color; });
}

void CGridCtrl::SetCellFontBold(int nRow1, int nCol1, int nRow2, int nCol2, bool bBold) {
    m_p->model.changeFormats(nRow1, nCol1, nRow2, nCol2,
                             [bBold](auto& format) { format.fontBold = bBold ? 1 : 0; });
}

void CGridCtrl::SetCellFontSize(int nRow1, int nCol1, int nRow2, int nCol2, float points) {
    m_p->model.changeFormats(nRow1, nCol1, nRow2, nCol2,
                             [points](auto& format) { format.fontSize = points; });
}

OLE_COLOR CGridCtrl::GetCellBackColor(int nRow, int nCol) const {
    if (!m_p->model.contains(nRow, nCol)) return m_p->backColor;
    const OLE_COLOR own = m_p->model.format(nRow, nCol).backColor;
    if (own != kGridColorUnset) return own;
    // A cell without a colour of its own takes the fixed colour if its row or its column is fixed,
    // otherwise the grid's.
    return nRow < m_p->fixedRows || nCol < m_p->fixedCols ? m_p->backColorFixed : m_p->backColor;
}

OLE_COLOR CGridCtrl::GetCellForeColor(int nRow, int nCol) const {
    if (!m_p->model.contains(nRow, nCol)) return m_p->foreColor;
    const OLE_COLOR own = m_p->model.format(nRow, nCol).foreColor;
    if (own != kGridColorUnset) return own;
    return nRow < m_p->fixedRows || nCol < m_p->fixedCols ? m_p->foreColorFixed : m_p->foreColor;
}

bool CGridCtrl::GetCellFontBold(int nRow, int nCol) const {
    return m_p->model.contains(nRow, nCol) && CellFont(nRow, nCol).bold();
}

QString CGridCtrl::GetFontName() const {
    return font().family();
}

void CGridCtrl::SetFontName(const QString& name) {
    QFont changed = font();
    changed.setFamily(name);
    // Nothing is measured here: setFont raises a FontChange event, and changeEvent then calls
    // ApplyFont.
    setFont(changed);
}

float CGridCtrl::GetFontSize() const {
    return static_cast<float>(font().pointSizeF());
}

void CGridCtrl::SetFontSize(float points) {
    if (points <= 0) return;
    QFont changed = font();
    changed.setPointSizeF(points);
    setFont(changed);
}

QFont CGridCtrl::CellFont(int nRow, int nCol) const {
    QFont cellFont = font();
    const framework::GridCellFormat& format = m_p->model.format(nRow, nCol);
    if (format.fontSize > 0) cellFont.setPointSizeF(format.fontSize);
    // fontBold is negative where a cell has no setting of its own, so 0 can mean not bold in a
    // grid whose font is bold.
    if (format.fontBold >= 0) cellFont.setBold(format.fontBold != 0);
    return cellFont;
}

// Works out again what depends on the grid's font. The stored text widths belong to the old font
// and go first; a font 16 pixels high then gives default rows of 16 + 4 = 20 pixels, which rows
// without a height of their own take.
void CGridCtrl::ApplyFont() {
    m_p->textWidths.clear();
    m_p->defaultRowPixels = QFontMetrics(font()).height() + kRowPadding;
    m_p->panes->setDefaultSizes(m_p->defaultRowPixels, TwipsToPixelsX(kDefaultColWidthTwips));
    for (int row = 0; row < GetRows(); ++row) ApplyRowHeight(row);
    for (int col = 0; col < GetCols(); ++col) ApplyColWidth(col);
    m_p->panes->relayout();
}

int CGridCtrl::GetColAlignment(int nCol) const {
    if (nCol < 0 || nCol >= GetCols()) return GRID_ALIGN_LEFTCENTER;
    const int alignment = m_p->model.col(nCol).alignment;
    return alignment >= 0 ? alignment : GRID_ALIGN_LEFTCENTER;
}

void CGridCtrl::SetColAlignment(int nCol, int nAlignment) {
    if (nCol < 0 || nCol >= GetCols()) return;
    m_p->model.col(nCol).alignment = std::clamp(nAlignment, GRID_ALIGN_LEFTTOP, GRID_ALIGN_RIGHTBOTTOM);
    m_p->model.repaint(0, nCol, GetRows() - 1, nCol);
}

int CGridCtrl::GetBorderStyle() const {
    return m_p->borderStyle;
}

void CGridCtrl::SetBorderStyle(int nStyle) {
    m_p->borderStyle = nStyle == GRID_BORDER_NONE ? GRID_BORDER_NONE : GRID_BORDER_SINGLE;
    setFrameStyle(m_p->borderStyle == GRID_BORDER_NONE ? QFrame::NoFrame
                                                       : (QFrame::StyledPanel | QFrame::Sunken));
    // Another frame changes the contents rectangle, so the panes are laid into it again.
    m_p->panes->layout(contentsRect());
    ContentsResized();
}

// ---------------------------------------------------------------------------
// Merging, outline

int CGridCtrl::GetMergeCells() const {
    return m_p->mergeCells;
}

void CGridCtrl::SetMergeCells(int nMerge) {
    // Anything but never turns merging on; which rows and columns merge is set one by one with
    // SetMergeRow and SetMergeCol.
    m_p->mergeCells = nMerge == GRID_MERGE_NEVER ? GRID_MERGE_NEVER : GRID_MERGE_ON;
    ScheduleMerge();
}

bool CGridCtrl::GetMergeRow(int nRow) const {
    return nRow >= 0 && nRow < GetRows() && m_p->model.row(nRow).merge;
}

void CGridCtrl::SetMergeRow(int nRow, bool bMerge) {
    if (nRow < 0 || nRow >= GetRows()) return;
    m_p->model.row(nRow).merge = bMerge;
    ScheduleMerge();
}

bool CGridCtrl::GetMergeCol(int nCol) const {
    return nCol >= 0 && nCol < GetCols() && m_p->model.col(nCol).merge;
}

void CGridCtrl::SetMergeCol(int nCol, bool bMerge) {
    if (nCol < 0 || nCol >= GetCols()) return;
    m_p->model.col(nCol).merge = bMerge;
    ScheduleMerge();
}

bool CGridCtrl::GetIsSubtotal(int nRow) const {
    return nRow >= 0 && nRow < GetRows() && m_p->model.row(nRow).subtotal;
}

void CGridCtrl::SetIsSubtotal(int nRow, bool bSubtotal) {
    if (nRow >= 0 && nRow < GetRows()) m_p->model.row(nRow).subtotal = bSubtotal;
}

void CGridCtrl::ScheduleMerge() {
    // Texts often arrive cell by cell; the spans are worked out once they
    // have, from the event loop.
    if (m_p->mergeQueued) return;
    m_p->mergeQueued = true;
    // Queued on the grid itself, so Qt discards the call if the grid is deleted first.
    QMetaObject::invokeMethod(
        this, [this] { ApplyMerge(); }, Qt::QueuedConnection);
}

void CGridCtrl::ApplyMerge() {
    // Cleared before the work, so that a change from here on queues another run.
    m_p->mergeQueued = false;
    m_p->panes->setSpans(MergedSpans());
}

// Worked out afresh from the present texts and not taken from the panes, so callers get current
// spans even while ApplyMerge is still waiting. It is the stored texts that are compared, not the
// shown ones.
std::vector<framework::GridSpan> CGridCtrl::MergedSpans() const {
    if (m_p->mergeCells == GRID_MERGE_NEVER) return {};
    framework::GridMergeLayout layout{GetRows(), GetCols(), m_p->fixedRows, m_p->fixedCols, {}, {}};
    for (int row = 0; row < GetRows(); ++row) layout.mergeRow.push_back(m_p->model.row(row).merge);
    for (int col = 0; col < GetCols(); ++col) layout.mergeCol.push_back(m_p->model.col(col).merge);
    return framework::ComputeMergedSpans(
        layout, [this](int row, int col) -> const QString& { return m_p->model.text(row, col); });
}

// ---------------------------------------------------------------------------
// Drawing

bool CGridCtrl::IsSelected(int nRow, int nCol) const {
    if (m_p->row < 0 || m_p->col < 0) return false;
    // The selection may run up or left from the current cell: current row 5 and far row 3 select
    // rows 3 to 5.
    const auto [row1, row2] = std::minmax(m_p->row, m_p->rowSel);
    if (nRow < row1 || nRow > row2) return false;
    // By row, the whole row counts whatever the columns are, the current cell included.
    if (m_p->selectionMode == GRID_SEL_BYROW) return true;
    const auto [col1, col2] = std::minmax(m_p->col, m_p->colSel);
    if (nCol < col1 || nCol > col2) return false;
    return nRow != m_p->row || nCol != m_p->col;  // the current cell shows its own colours
}

// The text in the column's table of shown texts, or the stored one if it has no entry there. The
// reference points into the model, so it must not be held across a change to either.
const QString& CGridCtrl::ShownText(int nRow, int nCol) const {
    const QString& text = m_p->model.text(nRow, nCol);
    const QHash<QString, QString>& shown = m_p->model.col(nCol).shownTexts;
    const auto found = shown.constFind(text);
    return found == shown.cend() ? text : *found;
}

// Gathers how a cell looks, for the screen, for print and for measuring merged texts. Selection
// colours, focus frame and button belong to scrolling cells on the screen and are left out for
// print.
GridCellLook CGridCtrl::CellLook(int nRow, int nCol, bool bForPrint) const {
    const GridModel& model = m_p->model;
    const bool fixed = nRow < m_p->fixedRows || nCol < m_p->fixedCols;
    // An open editor takes the focus from the body, but the grid still counts as focused, so the
    // highlight does not vanish during an edit.
    const bool focused = m_p->panes->bodyHasFocus() || IsEditing();
    GridCellLook look;
    look.text = ShownText(nRow, nCol);
    look.font = CellFont(nRow, nCol);
    look.alignment = AlignmentOf(GetColAlignment(nCol));
    look.wordWrap = m_p->wordWrap;
    OLE_COLOR back = GetCellBackColor(nRow, nCol);
    OLE_COLOR fore = GetCellForeColor(nRow, nCol);
    if (!fixed && model.col(nCol).boolean)
        look.check =
            LeadingNumber(look.text) != 0 ? GridCellLook::Check::Checked : GridCellLook::Check::Unchecked;
    if (!bForPrint && !fixed) {
        const bool highlight = m_p->highLight == GRID_HIGHLIGHT_ALWAYS ||
                               (m_p->highLight == GRID_HIGHLIGHT_WITHFOCUS && focused);
        if (highlight && IsSelected(nRow, nCol)) {
            back = m_p->backColorSel;
            fore = m_p->foreColorSel;
        }
        const bool current = nRow == m_p->row && nCol == m_p->col;
        look.focusFrame = current && focused && !IsEditing();
        if (current && m_p->editable != GRID_EDIT_NONE && !IsEditing() &&
            look.check == GridCellLook::Check::None) {
            // The button goes by the column's list alone; a list set with SetComboList counts from
            // the moment an editor opens.
            const GridComboList list(GetColComboList(nCol));
            if (list.hasButton())
                look.button = GridCellLook::Button::Ellipsis;
            else if (!list.isPlainText())
                look.button = GridCellLook::Button::DropDown;
        }
    }
    look.backColor = ColorFromOleColor(back);
    look.foreColor = ColorFromOleColor(fore);
    return look;
}

// Paints one cell for the delegate. In owner draw the handler can paint the whole cell and set
// done, or only set another background on the painter, which the standard drawing then uses.
void CGridCtrl::PaintCell(QPainter& painter, const QRect& rect, int nRow, int nCol) {
    GridCellLook look = CellLook(nRow, nCol, false);
    if (m_p->ownerDraw) {
        painter.save();
        painter.setBackground(look.backColor);
        bool done = false;
        emit DrawCell(&painter, nRow, nCol, rect, &done);
        // Read before restore, which brings back the painter's former background along with
        // anything else the handler changed.
        const QColor back = painter.background().color();
        painter.restore();
        if (done) return;
        look.backColor = back;
    }
    framework::GridDelegate::paintCell(painter, rect, look);
}

// Lists the texts as drawn, each with its font, rectangle and the pane that clips it. Hidden
// cells, empty texts and cells without a rectangle are left out, and before the panes are made
// there is nothing to report.
std::vector<framework::DrawnText> CGridCtrl::GetDrawnTexts() {
    std::vector<framework::DrawnText> texts;
    if (!m_p->panes->made()) return texts;
    const int cols = GetCols();
    // A merged cell is told once, by its first cell.
    std::vector<bool> covered(static_cast<size_t>(GetRows()) * cols, false);
    // Marks all cells of a span but the first: one over columns 1 and 2 of row 4 covers only row
    // 4, column 2.
    for (const framework::GridSpan& span : MergedSpans())
        for (int row = span.row; row < span.row + span.rowCount; ++row)
            for (int col = span.col; col < span.col + span.colCount; ++col)
                covered[static_cast<size_t>(row) * cols + col] = row != span.row || col != span.col;
    for (int row = 0; row < GetRows(); ++row) {
        if (m_p->model.row(row).hidden) continue;
        for (int col = 0; col < cols; ++col) {
            if (m_p->model.col(col).hidden || covered[static_cast<size_t>(row) * cols + col]) continue;
            const GridCellLook look = CellLook(row, col, false);
            const QRect cell = m_p->panes->paintRect(row, col);
            if (cell.isEmpty()) continue;
            framework::DrawnText text{.part = QStringLiteral("cell %1,%2").arg(row).arg(col),
                                      .text = look.text,
                                      .font = look.font,
                                      .rect = framework::GridDelegate::textRect(cell, look),
                                      .flags = look.TextFlags(),
                                      .clip = m_p->panes->paneRect(row, col)};
            // A check box is told as a ticked or an empty box character, with the whole cell as
            // its rectangle and the size of the box as the room it needs. This comes before the
            // test for empty text, as an unchecked cell may hold none.
            if (look.check != GridCellLook::Check::None) {
                text.text = look.check == GridCellLook::Check::Checked ? QStringLiteral("\u2611")
                                                                       : QStringLiteral("\u2610");
                text.rect = cell;
                text.needed =
                    QSize(framework::GridDelegate::checkWidth(), framework::GridDelegate::checkHeight());
            } else if (look.text.isEmpty()) {
                continue;
            }
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

bool CGridCtrl::GetWordWrap() const {
    return m_p->wordWrap;
}

void CGridCtrl::SetWordWrap(bool bWrap) {
    m_p->wordWrap = bWrap;
    m_p->panes->repaint();
}

bool CGridCtrl::GetExtendLastCol() const {
    return m_p->panes->extendLastCol();
}

void CGridCtrl::SetExtendLastCol(bool bExtend) {
    m_p->panes->setExtendLastCol(bExtend);
}

bool CGridCtrl::GetOwnerDraw() const {
    return m_p->ownerDraw;
}

void CGridCtrl::SetOwnerDraw(bool bOwnerDraw) {
    m_p->ownerDraw = bOwnerDraw;
    m_p->panes->repaint();
}

// Prints the shown rows and columns. Refused text of an open edit is dropped first, so the pages
// show what the cells hold. False when the dialog is not answered with OK; otherwise the result of
// the printing.
bool CGridCtrl::PrintGrid(const QString& docName, bool bShowDialog, int nOrientation, int nMarginLR,
                          int nMarginTB) {
    EndEdit(EditEnd::DropIfRefused);
    CWinApp* app = AfxGetApp();
    QPrinter fallback;
    // A reference, so the document name, orientation and margins set below remain in the
    // application's printer afterwards.
    QPrinter& printer = app ? app->GetPrinter() : fallback;
    if (bShowDialog && framework::ModalLoop::printDialog({this, &printer, false}) != IDOK) return false;
    printer.setDocName(docName);
    // Applied after the dialog, so an orientation given by the program prevails over the one
    // chosen there; any other value leaves the printer's as it is.
    if (nOrientation == GRID_PRINT_PORTRAIT || nOrientation == GRID_PRINT_LANDSCAPE)
        printer.setPageOrientation(nOrientation == GRID_PRINT_PORTRAIT ? QPageLayout::Portrait
                                                                       : QPageLayout::Landscape);
    // Margins come in twips: 720 / 1440.0 is half an inch.
    const double lr = nMarginLR / 1440.0;
    const double tb = nMarginTB / 1440.0;
    printer.setPageMargins(QMarginsF(lr, tb, lr, tb), QPageLayout::Inch);

    framework::GridPrintLayout layout;
    for (int row = 0; row < GetRows(); ++row) {
        if (m_p->model.row(row).hidden) continue;
        layout.rows.push_back(row);
        layout.rowHeightTwips.push_back(GetRowHeight(row));
        // Fixed rows come first in the grid, so the shown ones among them are the first headerRows
        // entries of the list.
        if (row < m_p->fixedRows) ++layout.headerRows;
    }
    for (int col = 0; col < GetCols(); ++col) {
        if (m_p->model.col(col).hidden) continue;
        layout.cols.push_back(col);
        layout.colWidthTwips.push_back(GetColWidth(col));
    }
    return framework::PrintGridPages(printer, layout,
                                     [this](int row, int col) { return CellLook(row, col, true); });
}

// ---------------------------------------------------------------------------
// Settings by dispatch id

bool CGridCtrl::SetProperty(DISPID dispid, long value) {
    switch (dispid) {
        case GRID_DISPID_MERGECELLS:
            SetMergeCells(static_cast<int>(value));
            return true;
        case GRID_DISPID_HIGHLIGHT:
            SetHighLight(static_cast<int>(value));
            return true;
        case GRID_DISPID_SELECTIONMODE:
            SetSelectionMode(static_cast<int>(value));
            return true;
        case GRID_DISPID_TABMOVESCELLS:
            SetTabMovesCells(value != 0);
            return true;
        default:
            return std::ranges::find(kLookOnlyIds, dispid) != kLookOnlyIds.end();
    }
}

bool CGridCtrl::SetIndexedProperty(DISPID dispid, int nIndex, long value) {
    switch (dispid) {
        case GRID_DISPID_MERGEROW:
            SetMergeRow(nIndex, value != 0);
            return true;
        case GRID_DISPID_ISSUBTOTAL:
            SetIsSubtotal(nIndex, value != 0);
            return true;
        case GRID_DISPID_COLALIGNMENT:
            SetColAlignment(nIndex, static_cast<int>(value));
            return true;
        default:
            return std::ranges::find(kLookOnlyIndexedIds, dispid) != kLookOnlyIndexedIds.end();
    }
}

bool CGridCtrl::SetCellProperty(long property, int nRow1, int nCol1, int nRow2, int nCol2, long value) {
    // Bold is the one cell property taken by this route.
    if (property != GRID_CELLPROP_FONTBOLD) return false;
    SetCellFontBold(nRow1, nCol1, nRow2, nCol2, value != 0);
    return true;
}

// ---------------------------------------------------------------------------
// Events

void CGridCtrl::showEvent(QShowEvent* event) {
    // The views are made when the grid is shown, not when it is constructed; what programs set
    // before that is held by the model and the private struct, and OnPanesMade passes the sizes
    // on.
    m_p->panes->make();
    QFrame::showEvent(event);
}

void CGridCtrl::focusInEvent(QFocusEvent* event) {
    // The grid took the focus before its panes were made: the body takes it.
    m_p->panes->body()->setFocus(event->reason());
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    m_p->panes->layout(contentsRect());
}

void CGridCtrl::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) ApplyFont();
}

bool CGridCtrl::eventFilter(QObject* watched, QEvent* event) {
    // A window the grid lies in is asked to close (WatchCloses): the open
    // edit is kept first, and the close goes on.
    if (event->type() == QEvent::Close) {
        // The result is ignored on purpose of the flow here: refused text leaves the editor open
        // but does not hold up the close, which the window itself decides on.
        EndEdit(EditEnd::KeepOpenIfRefused);
        return false;
    }
    framework::GridPanes& panes = *m_p->panes;
    if (panes.isBody(watched)) {
        if (event->type() == QEvent::KeyPress) return HandleKey(static_cast<QKeyEvent*>(event));
        // The focus frame, and the highlight in the with-focus mode, change with the focus.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) panes.repaint();
        return false;
    }
    if (!panes.paneOfViewport(watched)) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            HandleMouse(watched, static_cast<QMouseEvent*>(event));
            // Taken from the table views altogether, so their own current cell and selection play
            // no part; the grid keeps its own.
            return true;
        case QEvent::Wheel:
            // The wheel over a pane that lies on the body is passed to the body, so the grid
            // scrolls wherever the pointer is. The body's own wheel events go their normal way.
            if (!panes.isOverlayViewport(watched)) return false;
            QApplication::sendEvent(panes.body()->viewport(), event);
            return true;
        default:
            return false;
    }
}

// True takes the key away from the table view, false lets it go on to the view and from there to
// the dialog.
bool CGridCtrl::HandleKey(QKeyEvent* event) {
    // Keys the editor leaves pass by on their way to the dialog.
    if (IsEditing()) return false;
    int key = event->key();
    emit KeyDown(&key, event->modifiers());
    // The KeyDown handler can put another key in place of the one pressed, or 0 to swallow it.
    if (key == 0) return true;
    // Read after KeyDown, whose handler may have moved the current cell or changed whether it can
    // be edited.
    const int row = m_p->row;
    const int col = m_p->col;
    const bool editable = m_p->editable != GRID_EDIT_NONE && IsScrollingCell(row, col);
    const bool boolean = editable && m_p->model.col(col).boolean;
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Not taken: the focus moves on to the next control.
            return m_p->tabMovesCells &&
                   MoveByTab(key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return false;  // for the dialog's buttons
        case Qt::Key_F2:
            if (editable && !boolean)
                BeginEdit(EditOrigin::User, static_cast<int>(GridCellEditor::Start::SelectAll), GetText());
            return true;
        case Qt::Key_Space:
            if (boolean) {
                ToggleCheck(row, col);
                return true;
            }
            // In a cell without a check box, Space is typed text like any other and begins an edit
            // below.
            break;
        default:
            if (MoveByKey(key, event->modifiers())) return true;
            break;
    }
    const QString text = event->text();
    // Control characters, as Ctrl+C gives, are not printable and are left to others. The text is
    // that of the event, whatever key KeyDown put in its place.
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    // Printable keys never reach the table view, whose type-ahead search
    // would move its own cursor.
    if (editable && !boolean)
        BeginEdit(EditOrigin::User, static_cast<int>(GridCellEditor::Start::Typed), text);
    return true;
}

void CGridCtrl::HandleMouse(QObject* viewport, QMouseEvent* event) {
    framework::GridPanes& panes = *m_p->panes;
    const QPoint local = event->position().toPoint();
    // The cell is looked up in the pane the event came from, while the signals give positions in
    // the grid's own coordinates, the same over every pane.
    const auto [row, col] = panes.cellAt(panes.paneOfViewport(viewport), local);
    m_p->mouseRow = row;
    m_p->mouseCol = col;
    const QPoint pos = static_cast<QWidget*>(viewport)->mapTo(this, local);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_p->afterDblClick = false;
            HandleMousePress(viewport, event, row, col);
            break;
        case QEvent::MouseButtonRelease:
            emit MouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
            // Click needs a left press that HandleMousePress accepted. Press, release, double
            // click and release thus raise MouseUp twice, Click once and DblClick once.
            if (event->button() == Qt::LeftButton && m_p->leftDown) {
                m_p->leftDown = false;
                if (!m_p->afterDblClick) emit Click();
            }
            m_p->afterDblClick = false;
            break;
        case QEvent::MouseButtonDblClick:
            // Set before the signal, because its handler may open a dialog and run events before
            // it returns.
            m_p->afterDblClick = true;
            emit DblClick();
            // The handler may also have moved the current cell; an edit begins only if the cell
            // clicked is still the current one.
            if (m_p->editable == GRID_EDIT_KBDMOUSE && row == m_p->row && col == m_p->col &&
                IsScrollingCell(row, col) && !m_p->model.col(col).boolean)
                BeginEdit(EditOrigin::User, static_cast<int>(GridCellEditor::Start::SelectAll), GetText());
            break;
        case QEvent::MouseMove:
            // A drag extends the selection only over scrolling cells; over fixed cells or outside
            // them it stays as it was.
            if ((event->buttons() & Qt::LeftButton) && m_p->leftDown && IsScrollingCell(row, col))
                ExtendTo(row, col);
            emit MouseMove(event->buttons(), event->modifiers(), pos.x(), pos.y());
            break;
        default:
            break;
    }
}

// Acts on a click once its cell has become current. A check box toggles on the first click, but
// the button counts only if the cell was current before, because no other cell shows one: the
// first click on that spot merely selects.
void CGridCtrl::ClickedCurrent(int nRow, int nCol, bool wasCurrent, QPoint pos) {
    const GridComboList list(GetColComboList(nCol));
    const bool onButton = wasCurrent && !list.isPlainText() &&
                          framework::GridDelegate::buttonRect(GetCellRect(nRow, nCol)).contains(pos);
    if (m_p->model.col(nCol).boolean)
        ToggleCheck(nRow, nCol);
    else if (onButton && list.hasButton())
        emit CellButtonClick(nRow, nCol);
    else if (onButton)
        BeginEdit(EditOrigin::User, static_cast<int>(GridCellEditor::Start::DropDown), GetText());
}

// Handles a press in a fixed order: the owner's veto, the end of an open edit, the move, then the
// click's effect. MouseDown is raised last on each way out, so its handler sees the cell the press
// led to.
void CGridCtrl::HandleMousePress(QObject* viewport, QMouseEvent* event, int nRow, int nCol) {
    const QPoint pos = static_cast<QWidget*>(viewport)->mapTo(this, event->position().toPoint());
    const auto raiseMouseDown = [&] {
        emit MouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
    };
    bool cancel = false;
    emit BeforeMouseDown(event->button(), event->modifiers(), pos.x(), pos.y(), &cancel);
    // Other buttons leave the current cell and an open edit alone; their presses are only
    // reported.
    if (cancel || event->button() != Qt::LeftButton) {
        raiseMouseDown();
        return;
    }
    // Set before the edit is ended, so that the release raises Click even if the owner refuses the
    // text.
    m_p->leftDown = true;
    if (!EndEdit(EditEnd::KeepOpenIfRefused)) {
        // The press gave the focus to the grid; the refused text keeps it.
        m_p->editor.setFocus();
        raiseMouseDown();
        return;
    }
    m_p->panes->body()->setFocus(Qt::MouseFocusReason);
    if (IsScrollingCell(nRow, nCol)) {
        // Noted before MoveTo makes the clicked cell current, after which the question could no
        // longer be answered.
        const bool wasCurrent = nRow == m_p->row && nCol == m_p->col;
        if (event->modifiers() & Qt::ShiftModifier) {
            ExtendTo(nRow, nCol);
        } else if (MoveTo(nRow, nCol)) {
            // Also in a grid whose cells become editable only once clicked.
            Reveal(nRow, nCol, false);
            if (m_p->editable != GRID_EDIT_NONE) ClickedCurrent(nRow, nCol, wasCurrent, pos);
        }
    }
    raiseMouseDown();
}
