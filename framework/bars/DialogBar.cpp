/*
 * Builds a bar from a registered dialog template and keeps its controls in step with the frame's
 * commands. Create runs the template's function on a new widget, puts it into the tool bar and
 * joins the frame. After that OnUpdateCmdUI asks the frame about each control that has an id, and
 * ApplyState carries the answer over.
 */
#include "framework/bars/DialogBar.h"

#include <QAbstractButton>
#include <QLabel>

#include "framework/frame/FrameWnd.h"
#include "framework/resource/ResourceTable.h"
#include "framework/resource/Translation.h"

namespace {

// Only what the handler set is applied. A nonzero check value shows as checked, and text reaches
// buttons and labels alone.
void ApplyState(QWidget* control, const CCmdUI& state) {
    if (state.m_bEnableChanged) control->setEnabled(state.m_bEnabled);
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (state.m_bCheckChanged && button && button->isCheckable()) button->setChecked(state.m_nCheck != 0);
    if (!state.m_bTextChanged) return;
    if (button)
        button->setText(state.m_strText);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(state.m_strText);
}

}  // namespace

CDialogBar::CDialogBar() : QToolBar(nullptr), CControlBar(this) {}

CDialogBar::~CDialogBar() = default;

bool CDialogBar::Create(CFrameWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    const DialogTemplateDef* build = CResourceTable::FindDialogTemplate(nIDTemplate);
    if (!pParentWnd || !build) return false;
    m_pDialog = new QWidget(this);
    (*build)(m_pDialog);
    addWidget(m_pDialog);
    CreateBar(pParentWnd, nStyle | WS_CHILD | WS_VISIBLE, nID);
    AfxTranslateWindow(this);
    return true;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, bool) {
    if (!m_pDialog) return;
    // The search is recursive, so controls inside group boxes are reached too.
    for (QWidget* control : m_pDialog->findChildren<QWidget*>()) {
        const int nID = GetDlgCtrlID(control);
        if (nID == 0) continue;
        CCmdUI state(static_cast<UINT>(nID));
        if (pTarget->OnCmdMsg(state.m_nID, CCmdTarget::CmdCode::Update, &state)) ApplyState(control, state);
    }
}
