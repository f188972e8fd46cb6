/*
 * Wraps a QPlainTextEdit as a document view and offers its text by character position and line
 * number. Commands run lambdas on m_pEdit, and update handlers grey cut, copy, undo and Find Next
 * when they have nothing to act on. The find dialog stores its text and options in m_strFind,
 * m_bFindNext and m_bFindCase, and both it and Find Next then search through OnEditRepeat.
 */
#include "framework/doc/EditView.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include "framework/command/CommandIds.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/doc/Document.h"
#include "framework/gdi/Font.h"

namespace {

// A line break must count as one position, so "a\r\nb" goes in as three characters. A CR without
// an LF is left alone.
QString withLineFeeds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

}  // namespace

CEditView::CEditView() : m_pEdit(new QPlainTextEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);
    // Focus given to the view lands in the edit, which CFrameWnd::OnNextPane relies on when it
    // calls setFocus on a pane.
    setFocusProxy(m_pEdit);
    MapEditCommands();
    // Every change of the text is a change of the document, the program's
    // own too: a program that keeps its own out clears the flag after it.
    connect(m_pEdit, &QPlainTextEdit::textChanged, this, [this] {
        // There is no document until AddView has run; text set before that marks nothing.
        if (CDocument* doc = GetDocument()) doc->SetModifiedFlag();
    });
}

CEditView::~CEditView() = default;

void CEditView::MapEditCommands() {
    MapCommand(ID_EDIT_CUT, [this] { m_pEdit->cut(); });
    MapCommand(ID_EDIT_COPY, [this] { m_pEdit->copy(); });
    MapCommand(ID_EDIT_PASTE, [this] { m_pEdit->paste(); });
    MapCommand(ID_EDIT_UNDO, [this] { m_pEdit->undo(); });
    MapCommand(ID_EDIT_SELECT_ALL, [this] { m_pEdit->selectAll(); });
    MapCommand(ID_EDIT_FIND, [this] { OnEditFind(); });
    MapCommand(ID_EDIT_REPEAT, [this] { OnEditRepeat(); });
    const auto needsSelection = [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(m_pEdit->textCursor().hasSelection());
    };
    MapCommandUpdate(ID_EDIT_CUT, needsSelection);
    MapCommandUpdate(ID_EDIT_COPY, needsSelection);
    MapCommandUpdate(ID_EDIT_UNDO,
                     [this](CCmdUI* pCmdUI) { pCmdUI->Enable(m_pEdit->document()->isUndoAvailable()); });
    MapCommandUpdate(ID_EDIT_REPEAT, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(!m_strFind.isEmpty()); });
}

int CEditView::GetWindowTextLength() const {
    // QTextDocument also counts its final paragraph separator: "ab" reports 3 and an empty text 1,
    // so the results are 2 and 0.
    return m_pEdit->document()->characterCount() - 1;
}

QString CEditView::GetWindowText() const {
    return m_pEdit->toPlainText();
}

void CEditView::SetWindowText(const QString& text) {
    m_pEdit->setPlainText(withLineFeeds(text));
}

int CEditView::GetLineCount() const {
    return m_pEdit->document()->blockCount();
}

int CEditView::LineFromChar(int nIndex) const {
    const QTextBlock block = m_pEdit->document()->findBlock(nIndex);
    return block.isValid() ? block.blockNumber() : GetLineCount() - 1;
}

int CEditView::LineIndex(int nLine) const {
    const QTextBlock block = m_pEdit->document()->findBlockByNumber(nLine);
    return block.isValid() ? block.position() : -1;
}

QString CEditView::GetLine(int nLine) const {
    // A line that does not exist gives an invalid block, whose text is empty.
    return m_pEdit->document()->findBlockByNumber(nLine).text();
}

void CEditView::SetSel(int nStartChar, int nEndChar, bool bNoScroll) {
    const int length = GetWindowTextLength();
    QTextCursor cursor = m_pEdit->textCursor();
    // The first setPosition places anchor and caret, the second moves only the caret, so the caret
    // ends at nEndChar even if that lies before nStartChar. With a length of 5, (2, -1) selects 2
    // to 5 and (9, 9) puts the caret at 5.
    cursor.setPosition(std::clamp(nStartChar, 0, length));
    cursor.setPosition(nEndChar < 0 ? length : std::clamp(nEndChar, 0, length), QTextCursor::KeepAnchor);
    m_pEdit->setTextCursor(cursor);
    if (!bNoScroll) ScrollCaret();
}

void CEditView::ReplaceSel(const QString& text, bool bCanUndo) {
    QTextDocument* document = m_pEdit->document();
    // QTextDocument empties its undo stack when undo is switched off; switching it on again below
    // starts recording from the new text.
    if (!bCanUndo) document->setUndoRedoEnabled(false);
    m_pEdit->insertPlainText(withLineFeeds(text));
    if (!bCanUndo) document->setUndoRedoEnabled(true);
}

void CEditView::ScrollCaret() {
    m_pEdit->ensureCursorVisible();
}

void CEditView::SetRedraw(bool bRedraw) {
    m_pEdit->setUpdatesEnabled(bRedraw);
}

void CEditView::SetFont(const CFont* pFont) {
    m_pEdit->setFont(pFont && pFont->IsCreated() ? pFont->GetQFont() : QApplication::font());
}

bool CEditView::FindText(const QString& text, bool bNext, bool bCase) {
    QTextDocument::FindFlags flags;
    if (!bNext) flags |= QTextDocument::FindBackward;
    if (bCase) flags |= QTextDocument::FindCaseSensitively;
    // The search starts at the text cursor and does not wrap, so text found only behind the cursor
    // counts as missing. A match becomes the selection, and the next call carries on from there.
    return m_pEdit->find(text, flags);
}

void CEditView::OnEditFind() {
    // The dialog is made on first use and kept. Its callback stores the choices in members, so
    // Find Next can repeat the search without it.
    if (!m_pFindDialog) {
        m_pFindDialog =
            std::make_unique<CFindReplaceDialog>(this, [this](const QString& text, bool down, bool match) {
                m_strFind = text;
                m_bFindNext = down;
                m_bFindCase = match;
                OnEditRepeat();
            });
    }
    const QString selected = m_pEdit->textCursor().selectedText();
    m_pFindDialog->SetFindString(selected.isEmpty() ? m_strFind : selected);
    m_pFindDialog->Create();
}

void CEditView::OnEditRepeat() {
    // An empty m_strFind means there is nothing to repeat, and then there is no beep either.
    if (!m_strFind.isEmpty() && !FindText(m_strFind, m_bFindNext, m_bFindCase)) OnTextNotFound(m_strFind);
}

void CEditView::OnTextNotFound(const QString&) {
    QApplication::beep();
}

void CEditView::OnPrint(QPrinter& printer) {
    m_pEdit->document()->print(&printer);
}
