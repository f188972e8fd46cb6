/*
 * Runs the font dialog on one LOGFONT that is both its starting point and its result: a cancelled
 * run leaves it unchanged, and another run starts from the font chosen last.
 */
#include "framework/dialogs/FontDialog.h"

#include "framework/modal/ModalLoop.h"

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, QWidget* pParentWnd)
    : m_dwFlags(dwFlags), m_pParent(pParentWnd) {
    if (lplfInitial) m_lf = *lplfInitial;
}

INT_PTR CFontDialog::DoModal() {
    const framework::FontDialogAnswer answer = framework::ModalLoop::fontDialog({m_pParent, m_lf, m_dwFlags});
    if (answer.result == IDOK) m_lf = answer.font;
    return answer.result;
}

void CFontDialog::GetCurrentFont(LOGFONT* lplf) const {
    if (lplf) *lplf = m_lf;
}
