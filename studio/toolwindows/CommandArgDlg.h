#pragma once

// The modal dialog in which the user fills in the arguments of one command
// before it is sent or put into the program (template 145): one grid column
// per argument, titled with its description, and one row of values. Each
// cell offers the choices of its argument's type; typed values are checked
// against the argument's limits, and a required argument may not be left
// empty. The OK button names the mode the command is used in.
//
// GUI thread only.

#include "framework/dialogs/Dialog.h"

class CCommandDef;
class CGridCtrl;
class CProgramLine;
class QPushButton;

class CCommandArgDlg : public CDialog {
public:
    // pLine may be null: then nothing is read from or written to a line.
    CCommandArgDlg(const CCommandDef* pDef, int nMode, CProgramLine* pLine, QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // TRUE: row 1 into the line; FALSE: the line into row 1.
    bool UpdateLine(bool bSave);

    void OnBeforeEdit(int nRow, int nCol, bool* pCancel);
    void OnValidateEdit(int nRow, int nCol, bool* pCancel);

    const CCommandDef* m_pDef;
    CProgramLine* m_pLine;
    int m_nMode;
    bool m_bEditChanged = false;
    bool m_bCancelClicked = false;
    QPushButton* m_btnCancel;
    QPushButton* m_btnOK;
    CGridCtrl* m_grid;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int ArgCount() const;
    void LayOutWithoutArguments();
    void LayOutWithArguments();
    void PlaceButtons(int nWidth, int nY);
    void OnGridKey(int* pKey, Qt::KeyboardModifiers modifiers);
};
