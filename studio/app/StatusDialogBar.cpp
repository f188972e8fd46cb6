#include "studio/app/StatusDialogBar.h"

#include <QLabel>

#include "framework/frame/FrameWnd.h"
#include "studio/Resource.h"

CStatusDialogBar::CStatusDialogBar() = default;

bool CStatusDialogBar::Create(CFrameWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    if (!CDialogBar::Create(pParentWnd, nIDTemplate, nStyle, nID)) return false;
    ApplyTextColour();
    return true;
}

void CStatusDialogBar::ApplyTextColour() {
    for (QWidget* control : GetDialog()->findChildren<QWidget*>()) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, m_clrBarText);
        palette.setColor(QPalette::Text, m_clrBarText);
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
    resize(width, height());
    if (QWidget* text = GetDlgItem(IDC_STATUS_BAR_TEXT)) text->resize(width, height());
    update();
}
