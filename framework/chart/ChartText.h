#pragma once

// The chart's texts that QCustomPlot would lay out and shape anew at every
// replot and at every size question of its layout (the header, the footer,
// the legend's entries, several lines of long text each, the labels and the
// axes' titles): each keeps its size and its picture for the text, font and
// colour it last had, and the screen draws the picture, as QCustomPlot
// draws its tick labels. Pictures and printouts (a painter in QCustomPlot's
// no-caching mode) draw the text itself. Each tells the rectangle it takes.
// Internal to the chart control; they use QCustomPlot's public interface
// only, as subclasses of its elements.
//
// GUI thread only.

#include <qcustomplot.h>

#include <optional>
#include <utility>
#include <vector>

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

    // Where its text lies as it is laid out now.
    QRect TextRect() const;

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

    // Where its label lies as it is laid out now.
    QRect TextRect() const;

protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;

private:
    // As the series draws its own icon: its line across the middle, its
    // symbol at the centre.
    void DrawIcon(QCPPainter& painter, const QRect& rect) const;

    ChartTextPicture m_text;
};

// A label placed on the chart.
class ChartLabelItem : public QCPItemText {
public:
    explicit ChartLabelItem(QCustomPlot* plot) : QCPItemText(plot) {}

    // The rectangle it takes (its text, its padding and its border) as the
    // chart is laid out now.
    QRect Rect() const;

protected:
    void draw(QCPPainter* painter) override;

private:
    // Its text and its padded box, placed as its alignment says around
    // its position, before the turn by its rotation.
    std::pair<QRect, QRect> Boxes() const;
    QTransform Turn(const QTransform& base) const;

    ChartTextPicture m_text;
};

// An axis's title, which QCustomPlot leaves to it (the axis has none of
// its own): turned as the axis's, it lies outwards of the axis's
// annotations, in the outermost band of the room the axis takes beside the
// plot area, which the axis's padding keeps for it.
class ChartAxisTitle : public QCPLayerable {
public:
    ChartAxisTitle(QCustomPlot* plot, QCPAxis& axis);

    void Set(const QString& text, const QFont& font, const QColor& color);
    const QString& Text() const { return m_strText; }
    // The axis keeps room beside the plot area for its annotations, then
    // nColumn pixels (for labels on the plot area's edge), then the title
    // (the axis's label padding and the text's height).
    void KeepRoom(int nColumn);
    // The rectangle it takes as the plot is laid out now; empty without a
    // text or while its axis is hidden.
    QRect Rect() const;

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    // The box the text lies in before it is turned, and the turn, which
    // carries the box to its place beside the plot area.
    QRect Box() const;
    QTransform Turn() const;

    QCPAxis& m_axis;
    int m_nOwnPadding;  // the axis's padding outwards of the title
    QString m_strText;
    QFont m_font;
    QColor m_color;
    ChartTextPicture m_text;
};

// Where QCustomPlot draws an axis's annotations, as the plot is laid out
// now: each text and its rectangle.
std::vector<std::pair<QString, QRect>> ChartAnnotationRects(const QCPAxis& axis);

}  // namespace framework
