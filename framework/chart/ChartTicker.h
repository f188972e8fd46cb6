#pragma once

// Where an axis of the chart draws its annotations and ticks, and how it
// labels them: as its CChartAxis says, through ChartAxisMath. Internal to
// the chart control.
//
// GUI thread only.

#include <qcustomplot.h>

#include <optional>

class CChartAxis;

namespace framework {

class ChartTicker : public QCPAxisTicker {
public:
    // Takes the axis's spacings and decimals as they are now.
    void Take(const CChartAxis& axis);

    // The annotations' texts over the range.
    const QVector<QString>& Labels(const QCPRange& range);

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    // What the ticks and labels were made for: QCustomPlot asks at every
    // replot and layout, mostly for the same.
    struct Made {
        QCPRange range;
        double annotationSpacing;
        double tickSpacing;
        int decimals;
        bool operator==(const Made& other) const {
            return range == other.range && annotationSpacing == other.annotationSpacing &&
                   tickSpacing == other.tickSpacing && decimals == other.decimals;
        }
    };
    void Make(const QCPRange& range);

    double m_annotationSpacing = 1;
    double m_tickSpacing = 1;
    int m_nDecimals = 0;
    std::optional<Made> m_made;
    QVector<double> m_ticks;
    QVector<double> m_subTicks;
    QVector<QString> m_labels;
};

}  // namespace framework
