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

void ChartTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                           QVector<double>* subTicks, QVector<QString>* tickLabels) {
    const std::vector<double> annotations = ChartTickPositions(range.lower, range.upper, m_annotationSpacing);
    ticks = QVector<double>(annotations.begin(), annotations.end());
    if (tickLabels) {
        tickLabels->clear();
        for (double position : annotations) tickLabels->append(ChartTickLabel(position, m_nDecimals));
    }
    if (subTicks) {
        subTicks->clear();
        // Ticks that fall on an annotation are drawn by it.
        for (double position : ChartTickPositions(range.lower, range.upper, m_tickSpacing)) {
            const double fromAnnotation = std::remainder(position - range.lower, m_annotationSpacing);
            if (std::fabs(fromAnnotation) > 1e-6 * m_tickSpacing) subTicks->append(position);
        }
    }
}

}  // namespace framework
