#pragma once

// The 2-D chart control of the programs' windows: curves of x-y points in
// two chart groups, group 1 against axes x and y, group 2 against x and
// y2; markers "x" and "y"; named labels; a header, a footer and a legend;
// conversions between pixels and data; pictures and printouts.
//
//     m_chart = new CChart2D(this, IDC_CHART);
//     CChartData* data = m_chart->GetChartGroup(1)->GetData();
//     m_chart->SetIsBatched(true);
//     data->SetNumSeries(2);
//     data->SetNumPoints(1, 1000);
//     for (int p = 1; p <= 1000; ++p) { data->SetX(1, p, p * 0.25); data->SetY(1, p, ...); }
//     m_chart->GetAxis("x")->SetMin(0);
//     m_chart->SetIsBatched(false);  // drawn once, from the event loop
//     connect(m_chart, &CChart2D::MouseMove, this, &CMyView::OnChartMouseMove);
//
// The chart draws from the event loop after changes, once for any number
// of them, and not while the chart or a group's data is batched (then once
// when the last batch ends) or while it is hidden (then when it is shown).
// A hidden chart costs little: it lays itself out only when asked for a
// geometry and draws only when shown or asked for a picture.
//
// Colours are 0x00BBGGRR values (GridColor.h). Numbers for patterns,
// symbols, placements, buttons, formats and scalings are in ChartCodes.h.
//
// Events are Qt signals on the GUI thread; x and y are pixels of the control:
//   MouseDown(button, shift, x, y)    a button went down (CHART_BUTTON_*, CHART_SHIFT_*)
//   MouseMove(buttons, shift, x, y)   the mouse moved over the chart; buttons held
//   MouseUp(button, shift, x, y)      a button went up
//   DblClick()                        a double click: it comes in place of the second
//                                     MouseDown, and a MouseUp follows it
//   Repainted()                       the chart has drawn itself anew (the chart's event 6):
//                                     an overlay that follows what is drawn is set again here
//
// GUI thread only.

#include <QMargins>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "framework/chart/ChartAxis.h"
#include "framework/chart/ChartCodes.h"
#include "framework/chart/ChartGroup.h"
#include "framework/chart/ChartLabel.h"
#include "framework/chart/ChartMarker.h"
#include "framework/chart/ChartOverlay.h"
#include "framework/chart/ChartTitle.h"
#include "framework/window/DrawnTexts.h"
#include "framework/window/Wnd.h"

class QPainter;

namespace framework {
class ChartPlot;
}

// A text the chart draws, and the rectangle it takes in the control's
// pixels (for a turned axis title, the turned rectangle).
struct ChartTextPlace {
    enum class Kind { Header, Footer, AxisTitle, Annotation, Label, Legend };
    Kind kind;
    QString name;  // the axis ("x", "y", "y2") or the label; empty for the others
    QString text;
    QRect rect;
};

class CChart2D : public QWidget,
                 public CWnd,
                 public framework::ChartToolSurface,
                 public framework::IDrawnTexts {
    Q_OBJECT

public:
    // A non-zero nID becomes the control id.
    explicit CChart2D(QWidget* pParent = nullptr, int nID = 0);
    ~CChart2D() override;

    // --- Parts --------------------------------------------------------------
    // Group 1 or 2; null for any other.
    CChartGroup* GetChartGroup(int nGroup);
    // "x", "y" or "y2", in any case; null for any other name.
    CChartAxis* GetAxis(const QString& name);
    // "x" or "y", in any case; null for any other name.
    CChartMarker* GetMarker(const QString& name);
    // A new label at the end of the chart's list, with this name.
    CChartLabel* AddLabel(const QString& name = QString());
    // The first label of this name; null when there is none.
    CChartLabel* GetLabel(const QString& name);
    // The labels in the order they were added, from 0.
    int GetLabelCount() const;
    CChartLabel* GetLabelAt(int nIndex);
    CChartTitle* GetHeader();
    CChartTitle* GetFooter();

    // --- Drawing ------------------------------------------------------------
    bool GetIsBatched() const;
    void SetIsBatched(bool bBatched);
    // Draws what is set at once, unless batched or hidden.
    void Refresh();

    // The chart's interior: its background, and the colour of the axes'
    // annotations and titles and of the legend's texts.
    OLE_COLOR GetBackColor() const;
    void SetBackColor(OLE_COLOR color);
    OLE_COLOR GetForeColor() const;
    void SetForeColor(OLE_COLOR color);
    // The plot area's background; its foreground colour is kept for the
    // program.
    OLE_COLOR GetPlotAreaBackColor() const;
    void SetPlotAreaBackColor(OLE_COLOR color);
    OLE_COLOR GetPlotAreaForeColor() const;
    void SetPlotAreaForeColor(OLE_COLOR color);
    // A picture stretched over the plot area, read at once from the file
    // (which may go afterwards); an empty name takes it away. False, and
    // the picture as it was, when the file cannot be read as a picture.
    bool SetBackgroundPicture(const QString& fileName);

    // Settings kept by dispatch id for the program; 0 until set.
    double GetProperty(DISPID dispid) const;
    void SetProperty(DISPID dispid, double value);

    // --- Geometry (pixels of the control, laid out for what is set now) -----
    // The chart area: the plot area with its axes, below the header and
    // above the footer.
    QRect GetChartAreaRect();
    // The plot area's distances from the chart area's edges.
    QMargins GetPlotAreaMargins();
    // The chart area has no border: 0.
    int GetChartAreaBorderWidth() const;
    // The plot area; its right and bottom edges lie at left + width and
    // top + height.
    QRect GetPlotAreaRect() override;
    // Room along the control's edges that the header, the chart area and
    // the footer leave free, for labels the program places there; none at
    // first.
    QMargins GetFreeMargins() const;
    void SetFreeMargins(const QMargins& margins);
    // Every text the chart draws, where it lies: the header and the
    // footer, each shown axis's title and annotations, the shown labels and
    // the legend's entries. What a check of the window's texts reads.
    std::vector<ChartTextPlace> GetTextPlaces();

    // --- Overlay ------------------------------------------------------------
    // Shapes kept under keys of the caller's choosing; setting a key again
    // replaces its shape. Only a change is drawn.
    void SetOverlay(int nKey, const ChartOverlayShape& shape);
    void ClearOverlay(int nKey);
    void ClearOverlay();
    // The overlays of the zoom and measuring tools, under keys of their own
    // (a caller's keys are never negative): the zoom's frame from the press
    // to the pointer over its shaded band, and the line between the two
    // measuring markers.
    void SetZoomBand(const QPoint& ptStart, const QPoint& ptEnd, const QRect& rcBand) override;
    void ClearZoomBand() override;
    void SetMeasureLine(const QPoint& ptFrom, const QPoint& ptTo) override;
    void ClearMeasureLine() override;

    // --- Pictures and printouts ---------------------------------------------
    // Draws the chart as it is laid out on the screen into the rectangle of
    // the painter's device, scaled as nScale says, in the given format,
    // with every colour inverted when bInverted. False for a format or a
    // scaling this chart does not know.
    bool DrawToDC(QPainter& painter, int nFormat, int nScale, int left, int top, int width, int height,
                  bool bInverted = false);
    // Asks for the printer through the print dialog and prints the chart on
    // one page into the rectangle (printer pixels from the printable area's
    // corner; a width or height of 0: the printable area). False when
    // cancelled, refused or the printer failed.
    bool PrintChart(int nFormat, int nScale, int left, int top, int width, int height);
    // Writes the chart's picture, at its size on the screen, to the file in
    // the format (CHART_FORMAT_BITMAP: a Windows bitmap). An existing file is
    // replaced only by a complete picture. False when refused or not
    // written.
    bool SaveImage(const QString& path, int nFormat);
    // Asks with the save dialog, titled `title` (translated), for the file
    // to write the chart's picture to as a Windows bitmap, and writes it; a
    // picture that cannot be written is said. False when cancelled or not
    // written.
    bool SavePictureAs(const QString& title);

    // The texts of GetTextPlaces, each as much room as it takes.
    std::vector<framework::DrawnText> GetDrawnTexts() override;

signals:
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int buttons, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void DblClick();
    void Repainted();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Private;
    friend class framework::ChartPlot;
    std::unique_ptr<Private> m_p;
};
