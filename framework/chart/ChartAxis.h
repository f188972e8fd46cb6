#pragma once

// One of the chart's axes: "x" (below the plot), "y" (left, group 1's
// values) and "y2" (right, group 2's values; shown while group 2 has
// series).
//
// The window (minimum to maximum) follows the data drawn against the axis,
// widened to whole annotation spacings (ChartAutoWindow), until the program
// sets its ends; each end set stays. Annotations (labelled ticks) lie every
// annotation spacing from the window's minimum, ticks every tick spacing;
// until set, the annotation spacing is the window's nice spacing
// (ChartNiceSpacing), the tick spacing the annotation spacing, and the
// decimals those the annotation spacing needs. Getters give what is in use.
//
// The outer limits and the settings by dispatch id are kept for the program
// and change nothing drawn.
//
// GUI thread only.

#include <QFont>
#include <QString>
#include <map>
#include <optional>
#include <utility>

#include "framework/chart/ChartAxisMath.h"
#include "framework/core/FrameworkDefs.h"
#include "framework/grid/GridColor.h"

namespace framework {
class ChartHost;
}

class CChartAxis {
public:
    CChartAxis(const CChartAxis&) = delete;
    CChartAxis& operator=(const CChartAxis&) = delete;

    // "x", "y" or "y2".
    QString GetName() const { return m_strName; }

    double GetMin() const;
    void SetMin(double value);
    double GetMax() const;
    void SetMax(double value);
    framework::ChartWindow GetWindow() const { return {GetMin(), GetMax()}; }

    double GetLowerLimit() const { return m_lowerLimit; }
    void SetLowerLimit(double value);
    double GetUpperLimit() const { return m_upperLimit; }
    void SetUpperLimit(double value);

    double GetAnnotationSpacing() const;
    void SetAnnotationSpacing(double spacing);
    double GetTickSpacing() const;
    void SetTickSpacing(double spacing);
    int GetDecimals() const;
    void SetDecimals(int nDecimals);

    QString GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& text);
    // The title's font, and the annotations' font; the control's font until
    // set.
    QFont GetTitleFont() const { return m_titleFont; }
    void SetTitleFont(const QFont& font);
    QFont GetFont() const { return m_font; }
    void SetFont(const QFont& font);

    // The axis line and its ticks.
    OLE_COLOR GetLineColor() const { return m_lineColor; }
    void SetLineColor(OLE_COLOR color);
    int GetLineWidth() const { return m_nLineWidth; }
    void SetLineWidth(int nWidth);  // at least 1

    // Settings kept by dispatch id, and values of the axis's sub-objects
    // kept by the sub-object's and the value's dispatch id; 0 until set.
    double GetProperty(DISPID dispid) const;
    void SetProperty(DISPID dispid, double value);
    double GetSubProperty(DISPID object, DISPID dispid) const;
    void SetSubProperty(DISPID object, DISPID dispid, double value);

private:
    friend class CChart2D;
    CChartAxis(framework::ChartHost& host, const QString& name, const QFont& font);
    void Changed();
    framework::ChartWindow AutoWindow() const;

    framework::ChartHost& m_host;
    QString m_strName;
    std::optional<double> m_min;
    std::optional<double> m_max;
    double m_lowerLimit = 0;
    double m_upperLimit = 0;
    std::optional<double> m_annotationSpacing;
    std::optional<double> m_tickSpacing;
    std::optional<int> m_nDecimals;
    QString m_strTitle;
    QFont m_titleFont;
    QFont m_font;
    OLE_COLOR m_lineColor = 0xFFFFFF;
    int m_nLineWidth = 1;
    std::map<DISPID, double> m_properties;
    std::map<std::pair<DISPID, DISPID>, double> m_subProperties;
};
