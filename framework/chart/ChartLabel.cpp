/*
 * Keeps a label's text, look and position, and reports changes to the host so that the chart
 * redraws. The group number selects the position in force: 0 means the stored pixel, 1 or 2 a data
 * point. The name is not drawn, so changing it reports nothing.
 */
#include "framework/chart/ChartLabel.h"

#include <QPointF>
#include <algorithm>

#include "framework/chart/ChartHost.h"

CChartLabel::CChartLabel(framework::ChartHost& host, const QFont& font) : m_host(host), m_font(font) {}

void CChartLabel::Changed() {
    m_host.LookChanged();
}

void CChartLabel::SetName(const QString& name) {
    m_strName = name;
}

void CChartLabel::SetText(const QString& text) {
    if (text == m_strText) return;
    m_strText = text;
    Changed();
}

void CChartLabel::SetForeColor(OLE_COLOR color) {
    if (color == m_foreColor) return;
    m_foreColor = color;
    Changed();
}

void CChartLabel::SetBackColor(OLE_COLOR color) {
    // An unset background equals no colour, so even a first colour of 0 counts as a change.
    if (m_backColor == color) return;
    m_backColor = color;
    Changed();
}

void CChartLabel::SetBorderWidth(int nWidth) {
    nWidth = std::max(0, nWidth);
    if (nWidth == m_nBorderWidth) return;
    m_nBorderWidth = nWidth;
    Changed();
}

void CChartLabel::SetFont(const QFont& font) {
    m_font = font;
    Changed();
}

void CChartLabel::SetIsShowing(bool bShowing) {
    if (bShowing == m_bShowing) return;
    m_bShowing = bShowing;
    Changed();
}

void CChartLabel::SetPlacement(int nPlacement) {
    if (nPlacement == m_nPlacement) return;
    m_nPlacement = nPlacement;
    Changed();
}

void CChartLabel::SetPixelPosition(int x, int y) {
    // Placing an attached label detaches it, even at the pixel stored earlier.
    if (m_nGroup == 0 && m_pixel == QPoint(x, y)) return;
    m_nGroup = 0;
    m_pixel = QPoint(x, y);
    Changed();
}

QPoint CChartLabel::GetPixelPosition() const {
    if (m_nGroup == 0) return m_pixel;
    // Computed on each call, so the result moves with zoom and layout.
    return framework::ChartPixelPoint(m_host.Mapping(m_nGroup).ToPixel(m_x, m_value));
}

void CChartLabel::AttachToData(int nGroup, double x, double value, int nOffset) {
    // Clamped because 0 would mean a pixel position.
    m_nGroup = std::clamp(nGroup, 1, 2);
    m_x = x;
    m_value = value;
    m_nOffset = nOffset;
    Changed();
}
