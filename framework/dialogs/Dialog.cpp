#include "framework/dialogs/Dialog.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <algorithm>

#include "framework/app/WinApp.h"
#include "framework/modal/ModalLoop.h"
#include "framework/modal/ModalRun.h"
#include "framework/resource/Translation.h"
#include "framework/window/ScreenFit.h"
#include "framework/window/TitleBar.h"

CDialog::CDialog(UINT nIDTemplate, QWidget* pParentWnd)
    : QDialog(pParentWnd), CWnd(this), m_nIDTemplate(nIDTemplate) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    return framework::ModalLoop::runDialog(*this);
}

bool CDialog::Create(QWidget* pParentWnd, bool bShow) {
    CreateHandle();
    if (pParentWnd) setParent(pParentWnd, windowFlags());
    const bool notEnded = InitDialog();
    // A window made hidden stays hidden when its parent is shown.
    if (!bShow)
        hide();
    else if (notEnded)
        show();
    return true;
}

bool CDialog::InitDialog() {
    m_bEnded = false;
    m_nEndResult = 0;
    OnInitDialog();
    AfxTranslateWindow(this);
    return !m_bEnded;
}

bool CDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // The layout has taken the new least size by now: a window sized while
    // its texts needed more room gives it back to the screen.
    if (event->type() == QEvent::LayoutRequest && isWindow() && isVisible()) FitWindowToScreen(this);
    return handled;
}

void CDialog::showEvent(QShowEvent* event) {
    // A modeless dialog shown again after it ended runs again.
    if (!event->spontaneous()) m_bEnded = false;
    QDialog::showEvent(event);
    // Wide enough for its title, in every language, as far as its screen
    // lets it. Not a least width: the layout keeps raising that as pages and
    // texts need more room.
    const int title = std::min(TitleBarWidth(windowTitle()), ScreenRoom(this).width());
    if (width() < title) resize(title, height());
}

void CDialog::closeEvent(QCloseEvent* event) {
    // A main window's questions are those of the program's close, left to their answer.
    const framework::ModalRun::Asking asking(AfxGetMainWnd() == this);
    QDialog::closeEvent(event);
}

void CDialog::EndDialog(int nResult) {
    m_bEnded = true;
    m_nEndResult = nResult;
    done(nResult);
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Once ended, a dialog takes no more OK or Cancel: a close and an Escape
// that were queued together (while the program waited, say) end it once.
void CDialog::accept() {
    if (!m_bEnded) OnOK();
}

void CDialog::reject() {
    if (!m_bEnded) OnCancel();
}
