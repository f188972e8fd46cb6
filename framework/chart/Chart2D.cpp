/*
 * Keeps a chart's parts and settings and hands them to a single plot widget, made when first
 * needed, that lays them out and paints them. Setters store a value and mark what the plot has yet
 * to take over; RequestRedraw then queues one call for the event loop, however many changes come
 * before it runs. Geometry queries and saved pictures go through LaidOut, which brings the plot up
 * to date at once without waiting for that call. Batching and hiding hold back only the drawing on
 * the screen. Overlay shapes bypass all this and just repaint the plot.
 */
#include "framework/chart/Chart2D.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <vector>

#include "framework/app/WinApp.h"
#include "framework/chart/ChartCodeMap.h"
#include "framework/chart/ChartHost.h"
#include "framework/chart/ChartPlot.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/modal/ModalLoop.h"
#include "framework/resource/Translation.h"
#include "platform/files/Files.h"

using framework::ChartWindow;

namespace {

// The order carries meaning: group 1 is drawn against axes[1] (y) and group 2 against axes[2]
// (y2), so a group's number serves as the index of its vertical axis. kAxisNames follows the same
// order.
enum AxisIndex { kAxisX, kAxisY, kAxisY2 };
const QString kAxisNames[] = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("y2")};
const QString kMarkerNames[] = {QStringLiteral("x"), QStringLiteral("y")};

// The index of `name` in `names`, in any case; -1 when it is not there.
template <std::size_t N>
int IndexOfName(const QString (&names)[N], const QString& name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Widens `range` by the values of `values` that are not holes.
void Widen(ChartWindow& range, const std::vector<double>& values, const CChartData& data) {
    for (double value : values) {
        // One infinite value would stretch the range without end, so it is passed over like a
        // hole.
        if (data.IsHole(value) || !std::isfinite(value)) continue;
        range.min = std::min(range.min, value);
        range.max = std::max(range.max, value);
    }
}

}  // namespace

// The chart's state and the host its parts report to. It owns the groups, axes, markers, labels
// and titles, each made with a reference to it, so it has to stay at one address while they live.
// The plot is a raw pointer that the chart's destructor deletes.
struct CChart2D::Private final : framework::ChartHost {
    explicit Private(CChart2D& chart);

    // framework::ChartHost
    void LookChanged() override;
    void PartChanged() override;
    void BatchChanged() override;
    void DataChanged(int nGroup) override;
    framework::ChartMapping Mapping(int nGroup) override;
    ChartWindow DataRange(const CChartAxis& axis) const override;

    bool IsHeld() const;
    // The plot, made when first needed.
    framework::ChartPlot& Plot();
    // The plot takes over what changed; everything, in inverted colours,
    // when `inverted`.
    void TakeOver(bool inverted = false);
    // ... and lays itself out for it and the chart's size.
    framework::ChartPlot& LaidOut();
    void RequestRedraw();
    void RedrawNow(QCustomPlot::RefreshPriority priority);

    CChart2D& q;
    std::array<std::unique_ptr<CChartGroup>, 2> groups;
    std::array<std::unique_ptr<CChartAxis>, 3> axes;
    std::array<std::unique_ptr<CChartMarker>, 2> markers;
    std::vector<std::unique_ptr<CChartLabel>> labels;
    std::unique_ptr<CChartTitle> header;
    std::unique_ptr<CChartTitle> footer;
    OLE_COLOR backColor = 0x000000;
    OLE_COLOR foreColor = 0xFFFFFF;
    OLE_COLOR plotBackColor = 0x000000;
    OLE_COLOR plotForeColor = 0xFFFFFF;
    QPixmap background;
    std::map<DISPID, double> properties;
    std::map<int, ChartOverlayShape> overlay;
    QMargins freeMargins;
    bool batched = false;

    framework::ChartPlot* plot = nullptr;
    bool changed = true;                           // the plot has not taken over everything
    std::array<bool, 2> newPoints = {true, true};  // ... nor the points of these groups
    bool layoutStale = true;                       // its layout is not that of what is set
    bool redrawPending = false;                    // a change has not been drawn
    // A call waits in the event loop. redrawPending can outlast it: when the call finds the chart
    // batched or hidden, the change stays pending.
    bool redrawQueued = false;
};

// The chart's font can be read here because QWidget, a base class, is constructed before m_p.
CChart2D::Private::Private(CChart2D& chart) : q(chart) {
    for (int g = 0; g < 2; ++g) groups[static_cast<std::size_t>(g)].reset(new CChartGroup(*this, g + 1));
    for (int a = 0; a < 3; ++a)
        axes[static_cast<std::size_t>(a)].reset(new CChartAxis(*this, kAxisNames[a], q.font()));
    markers[0].reset(new CChartMarker(*this, true));
    markers[1].reset(new CChartMarker(*this, false));
    header.reset(new CChartTitle(*this, q.font()));
    footer.reset(new CChartTitle(*this, q.font()));
}

// For changes that leave the layout as it is, such as a colour; PartChanged is for those that may
// move something.
void CChart2D::Private::LookChanged() {
    changed = true;
    RequestRedraw();
}

void CChart2D::Private::PartChanged() {
    layoutStale = true;
    LookChanged();
}

// Runs when a batch begins as well as when it ends. At the beginning, or while another batch is
// still open, RequestRedraw stops at IsHeld and the change stays pending.
void CChart2D::Private::BatchChanged() {
    if (redrawPending) RequestRedraw();
}

// Of 1000 points set in a row, the first marks everything and the other 999 return at once. All
// three flags are tested because a geometry query in between clears the points' flag and
// layoutStale but not redrawPending; the next point then has to mark them again.
void CChart2D::Private::DataChanged(int nGroup) {
    bool& pointsChanged = newPoints[static_cast<std::size_t>(nGroup - 1)];
    // Points come one by one, thousands at a time: once a redraw waits for
    // them, the next ones have nothing to arrange.
    if (pointsChanged && redrawPending && layoutStale) return;
    pointsChanged = true;
    PartChanged();
}

framework::ChartMapping CChart2D::Private::Mapping(int nGroup) {
    // LaidOut applies waiting changes first, so the pixels fit the chart as it is set now, not as
    // it was last drawn.
    return {LaidOut().PlotAreaRect(), axes[kAxisX]->GetWindow(),
            axes[static_cast<std::size_t>(nGroup)]->GetWindow()};
}

ChartWindow CChart2D::Private::DataRange(const CChartAxis& axis) const {
    // Starts inside out, so that the first value sets both ends. When there is no usable value it
    // stays so, and min > max tells the caller that the axis has no data.
    ChartWindow range{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const auto& group : groups) {
        const CChartData& data = *group->GetData();
        if (&axis == axes[kAxisX].get()) {
            // The x axis serves both groups: x values of 0 to 10 in group 1 and 5 to 20 in group 2
            // give 0 to 20. Each y axis looks at its own group alone.
            if (data.GetNumSeries() > 0) Widen(range, data.XValues(), data);
        } else if (&axis == axes[static_cast<std::size_t>(group->GetIndex())].get()) {
            for (int series = 1; series <= data.GetNumSeries(); ++series)
                Widen(range, data.YValues(series), data);
        }
    }
    return range;
}

bool CChart2D::Private::IsHeld() const {
    return batched || groups[0]->GetData()->GetIsBatched() || groups[1]->GetData()->GetIsBatched();
}

framework::ChartPlot& CChart2D::Private::Plot() {
    if (!plot) {
        plot = new framework::ChartPlot(q, overlay);
        plot->setGeometry(q.rect());
        // Qt does not show a child added to a visible parent by itself; under a hidden chart,
        // showEvent does it.
        if (q.isVisible()) plot->show();
        changed = layoutStale = true;
        newPoints = {true, true};
    }
    return *plot;
}

// Leaves the plot made and synchronised but not laid out; callers see to the layout. The size is
// compared here as well as in resizeEvent, so a plot that does not fill the chart is caught before
// it is used.
void CChart2D::Private::TakeOver(bool inverted) {
    Plot();
    if (plot->geometry() != q.rect()) {
        plot->setGeometry(q.rect());
        changed = layoutStale = true;
    }
    if (!changed && !inverted) return;
    plot->Sync(background, newPoints, inverted);
    // The plot has the points now. The take-over that restores the colours after an inverted one
    // therefore hands over the look and no points.
    newPoints = {false, false};
    // After inverted colours the screen's are taken over again.
    changed = inverted;
}

// Does not clear redrawPending: laying out for a query is not drawing, and the screen still waits
// for its redraw.
framework::ChartPlot& CChart2D::Private::LaidOut() {
    TakeOver();
    if (layoutStale) {
        plot->LayOut();
        layoutStale = false;
    }
    return *plot;
}

void CChart2D::Private::RequestRedraw() {
    // Set before the early return, so a change made while the chart is batched or hidden is
    // remembered until BatchChanged or showEvent draws it.
    redrawPending = true;
    if (redrawQueued || IsHeld() || !q.isVisible()) return;
    redrawQueued = true;
    // The lambda uses this object, which lives no longer than the chart. With the chart as the
    // context, Qt drops the waiting call when the chart is destroyed.
    QMetaObject::invokeMethod(
        &q,
        [this] {
            redrawQueued = false;
            // Refresh or a resize may have drawn the change since the call was queued; then there
            // is nothing left to do.
            if (redrawPending) RedrawNow(QCustomPlot::rpQueuedRefresh);
        },
        Qt::QueuedConnection);
}

void CChart2D::Private::RedrawNow(QCustomPlot::RefreshPriority priority) {
    if (IsHeld() || !q.isVisible()) return;
    TakeOver();
    // Cleared before replot, so a change made while the plot draws sets it again and gets a redraw
    // of its own.
    redrawPending = false;
    plot->replot(priority);
    // replot lays the plot out as well, which is why LayOut is not called here.
    layoutStale = false;
}

// ---------------------------------------------------------------------------

CChart2D::CChart2D(QWidget* pParent, int nID)
    : QWidget(pParent), CWnd(this), m_p(std::make_unique<Private>(*this)) {
    if (nID) SetDlgCtrlID(this, nID);
}

CChart2D::~CChart2D() {
    // The plot goes first: its signals reach this chart.
    delete m_p->plot;
    m_p->plot = nullptr;
}

CChartGroup* CChart2D::GetChartGroup(int nGroup) {
    if (nGroup < 1 || nGroup > 2) return nullptr;
    return m_p->groups[static_cast<std::size_t>(nGroup - 1)].get();
}

CChartAxis* CChart2D::GetAxis(const QString& name) {
    const int index = IndexOfName(kAxisNames, name);
    return index < 0 ? nullptr : m_p->axes[static_cast<std::size_t>(index)].get();
}

CChartMarker* CChart2D::GetMarker(const QString& name) {
    const int index = IndexOfName(kMarkerNames, name);
    return index < 0 ? nullptr : m_p->markers[static_cast<std::size_t>(index)].get();
}

// The chart owns the label. The list holds pointers, so the one returned stays good when later
// labels make the list grow.
CChartLabel* CChart2D::AddLabel(const QString& name) {
    m_p->labels.emplace_back(new CChartLabel(*m_p, font()));
    CChartLabel* label = m_p->labels.back().get();
    label->SetName(name);
    m_p->LookChanged();
    return label;
}

// Unlike the names of axes and markers, a label's name has to match in case too.
CChartLabel* CChart2D::GetLabel(const QString& name) {
    for (const auto& label : m_p->labels)
        if (label->GetName() == name) return label.get();
    return nullptr;
}

int CChart2D::GetLabelCount() const {
    return static_cast<int>(m_p->labels.size());
}

CChartLabel* CChart2D::GetLabelAt(int nIndex) {
    if (nIndex < 0 || nIndex >= GetLabelCount()) return nullptr;
    return m_p->labels[static_cast<std::size_t>(nIndex)].get();
}

CChartTitle* CChart2D::GetHeader() {
    return m_p->header.get();
}

CChartTitle* CChart2D::GetFooter() {
    return m_p->footer.get();
}

bool CChart2D::GetIsBatched() const {
    return m_p->batched;
}

// A flag, not a count: after true, true, false the batch is over.
void CChart2D::SetIsBatched(bool bBatched) {
    if (bBatched == m_p->batched) return;
    m_p->batched = bBatched;
    m_p->BatchChanged();
}

// Draws even when nothing has changed. A call already queued then finds no pending change and does
// nothing.
void CChart2D::Refresh() {
    m_p->RedrawNow(QCustomPlot::rpImmediateRefresh);
}

OLE_COLOR CChart2D::GetBackColor() const {
    return m_p->backColor;
}

void CChart2D::SetBackColor(OLE_COLOR color) {
    m_p->backColor = color;
    m_p->LookChanged();
}

OLE_COLOR CChart2D::GetForeColor() const {
    return m_p->foreColor;
}

void CChart2D::SetForeColor(OLE_COLOR color) {
    m_p->foreColor = color;
    m_p->LookChanged();
}

OLE_COLOR CChart2D::GetPlotAreaBackColor() const {
    return m_p->plotBackColor;
}

void CChart2D::SetPlotAreaBackColor(OLE_COLOR color) {
    m_p->plotBackColor = color;
    m_p->LookChanged();
}

OLE_COLOR CChart2D::GetPlotAreaForeColor() const {
    return m_p->plotForeColor;
}

void CChart2D::SetPlotAreaForeColor(OLE_COLOR color) {
    // Only kept for the program, so no redraw is asked for.
    m_p->plotForeColor = color;
}

bool CChart2D::SetBackgroundPicture(const QString& fileName) {
    // Read as an image: a pixmap loaded from a file is cached by the file's
    // name, size and second of change, and a file written again at once
    // would give the old picture.
    QImage picture;
    // An empty name skips the load and leaves the picture null; the null pixmap made from it takes
    // the old background away. A failed load returns before the background is touched.
    if (!fileName.isEmpty() && !picture.load(fileName)) return false;
    m_p->background = QPixmap::fromImage(picture);
    m_p->LookChanged();
    return true;
}

double CChart2D::GetProperty(DISPID dispid) const {
    const auto found = m_p->properties.find(dispid);
    return found == m_p->properties.end() ? 0 : found->second;
}

void CChart2D::SetProperty(DISPID dispid, double value) {
    m_p->properties[dispid] = value;
}

QRect CChart2D::GetChartAreaRect() {
    return m_p->LaidOut().ChartAreaRect();
}

QMargins CChart2D::GetPlotAreaMargins() {
    const QRect chart = GetChartAreaRect();
    // GetChartAreaRect has made the plot and laid it out, so the pointer can be used directly;
    // this order has to stay.
    const QRect plot = m_p->plot->PlotAreaRect();
    // Edges are computed as left + width because QRect::right() is one pixel less. With a chart
    // area at 0, 400 wide, and a plot area at 50, 330 wide, the right margin is 0 + 400 - 50 - 330
    // = 20.
    return {plot.left() - chart.left(), plot.top() - chart.top(),
            chart.left() + chart.width() - plot.left() - plot.width(),
            chart.top() + chart.height() - plot.top() - plot.height()};
}

int CChart2D::GetChartAreaBorderWidth() const {
    return 0;
}

// Gives each text a readable part name, such as "y2 axis title" or "label 'peak'". The font
// reported is the chart widget's, whatever font the part itself has, and the room needed is the
// rectangle the text already takes.
std::vector<framework::DrawnText> CChart2D::GetDrawnTexts() {
    std::vector<framework::DrawnText> texts;
    for (const ChartTextPlace& place : GetTextPlaces()) {
        QString part;
        switch (place.kind) {
            case ChartTextPlace::Kind::Header:
                part = QStringLiteral("header");
                break;
            case ChartTextPlace::Kind::Footer:
                part = QStringLiteral("footer");
                break;
            case ChartTextPlace::Kind::AxisTitle:
                part = QStringLiteral("%1 axis title").arg(place.name);
                break;
            case ChartTextPlace::Kind::Annotation:
                part = QStringLiteral("%1 axis annotation").arg(place.name);
                break;
            case ChartTextPlace::Kind::Label:
                part = QStringLiteral("label '%1'").arg(place.name);
                break;
            case ChartTextPlace::Kind::Legend:
                part = QStringLiteral("legend");
                break;
        }
        texts.push_back({.part = part,
                         .text = place.text,
                         .font = font(),
                         .rect = place.rect,
                         .flags = Qt::AlignCenter,
                         .needed = place.rect.size()});
    }
    return texts;
}

QRect CChart2D::GetPlotAreaRect() {
    return m_p->LaidOut().PlotAreaRect();
}

QMargins CChart2D::GetFreeMargins() const {
    return m_p->freeMargins;
}

void CChart2D::SetFreeMargins(const QMargins& margins) {
    // Equal margins end here, so a handler of Repainted may set them each time without causing
    // another redraw.
    if (margins == m_p->freeMargins) return;
    m_p->freeMargins = margins;
    m_p->PartChanged();
}

std::vector<ChartTextPlace> CChart2D::GetTextPlaces() {
    return m_p->LaidOut().TextPlaces();
}

// The shape is kept even before there is a plot. With one, update() repaints it without a
// take-over or a new layout, which keeps shapes that follow the mouse cheap.
void CChart2D::SetOverlay(int nKey, const ChartOverlayShape& shape) {
    const auto found = m_p->overlay.find(nKey);
    if (found != m_p->overlay.end() && found->second == shape) return;
    m_p->overlay[nKey] = shape;
    if (m_p->plot) m_p->plot->update();
}

void CChart2D::ClearOverlay(int nKey) {
    if (m_p->overlay.erase(nKey) && m_p->plot) m_p->plot->update();
}

namespace {
// std::map keeps its keys in ascending order, so the band (-2) comes before the frame (-1) that
// lies over it. Keep that order when changing the numbers.
constexpr int kZoomFrameKey = -1;
constexpr int kZoomBandKey = -2;
constexpr int kMeasureLineKey = -3;
}  // namespace

void CChart2D::SetZoomBand(const QPoint& ptStart, const QPoint& ptEnd, const QRect& rcBand) {
    SetOverlay(kZoomFrameKey, {ChartOverlayShape::Kind::Frame, ptStart, ptEnd});
    // QRect's bottomRight is the last pixel inside: a band at x = 10, 5 wide, ends at 14.
    SetOverlay(kZoomBandKey, {ChartOverlayShape::Kind::Band, rcBand.topLeft(), rcBand.bottomRight()});
}

void CChart2D::ClearZoomBand() {
    ClearOverlay(kZoomFrameKey);
    ClearOverlay(kZoomBandKey);
}

void CChart2D::SetMeasureLine(const QPoint& ptFrom, const QPoint& ptTo) {
    SetOverlay(kMeasureLineKey, {ChartOverlayShape::Kind::Line, ptFrom, ptTo, QColor(0, 0, 255), 2});
}

void CChart2D::ClearMeasureLine() {
    ClearOverlay(kMeasureLineKey);
}

// Takes away the zoom and measuring shapes too, not only those under the caller's keys.
void CChart2D::ClearOverlay() {
    if (m_p->overlay.empty()) return;
    m_p->overlay.clear();
    if (m_p->plot) m_p->plot->update();
}

// Does not ask IsHeld, so a batched or hidden chart is drawn with everything set so far.
bool CChart2D::DrawToDC(QPainter& painter, int nFormat, int nScale, int left, int top, int width, int height,
                        bool bInverted) {
    if (!framework::ChartIsKnownFormat(nFormat) || !framework::ChartIsKnownScale(nScale)) return false;
    // Makes the plot if there is none, so the pointer below is valid. After an inverted drawing,
    // the next take-over brings the normal colours back.
    m_p->TakeOver(bInverted);
    framework::ChartPlot& plot = *m_p->plot;
    plot.LayOut();
    const QRect target = framework::ChartFitInto(plot.size(), QRect(left, top, width, height));
    if (nFormat == CHART_FORMAT_BITMAP)
        painter.drawPixmap(target, plot.Picture());
    else
        plot.DrawVector(painter, target);
    return true;
}

bool CChart2D::PrintChart(int nFormat, int nScale, int left, int top, int width, int height) {
    // Checked before the dialog, so the user is not asked for a printer in vain.
    if (!framework::ChartIsKnownFormat(nFormat) || !framework::ChartIsKnownScale(nScale)) return false;
    CWinApp* app = AfxGetApp();
    QPrinter fallback;
    // With an application object the dialog works on the application's own printer, so what the
    // user chooses there is kept beyond this call.
    QPrinter& printer = app ? app->GetPrinter() : fallback;
    if (framework::ModalLoop::printDialog({this, &printer, false}) != IDOK) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Either size missing selects the whole printable area and drops the given corner as well:
    // 100, 100, 0, 500 prints from 0, 0.
    if (width <= 0 || height <= 0) {
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        left = top = 0;
        width = static_cast<int>(page.width());
        height = static_cast<int>(page.height());
    }
    DrawToDC(painter, nFormat, nScale, left, top, width, height);
    return painter.end();
}

bool CChart2D::SaveImage(const QString& path, int nFormat) {
    if (nFormat != CHART_FORMAT_BITMAP) return false;
    // The picture shows changes not yet drawn on the screen. RGB888 has no alpha channel, so the
    // file gets opaque pixels.
    const QImage picture = m_p->LaidOut().Picture().toImage().convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoded in memory first, so a failure here leaves an existing file untouched.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP")) return false;
    std::error_code error;
    return platform::files::writeFileAtomic(
        QFile::encodeName(path).toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}

bool CChart2D::SavePictureAs(const QString& title) {
    CFileDialog dialog(false, QStringLiteral("bmp"), QString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       AfxTranslate(QStringLiteral("Windows Bitmap (*.bmp)|*.bmp||")), this);
    dialog.SetTitle(AfxTranslate(title));
    if (dialog.DoModal() != IDOK) return false;
    if (SaveImage(dialog.GetPathName(), CHART_FORMAT_BITMAP)) return true;
    AfxMessageBox(AfxTranslate(QStringLiteral("The picture could not be written to ")) + dialog.GetPathName(),
                  MB_OK | MB_ICONWARNING);
    return false;
}

void CChart2D::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Explicit, because a plot made by a geometry query while the chart was hidden has not been
    // shown yet.
    m_p->Plot().show();
    m_p->RedrawNow(QCustomPlot::rpQueuedRefresh);
}

void CChart2D::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A plot made later takes the chart's size then, so there is nothing to adjust.
    if (!m_p->plot) return;
    // redrawPending is set because RedrawNow does nothing during a batch; the end of the batch
    // then draws the new size.
    m_p->changed = m_p->layoutStale = m_p->redrawPending = true;
    m_p->RedrawNow(QCustomPlot::rpQueuedRefresh);
}
