#pragma once

// Where an axis of the chart draws its annotations and ticks, and how it
// labels them: as its CChartAxis says, through ChartAxisMath. Internal to
// the chart control.

#include <qcustomplot.h>

class CChartAxis;

namespace framework {

class ChartTicker : public QCPAxisTicker {
public:
    // Takes the axis's spacings and decimals as they are now.
    void Take(const CChartAxis& axis);

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    double m_annotationSpacing = 1;
    double m_tickSpacing = 1;
    int m_nDecimals = 0;
};

}  // namespace framework
