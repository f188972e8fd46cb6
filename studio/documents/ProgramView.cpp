/*
 * Shows the document's program in a grid and carries out the editing commands on it. Grid row and
 * program index are the same number, with one extra row at the end. Editing commands take their
 * range from the grid's selection, change the list, and then call AfterChange, which has the views
 * refilled through OnUpdate; until then the grid still shows the old lines. The current line
 * mirrors the grid's row, and copied lines live in the application, so they are shared between
 * views.
 */
#include "studio/documents/ProgramView.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/grid/GridCtrl.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ProgramDoc.h"
#include "studio/support/DriveModes.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/Translate.h"

namespace {

constexpr OLE_COLOR kWhite = 0xFFFFFF;
constexpr OLE_COLOR kHighlight = 0xC000FF;  // red 255, green 0, blue 192
constexpr float kFontPoints = 8;
constexpr UINT kProgramBeep = 0xFFFFFFFF;

// The commands the context menu adds, in order.
const std::pair<UINT, const char*> kPopupCommands[] = {
    {ID_EDIT_CUT, "Cu&t"}, {ID_EDIT_COPY, "&Copy"}, {ID_EDIT_PASTE, "&Paste"}};

// "NAME  arg1  arg2" with the catalog's name of the line's command; empty
// when the catalog lacks it.
QString LineText(const CProgramLine& line) {
    SharedCommandDef def;
    // The name is looked up by op-code, so the line's own stored name plays no part in what the
    // grid shows.
    if (!GetPVLApp()->FindCommandByOpCode(def, line.m_wOpCode)) return QString();
    QString text = def->m_strName;
    for (int i = 0; i < line.m_nArgCount && i < CProgramLine::kArgSlots; ++i)
        text += "  " + line.m_szArgs[static_cast<size_t>(i)];
    return text;
}

}  // namespace

CProgramView::CProgramView() : m_grid(new CGridCtrl(this, IDC_PROGRAM_GRID)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // Focus given to the view goes on to the grid, whose key signal drives Delete and Enter.
    setFocusProxy(m_grid);
    m_grid->SetCols(2);
    m_grid->SetRows(1);
    // No heading row: row 0 is the first program line, which lets the other methods use grid rows
    // as indexes without an offset.
    m_grid->SetFixedRows(0);
    m_grid->SetFixedCols(1);
    m_grid->SetBackColor(kWhite);
    m_grid->SetFontSize(kFontPoints);
    m_grid->SetBorderStyle(GRID_BORDER_NONE);
    m_grid->SetEditable(GRID_EDIT_NONE);
    m_grid->SetSelectionMode(GRID_SEL_BYROW);
    connect(m_grid, &CGridCtrl::DblClick, this, [this] { EditCurrentLine(); });
    // The key comes as a pointer so that OnKeyDown can set it to 0 once it has acted on it.
    connect(m_grid, &CGridCtrl::KeyDown, this, [this](int* key, Qt::KeyboardModifiers) { OnKeyDown(key); });
    connect(m_grid, &CGridCtrl::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
                if (button == Qt::RightButton) ShowPopupMenu();
            });
    connect(m_grid, &CGridCtrl::RowColChange, this, [this](int, int, int row, int) { m_nCurrentLine = row; });
    MapCommand(ID_EDIT_CUT, &CProgramView::OnCut);
    MapCommand(ID_EDIT_COPY, &CProgramView::OnCopy);
    MapCommand(ID_EDIT_PASTE, &CProgramView::OnPaste);
    MapCommandUpdate(ID_EDIT_CUT, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(HasLines()); });
    MapCommandUpdate(ID_EDIT_COPY, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(HasLines()); });
    MapCommandUpdate(ID_EDIT_PASTE,
                     [](CCmdUI* pCmdUI) { pCmdUI->Enable(!GetPVLApp()->m_pClipboardLines->empty()); });
}

CProgramDoc* CProgramView::GetProgramDoc() const {
    // Null without a document and also for a document of another type.
    return dynamic_cast<CProgramDoc*>(GetDocument());
}

ProgramLines* CProgramView::GetProgram() const {
    CProgramDoc* document = GetProgramDoc();
    return document ? document->m_pProgram.get() : nullptr;
}

bool CProgramView::HasLines() const {
    const ProgramLines* program = GetProgram();
    return program && !program->empty();
}

// --- The grid -------------------------------------------------------------------------------

void CProgramView::OnUpdate(CView*, LPARAM, void*) {
    const ProgramLines* program = GetProgram();
    if (!program) return;
    const int count = static_cast<int>(program->size());
    m_grid->Clear();
    // One row more than there are lines, so an empty program still has a row for the cursor.
    m_grid->SetRows(count + 1);
    if (m_grid->GetRow() < 0) m_grid->SetRow(0);
    for (int i = 0; i < count; ++i) {
        const CProgramLine& line = (*program)[static_cast<size_t>(i)];
        m_grid->SetTextMatrix(i, 0, QString::number(i + 1));
        m_grid->SetTextMatrix(i, 1, LineText(line));
        // Reads the colour through the line's definition, so a line in the list must have one.
        m_grid->SetCellForeColor(i, 1, i, 1, static_cast<OLE_COLOR>(line.m_def->m_nColor));
    }
    m_grid->SetTextMatrix(count, 0, QString::number(count + 1));
    m_grid->SetTextMatrix(count, 1, QString());
    m_grid->AutoSize(0, 1);
    // Read back from the grid, since the row may no longer be the one held before the refill.
    m_nCurrentLine = m_grid->GetRow();
}

bool CProgramView::SelectLine(int nLine, int bHighlight) {
    // Saved once only: after a highlighted call the grid's colour is kHighlight, and reading it
    // again would make that the normal colour.
    if (!m_clrSelection) m_clrSelection = m_grid->GetBackColorSel();
    m_grid->SetBackColorSel(bHighlight ? kHighlight : *m_clrSelection);
    m_grid->SetRow(nLine);
    m_nCurrentLine = m_grid->GetRow();
    // False when the grid did not end up on the requested row.
    return m_nCurrentLine == nLine;
}

void CProgramView::PrintProgram(const QString& title) {
    m_grid->PrintGrid(title, true, GRID_PRINT_PORTRAIT, 1440, 1440);
}

// --- Editing --------------------------------------------------------------------------------

void CProgramView::OnKeyDown(int* pKey) {
    if (*pKey == Qt::Key_Delete) {
        OnDelete();
        *pKey = 0;
    } else if (*pKey == Qt::Key_Return || *pKey == Qt::Key_Enter) {
        EditCurrentLine();
        *pKey = 0;
    }
}

void CProgramView::EditCurrentLine() {
    const ProgramLines* program = GetProgram();
    // The empty last row has the index size(), so Enter or a double click there does nothing.
    if (!program || m_nCurrentLine < 0 || m_nCurrentLine >= static_cast<int>(program->size())) return;
    // The argument dialog's OK replaces the line: in Program mode and
    // overwriting, whatever the user had chosen.
    const CProgramLine line = (*program)[static_cast<size_t>(m_nCurrentLine)];
    CMainFrame* frame = GetMainFrame();
    frame->SetMode(MODE_PROGRAM);
    const bool wasInserting = frame->m_bInsertMode;
    if (wasInserting) frame->ToggleInsertMode();
    // `line` is a copy, so the pointer passed here does not dangle when the edit changes the list.
    GetPVLApp()->EditCommand(line.m_wOpCode, &line);
    // Only the insert switch is put back; Program mode stays on.
    if (wasInserting) frame->ToggleInsertMode();
}

// The two rows may come in either order, depending on how the selection was made. With 5 lines and
// a selection from the empty row 5 up to row 3, `from` becomes 4 and the result is first 3, count
// 2.
std::optional<CProgramView::LineRange> CProgramView::SelectedLines() const {
    const int count = HasLines() ? static_cast<int>(GetProgram()->size()) : 0;
    int from = m_grid->GetRow();
    int to = m_grid->GetRowSel();
    if (count == 0 || (from >= count && to >= count)) {
        MessageBeep(kProgramBeep);
        return std::nullopt;
    }
    // The empty row after the last line holds nothing to take.
    from = std::min(from, count - 1);
    to = std::min(to, count - 1);
    return LineRange{std::min(from, to), std::abs(from - to) + 1};
}

void CProgramView::PlaceCursor(int nRow) {
    // Both corners are the same row, so a selection of several lines shrinks to one.
    m_grid->Select(nRow, 0, nRow, 0);
    m_nCurrentLine = m_grid->GetRow();
}

// The range must lie inside the program, as SelectedLines ensures. The lines come from the list
// but the system text from the grid, so both must still hold them when this runs.
void CProgramView::CopyLines(const LineRange& range) {
    const ProgramLines& program = *GetProgram();
    ProgramLines& clipboard = *GetPVLApp()->m_pClipboardLines;
    clipboard.assign(program.begin() + range.first, program.begin() + range.first + range.count);
    QString text;
    for (int row = range.first; row < range.first + range.count; ++row)
        text += m_grid->GetTextMatrix(row, 1) + "\r\n";
    if (QClipboard* system = QGuiApplication::clipboard()) system->setText(text);
}

void CProgramView::EraseLines(const LineRange& range) {
    ProgramLines& program = *GetProgram();
    program.erase(program.begin() + range.first, program.begin() + range.first + range.count);
}

void CProgramView::AfterChange() {
    // No view is named as the sender, so this one is refilled with the others.
    GetProgramDoc()->UpdateAllViews(nullptr);
    CMainFrame* frame = GetMainFrame();
    frame->SetProjectModified(true);
    frame->GreyProgramGrid(false);
}

void CProgramView::OnDelete() {
    const std::optional<LineRange> range = SelectedLines();
    if (!range) return;
    EraseLines(*range);
    // `first` is a valid row both before and after the refill: at least `first` lines remain, and
    // the grid has one row more. Deleting rows 2 and 3 of 5 leaves the cursor on row 2, which then
    // shows the former row 4.
    PlaceCursor(range->first);
    AfterChange();
}

void CProgramView::OnCopy() {
    if (const std::optional<LineRange> range = SelectedLines()) CopyLines(*range);
}

void CProgramView::OnCut() {
    const std::optional<LineRange> range = SelectedLines();
    if (!range) return;
    PlaceCursor(range->first);
    // Has to come before EraseLines, which removes the lines being copied.
    CopyLines(*range);
    EraseLines(*range);
    AfterChange();
}

void CProgramView::OnPaste() {
    const ProgramLines& clipboard = *GetPVLApp()->m_pClipboardLines;
    ProgramLines* program = GetProgram();
    if (!program || clipboard.empty()) {
        MessageBeep(kProgramBeep);
        return;
    }
    const int count = static_cast<int>(clipboard.size());
    // Both rows are read before AfterChange, because the refill may move them.
    const int cursor = m_grid->GetRow();
    // Lines go in before the selected row; on the empty row this equals size() and they are
    // appended.
    const int at = std::clamp(m_grid->GetRowSel(), 0, static_cast<int>(program->size()));
    program->insert(program->begin() + at, clipboard.begin(), clipboard.end());
    AfterChange();
    m_grid->ShowCell(std::min(at + count, m_grid->GetRows() - 1), 0);
    // The cursor moves down with its line: with row 3 selected and 2 lines pasted, they take rows
    // 3 and 4 and the cursor goes to 5, where the former row 3 now is.
    PlaceCursor(cursor + count);
}

// --- The context menu ---------------------------------------------------------------------

void CProgramView::ShowPopupMenu() {
    // The commands go through the main frame, as the Edit menu's do, and are
    // enabled as they are there.
    CMainFrame* frame = GetMainFrame();
    // Brings the actions' enabled states up to date before they are copied into the menu below.
    frame->UpdateCmdUI();
    // The previous menu is kept until the next right click; deleting null the first time does
    // nothing.
    delete m_pPopup;
    m_pPopup = new QMenu(this);
    for (const auto& [nID, text] : kPopupCommands) {
        QAction* action = m_pPopup->addAction(TranslateString(text));
        const QAction* command = frame->GetCommandAction(nID);
        // A command for which the frame has no action is shown disabled.
        action->setEnabled(command && command->isEnabled());
        connect(action, &QAction::triggered, frame, [frame, nID = nID] { frame->OnCommand(nID); });
    }
    // popup() returns at once, unlike exec(), so the menu must outlive this method and is held in
    // a member.
    m_pPopup->popup(QCursor::pos());
}
