/*
 * Computes an axis's annotation positions, their texts and the ticks between them for a range.
 * Both Labels and generate go through Make, so they share one cached result. Take only stores the
 * axis's settings; the next Make sees that they differ from its key and rebuilds.
 */
#include "framework/chart/ChartTicker.h"

#include <cmath>

#include "framework/chart/ChartAxis.h"
#include "framework/chart/ChartAxisMath.h"

namespace framework {

void ChartTicker::Take(const CChartAxis& axis) {
    m_annotationSpacing = axis.GetAnnotationSpacing();
    m_tickSpacing = axis.GetTickSpacing();
    m_nDecimals = axis.GetDecimals();
}

const QVector<QString>& ChartTicker::Labels(const QCPRange& range) {
    Make(range);
    return m_labels;
}

void ChartTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                           QVector<double>* subTicks, QVector<QString>* tickLabels) {
    Make(range);
    ticks = m_ticks;
    if (tickLabels) *tickLabels = m_labels;
    if (subTicks) *subTicks = m_subTicks;
}

void ChartTicker::Make(const QCPRange& range) {
    const Made made{range, m_annotationSpacing, m_tickSpacing, m_nDecimals};
    // The key holds the range and all three settings, so a change to one of them is enough to
    // rebuild.
    if (made == m_made) return;
    m_made = made;
    const std::vector<double> annotations = ChartTickPositions(range.lower, range.upper, m_annotationSpacing);
    m_ticks = QVector<double>(annotations.begin(), annotations.end());
    m_labels.clear();
    for (double position : annotations) m_labels.append(ChartTickLabel(position, m_nDecimals));
    m_subTicks.clear();
    // Ticks that fall on an annotation are drawn by it.
    for (double position : ChartTickPositions(range.lower, range.upper, m_tickSpacing)) {
        // The remainder is signed and measured to the nearest annotation: with spacing 5 from 0, a
        // tick at 4.9999999 gives about -1e-7 and is left out.
        const double fromAnnotation = std::remainder(position - range.lower, m_annotationSpacing);
        if (std::fabs(fromAnnotation) > 1e-6 * m_tickSpacing) m_subTicks.append(position);
    }
}

}  // namespace framework
