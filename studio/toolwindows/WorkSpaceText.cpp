#include "studio/toolwindows/WorkSpaceText.h"

#include <QPainter>

#include "studio/toolwindows/WorkspaceFrame.h"

CWorkSpaceText::CWorkSpaceText(CWorkspaceFrame& workspace, bool bDescription)
    : m_workspace(workspace), m_bDescription(bDescription) {}

void CWorkSpaceText::paintEvent(QPaintEvent*) {
    if (!m_bDescription) return;
    QPainter painter(this);
    const QRect area = rect();
    const QString text = m_workspace.GetDescription();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    if (painter.boundingRect(area, flags, text).height() <= area.height()) {
        painter.drawText(area, flags, text);
        return;
    }
    const QString shortened = painter.fontMetrics().elidedText(text, Qt::ElideMiddle, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shortened);
}
