/*
 * Keeps one axis's settings and works out those the program has left open. Each getter returns the
 * stored value if there is one and otherwise derives it: the ends from the host's data range, the
 * annotation spacing from the window, and the tick spacing and decimals from the annotation
 * spacing. Nothing derived is cached, so a change of data or of one setting shows in the next
 * read. Setters that affect the drawing store first and then notify the host.
 */
#include "framework/chart/ChartAxis.h"

#include <algorithm>

#include "framework/chart/ChartHost.h"

using framework::ChartWindow;

CChartAxis::CChartAxis(framework::ChartHost& host, const QString& name, const QFont& font)
    : m_host(host), m_strName(name), m_titleFont(font), m_font(font) {}

void CChartAxis::Changed() {
    m_host.PartChanged();
}

ChartWindow CChartAxis::AutoWindow() const {
    const ChartWindow data = m_host.DataRange(*this);
    return framework::ChartAutoWindow(data.min, data.max);
}

// The ends are resolved separately: with data from 3 to 47 the automatic window is 0 to 50, and
// setting only the maximum to 20 leaves the minimum at 0.
double CChartAxis::GetMin() const {
    return m_min ? *m_min : AutoWindow().min;
}

void CChartAxis::SetMin(double value) {
    // An unset optional equals no number, so setting the value already in use automatically still
    // fixes this end.
    if (m_min == value) return;
    m_min = value;
    Changed();
}

double CChartAxis::GetMax() const {
    return m_max ? *m_max : AutoWindow().max;
}

void CChartAxis::SetMax(double value) {
    if (m_max == value) return;
    m_max = value;
    Changed();
}

void CChartAxis::SetLowerLimit(double value) {
    m_lowerLimit = value;
}

void CChartAxis::SetUpperLimit(double value) {
    m_upperLimit = value;
}

double CChartAxis::GetAnnotationSpacing() const {
    if (m_annotationSpacing) return *m_annotationSpacing;
    const ChartWindow window = GetWindow();
    // The size of the span is taken because a program may set the minimum above the maximum, and a
    // negative span would give the fallback spacing of 1.
    return framework::ChartNiceSpacing(std::abs(window.max - window.min));
}

void CChartAxis::SetAnnotationSpacing(double spacing) {
    if (m_annotationSpacing == spacing) return;
    m_annotationSpacing = spacing;
    Changed();
}

double CChartAxis::GetTickSpacing() const {
    return m_tickSpacing ? *m_tickSpacing : GetAnnotationSpacing();
}

void CChartAxis::SetTickSpacing(double spacing) {
    if (m_tickSpacing == spacing) return;
    m_tickSpacing = spacing;
    Changed();
}

int CChartAxis::GetDecimals() const {
    return m_nDecimals ? *m_nDecimals : framework::ChartDecimalsFor(GetAnnotationSpacing());
}

void CChartAxis::SetDecimals(int nDecimals) {
    if (m_nDecimals == nDecimals) return;
    m_nDecimals = nDecimals;
    Changed();
}

void CChartAxis::SetTitle(const QString& text) {
    if (text == m_strTitle) return;
    m_strTitle = text;
    Changed();
}

void CChartAxis::SetTitleFont(const QFont& font) {
    m_titleFont = font;
    Changed();
}

void CChartAxis::SetFont(const QFont& font) {
    m_font = font;
    Changed();
}

void CChartAxis::SetLineColor(OLE_COLOR color) {
    if (color == m_lineColor) return;
    m_lineColor = color;
    Changed();
}

void CChartAxis::SetLineWidth(int nWidth) {
    // Raised to 1 before the comparison, so that 0 on an axis of width 1 counts as no change.
    nWidth = std::max(1, nWidth);
    if (nWidth == m_nLineWidth) return;
    m_nLineWidth = nWidth;
    Changed();
}

double CChartAxis::GetProperty(DISPID dispid) const {
    // Looked up with find, so that reading an unset id adds no entry.
    const auto found = m_properties.find(dispid);
    return found == m_properties.end() ? 0 : found->second;
}

void CChartAxis::SetProperty(DISPID dispid, double value) {
    m_properties[dispid] = value;
}

double CChartAxis::GetSubProperty(DISPID object, DISPID dispid) const {
    const auto found = m_subProperties.find({object, dispid});
    return found == m_subProperties.end() ? 0 : found->second;
}

void CChartAxis::SetSubProperty(DISPID object, DISPID dispid, double value) {
    m_subProperties[{object, dispid}] = value;
}
