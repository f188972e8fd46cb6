#pragma once

// The chart's texts that QCustomPlot would lay out and shape anew at every
// replot and at every size question of its layout (the header, the footer,
// the legend's entries, several lines of long text each, the labels and the
// axes' titles): each keeps
// its size and its picture for the text, font and colour it last had, and
// the screen draws the picture, as QCustomPlot draws its tick labels.
// Pictures and printouts (a painter in QCustomPlot's no-caching mode) draw
// the text itself. Internal to the chart control.
//
// GUI thread only.

#include <qcustomplot.h>

#include <optional>

namespace framework {

// One text as QPainter::drawText(box, flags, text) draws it.
class ChartTextPicture {
public:
    // The text's size as QFontMetrics::boundingRect(0, 0, 0, height, flags, text) gives it.
    QSize Size(const QString& text, const QFont& font, int flags, int height = 0) const;
    // Draws the text into the box, and gives the rectangle it takes.
    void Draw(QCPPainter& painter, const QRect& box, int flags, const QString& text, const QFont& font,
              const QColor& color, QRect* bounding);

private:
    struct SizeKey {
        QString text;
        QFont font;
        int flags;
        int height;
        bool operator==(const SizeKey&) const = default;
    };
    struct PictureKey {
        QString text;
        QFont font;
        QColor color;
        int flags;
        QSize box;
        QTransform turn;
        QPointF shift;
        qreal ratio;
        bool operator==(const PictureKey&) const = default;
    };
    mutable std::optional<SizeKey> m_sizeKey;
    mutable QSize m_size;
    std::optional<PictureKey> m_pictureKey;
    QPixmap m_picture;
    QPoint m_offset;   // of the picture's corner from the box's on the device
    QRect m_bounding;  // in the box
};

// The header or the footer.
class ChartTitleElement : public QCPTextElement {
public:
    explicit ChartTitleElement(QCustomPlot* plot) : QCPTextElement(plot) {}

protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;

private:
    QSize TextSize() const;
    ChartTextPicture m_text;
};

// A series' entry in the legend: its line and its label.
class ChartLegendItem : public QCPPlottableLegendItem {
public:
    ChartLegendItem(QCPLegend* legend, QCPAbstractPlottable* plottable)
        : QCPPlottableLegendItem(legend, plottable) {}

protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;

private:
    ChartTextPicture m_text;
};

// A label placed on the chart.
class ChartLabelItem : public QCPItemText {
public:
    explicit ChartLabelItem(QCustomPlot* plot) : QCPItemText(plot) {}

protected:
    void draw(QCPPainter* painter) override;

private:
    ChartTextPicture m_text;
};

// What draws an axis: QCustomPlot's own, but for the title, which it draws
// from a picture where QCustomPlot would draw it, turned as it would be.
class ChartAxisPainter : public QCPAxisPainterPrivate {
public:
    // Takes the place of the axis's painter, with every setting it holds.
    static void Install(QCPAxis& axis, QCustomPlot& plot);

    void draw(QCPPainter* painter) override;

protected:
    void placeTickLabel(QCPPainter* painter, double position, int distanceToAxis, const QString& text,
                        QSize* tickLabelsSize) override;

private:
    explicit ChartAxisPainter(QCustomPlot* plot) : QCPAxisPainterPrivate(plot) {}
    void DrawTitle(QCPPainter& painter);

    QSize m_tickLabelsSize;  // of the tick labels drawn last
    ChartTextPicture m_title;
};

}  // namespace framework
