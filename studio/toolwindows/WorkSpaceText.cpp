/*
 * Paints the workspace's description in the lower pane, fetching the text from the frame at every
 * paint, so a change needs only a repaint; the upper pane paints nothing itself.
 */
#include "studio/toolwindows/WorkSpaceText.h"

#include <QPainter>

#include "studio/toolwindows/WorkspaceFrame.h"

CWorkSpaceText::CWorkSpaceText(CWorkspaceFrame& workspace, bool bDescription)
    : m_workspace(workspace), m_bDescription(bDescription) {}

namespace {

constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

std::vector<framework::DrawnText> CWorkSpaceText::GetDrawnTexts() {
    if (!m_bDescription) return {};
    return {{.part = QStringLiteral("description"),
             .text = m_workspace.GetDescription(),
             .font = font(),
             .rect = rect(),
             .flags = kFlags}};
}

void CWorkSpaceText::paintEvent(QPaintEvent*) {
    if (!m_bDescription) return;
    QPainter painter(this);
    const QRect area = rect();
    const QString text = m_workspace.GetDescription();
    const int flags = kFlags;
    // The wrapped text's height decides: if it outgrows the pane, one line cut in the middle is
    // drawn, without the word-wrap flag.
    if (painter.boundingRect(area, flags, text).height() <= area.height()) {
        painter.drawText(area, flags, text);
        return;
    }
    const QString shortened = painter.fontMetrics().elidedText(text, Qt::ElideMiddle, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shortened);
}
