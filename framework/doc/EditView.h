#pragma once

// A view that is a plain-text edit control filling its frame, with the
// edit commands (cut, copy, paste, undo, select all), Find and Find Next
// through a modeless find dialog, and printing of its text. Any change of
// the text marks the document modified.
//
// Positions count characters, a line break as one; text handed in may end
// its lines in LF or CR LF, both make one line break.
//
// GUI thread only.

#include <QString>
#include <memory>

#include "framework/doc/View.h"

class CFindReplaceDialog;
class CFont;
class QPlainTextEdit;

class CEditView : public CView {
public:
    CEditView();
    ~CEditView() override;

    QPlainTextEdit& GetEditCtrl() const { return *m_pEdit; }

    int GetWindowTextLength() const;
    QString GetWindowText() const;
    void SetWindowText(const QString& text);
    int GetLineCount() const;
    // The line that holds character nIndex (the last line past the end).
    int LineFromChar(int nIndex) const;
    // The first character of line nLine; -1 when there is no such line.
    int LineIndex(int nLine) const;
    QString GetLine(int nLine) const;

    // nEndChar -1 selects to the end.
    void SetSel(int nStartChar, int nEndChar, bool bNoScroll = false);
    // As the edit control does, a replacement that cannot be undone leaves
    // nothing to undo (and keeps no copy of what it replaced).
    void ReplaceSel(const QString& text, bool bCanUndo = false);
    void ScrollCaret();
    void SetRedraw(bool bRedraw);
    // Null: the default font.
    void SetFont(const CFont* pFont);

    // Finds `text` after (bNext) or before the selection and selects it;
    // false when it is not there.
    bool FindText(const QString& text, bool bNext = true, bool bCase = true);

    void OnPrint(QPrinter& printer) override;

protected:
    void OnEditFind();
    void OnEditRepeat();
    // No more matches.
    virtual void OnTextNotFound(const QString& text);

private:
    void MapEditCommands();

    QPlainTextEdit* m_pEdit;
    std::unique_ptr<CFindReplaceDialog> m_pFindDialog;
    QString m_strFind;
    bool m_bFindNext = true;
    bool m_bFindCase = false;
};
