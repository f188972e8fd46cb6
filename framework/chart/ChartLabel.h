#pragma once

// A named text on the chart, placed either at a pixel of the control
// (SetPixelPosition; SetPlacement tells where the text lies around it) or
// at a data point of group 1's axes (axis y) or group 2's (axis y2), with
// an offset: then it lies beside the point, on the side of the plot's
// nearer left or right edge, its near edge `offset` pixels from the point,
// centred on it vertically. A point on that edge (or past it) has the
// label past the annotations of the axis there, should `offset` reach into
// them, and the axis's title past the label. A label attached to a hole is
// not drawn.
//
// A new label shows an empty text at pixel (0, 0) in white on no background,
// without a border, in the control's font.
//
// GUI thread only.

#include <QFont>
#include <QPoint>
#include <QString>
#include <optional>

#include "framework/chart/ChartOverlay.h"
#include "framework/grid/GridColor.h"

namespace framework {
class ChartHost;
}

class CChartLabel final : public framework::ChartPixelMark {
public:
    CChartLabel(const CChartLabel&) = delete;
    CChartLabel& operator=(const CChartLabel&) = delete;

    QString GetName() const { return m_strName; }
    void SetName(const QString& name);
    QString GetText() const { return m_strText; }
    void SetText(const QString& text);

    OLE_COLOR GetForeColor() const { return m_foreColor; }
    void SetForeColor(OLE_COLOR color);
    // No background until one is set.
    std::optional<OLE_COLOR> GetBackColor() const { return m_backColor; }
    void SetBackColor(OLE_COLOR color);
    // The border's width in pixels, in the text's colour; 0 for none.
    int GetBorderWidth() const { return m_nBorderWidth; }
    void SetBorderWidth(int nWidth);

    // Size in points, bold, underline and face are the font's.
    QFont GetFont() const { return m_font; }
    void SetFont(const QFont& font);

    bool GetIsShowing() const { return m_bShowing; }
    void SetIsShowing(bool bShowing) override;

    // Placed at a pixel: where it lies around it (ChartCodes.h).
    int GetPlacement() const { return m_nPlacement; }
    void SetPlacement(int nPlacement);
    void SetPixelPosition(int x, int y) override;
    // The pixel it is placed at; for an attached label the pixel of its
    // point as the chart is laid out now.
    QPoint GetPixelPosition() const override;

    // Attached to the point (x, value) of group nGroup's axes.
    void AttachToData(int nGroup, double x, double value, int nOffset);
    bool IsAttached() const { return m_nGroup != 0; }
    int GetAttachGroup() const { return m_nGroup; }
    double GetAttachX() const { return m_x; }
    double GetAttachValue() const { return m_value; }
    int GetOffset() const { return m_nOffset; }

private:
    friend class CChart2D;
    CChartLabel(framework::ChartHost& host, const QFont& font);
    void Changed();

    framework::ChartHost& m_host;
    QString m_strName;
    QString m_strText;
    OLE_COLOR m_foreColor = 0xFFFFFF;
    std::optional<OLE_COLOR> m_backColor;
    int m_nBorderWidth = 0;
    QFont m_font;
    bool m_bShowing = true;
    int m_nPlacement = 0;
    QPoint m_pixel;
    int m_nGroup = 0;  // 0: placed at m_pixel
    double m_x = 0;
    double m_value = 0;
    int m_nOffset = 0;
};
