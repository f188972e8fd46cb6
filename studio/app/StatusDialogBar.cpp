#include "studio/app/StatusDialogBar.h"

#include <QLabel>

#include "framework/frame/FrameWnd.h"
#include "studio/Resource.h"

CStatusDialogBar::CStatusDialogBar() = default;

bool CStatusDialogBar::Create(CFrameWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    if (!CDialogBar::Create(pParentWnd, nIDTemplate, nStyle, nID)) return false;
    // The controls span the bar, which spans the frame: a text centred in
    // them is not cut by the edge of a narrower template.
    GetDialog()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ApplyTextColour();
    return true;
}

void CStatusDialogBar::ApplyTextColour() {
    for (QWidget* control : GetDialog()->findChildren<QWidget*>()) {
        // A control draws its text in its foreground role's colour, which in
        // a tool bar is the button text's, not the window text's.
        QPalette palette = control->palette();
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, control->foregroundRole()})
            palette.setColor(role, m_clrBarText);
        control->setPalette(palette);
    }
}

void CStatusDialogBar::SetBarText(const QString& text) {
    ApplyTextColour();
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_STATUS_BAR_TEXT))) label->setText(text);
}

QString CStatusDialogBar::GetBarText() const {
    auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_STATUS_BAR_TEXT));
    return label ? label->text() : QString();
}

LRESULT CStatusDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_SIZEPARENT) return CDialogBar::WindowProc(message, wParam, lParam);
    FitToFrame();
    return 0;
}

void CStatusDialogBar::FitToFrame() {
    const CFrameWnd* frame = GetDockingFrame();
    if (!frame) return;
    const int width = frame->centralWidget() ? frame->centralWidget()->width() : frame->width();
    // The template's controls follow through the bar's layout.
    resize(width, height());
    update();
}
