#pragma once

// The base of the programs' dialogs. The derived class builds its controls in
// its constructor (giving them their control ids), fills them in
// OnInitDialog, and ends the dialog with EndDialog.
//
// Modal: DoModal runs OnInitDialog, then the dialog through the modal-loop
// service, and returns the id given to EndDialog. A dialog ended inside
// OnInitDialog is never shown.
// Modeless: Create runs OnInitDialog and shows the dialog; DestroyWindow
// ends it.
//
// After OnInitDialog the dialog goes through the translation hook.
//
// Escape and the close box go to OnCancel, QDialog::accept() (a button box's
// OK) to OnOK; none of them reaches a dialog that has ended (EndDialog).
//
// A dialog window is kept on its screen as every window is (ScreenKeeper.h),
// and gives back to the screen what its layout no longer needs.

#include <QDialog>

#include "framework/window/Wnd.h"

namespace framework {
class ModalLoop;
}

class CDialog : public QDialog, public CWnd {
    Q_OBJECT

public:
    explicit CDialog(UINT nIDTemplate, QWidget* pParentWnd = nullptr);
    ~CDialog() override;

    UINT GetDialogId() const { return m_nIDTemplate; }

    virtual INT_PTR DoModal();
    // bShow false: a window made hidden (a template without the visible
    // style); it stays hidden when its parent is shown, and costs nothing
    // of showing until it is shown itself.
    bool Create(QWidget* pParentWnd = nullptr, bool bShow = true);
    void EndDialog(int nResult);

    // Called once each time the dialog is about to be shown. Returns true to
    // leave the focus to the framework (the first control in tab order),
    // false when it has put the focus on a control itself.
    // The members go into the controls (UpdateData(false)).
    virtual bool OnInitDialog();
    // UpdateData(true); when the values pass, EndDialog(IDOK).
    virtual void OnOK();
    virtual void OnCancel();  // EndDialog(IDCANCEL)

    void accept() override;
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Its close runs OnCancel (through reject), which may keep it.
    void closeEvent(QCloseEvent* event) override;

private:
    friend class framework::ModalLoop;
    // Resets the end state and runs OnInitDialog; false when the dialog was
    // ended inside it.
    bool InitDialog();

    UINT m_nIDTemplate;
    bool m_bEnded = false;
    int m_nEndResult = 0;
};
