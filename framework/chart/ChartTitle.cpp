/*
 * Setters store a title's values and notify the host; an unchanged text or colour returns early,
 * while a font always notifies.
 */
#include "framework/chart/ChartTitle.h"

#include "framework/chart/ChartHost.h"

void CChartTitle::SetText(const QString& text) {
    if (text == m_strText) return;
    m_strText = text;
    m_host.PartChanged();
}

void CChartTitle::SetForeColor(OLE_COLOR color) {
    if (color == m_foreColor) return;
    m_foreColor = color;
    m_host.PartChanged();
}

void CChartTitle::SetFont(const QFont& font) {
    m_font = font;
    m_host.PartChanged();
}
