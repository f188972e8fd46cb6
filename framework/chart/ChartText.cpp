/*
 * Measures and draws the chart's titles, legend entries, labels and axis titles. Each of their
 * classes holds a ChartTextPicture, which remembers the last size it measured and the last pixmap
 * it drew: the layout asks it for sizes, draw has it paint. For a painter that forbids caching,
 * the classes send plain text instead. Each also gives out the rectangle of its text, worked out
 * from the same geometry as the drawing, so a change to one has to be made to the other.
 */
#include "framework/chart/ChartText.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace framework {

namespace {

// An axis title lies centred along its axis.
constexpr int kTitleFlags = Qt::TextDontClip | Qt::AlignCenter;

// A painter that records, such as the one in ChartPlot::DrawVector, has to receive text as text; a
// pixmap would be stretched with the picture.
bool MayCache(const QCPPainter& painter) {
    return !painter.modes().testFlag(QCPPainter::pmNoCaching);
}

// Whether a series draws a line, and its symbol.
std::pair<bool, QCPScatterStyle> LineAndSymbol(const QCPAbstractPlottable& plottable) {
    // The cast also accepts classes derived from QCPGraph. Any other kind of plottable counts as a
    // line without a symbol.
    if (const auto* graph = qobject_cast<const QCPGraph*>(&plottable))
        return {graph->lineStyle() != QCPGraph::lsNone, graph->scatterStyle()};
    if (const auto* curve = qobject_cast<const QCPCurve*>(&plottable))
        return {curve->lineStyle() != QCPCurve::lsNone, curve->scatterStyle()};
    return {true, QCPScatterStyle()};
}

}  // namespace

// Remembers one result only: callers that alternate between different flags or heights on the same
// object measure anew each time.
QSize ChartTextPicture::Size(const QString& text, const QFont& font, int flags, int height) const {
    SizeKey key{text, font, flags, height};
    if (key != m_sizeKey) {
        m_size = QFontMetrics(font).boundingRect(0, 0, 0, height, flags, text).size();
        m_sizeKey = std::move(key);
    }
    return m_size;
}

void ChartTextPicture::Draw(QCPPainter& painter, const QRect& box, int flags, const QString& text,
                            const QFont& font, const QColor& color, QRect* bounding) {
    const QTransform& transform = painter.transform();
    // The types rise from translation over scaling and rotation to shear and projection; under the
    // last two the text is drawn directly.
    if (transform.type() > QTransform::TxRotate) {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(box, flags, text, bounding);
        return;
    }
    // The picture holds the text as the painter would lay it on the device
    // (turned as an axis title is), its glyphs on the fractions of a pixel
    // they would fall on drawn directly (QCPPainter shifts by half a pixel
    // for antialiasing); the picture itself lies on whole pixels.
    const QTransform turn(transform.m11(), transform.m12(), transform.m21(), transform.m22(), 0, 0);
    // The corner is split into whole pixels, where the pixmap goes, and a fraction that is drawn
    // into it: 12.5 gives 12 and 0.5. Rounding down works left of zero too: -0.25 gives -1 and
    // 0.75.
    const QPointF corner = transform.map(QPointF(box.topLeft()));
    const QPointF shift(corner.x() - std::floor(corner.x()), corner.y() - std::floor(corner.y()));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Of the place only the fraction is in the key, so a text moved by whole pixels, as when the
    // plot is laid out anew, reuses its picture.
    PictureKey key{text, font, color, flags, box.size(), turn, shift, ratio};
    if (key != m_pictureKey) {
        // Glyphs may reach past the box, which drawText does not clip.
        const int margin = QFontMetrics(font).height() / 4 + 1;
        const QRect reach = QRect(QPoint(), box.size()).adjusted(-margin, -margin, margin, margin);
        // A turned box reaches below zero: 100 by 20 turned by -90 degrees spans y from -100 to 0.
        // The picture therefore starts at area's corner, which m_offset adds back when it is
        // placed. The extra pixel at the right and bottom makes room for the shift, which is less
        // than 1.
        const QRect area = turn.mapRect(QRectF(reach)).toAlignedRect().adjusted(0, 0, 1, 1);
        // Sized in device pixels: at a ratio of 2, an area of 50 by 20 gets 100 by 40, while
        // drawing goes on in the units of the area.
        m_picture = QPixmap(area.size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        picture.setRenderHints(painter.renderHints());
        picture.setTransform(turn *
                             QTransform::fromTranslate(shift.x() - area.left(), shift.y() - area.top()));
        picture.setFont(font);
        picture.setPen(color);
        // The box lies at the origin, so m_bounding does not depend on where the text goes and
        // still holds when the picture is reused elsewhere.
        picture.drawText(QRect(QPoint(), box.size()), flags, text, &m_bounding);
        m_offset = area.topLeft();
        m_pictureKey = std::move(key);
    }
    const QPoint at(static_cast<int>(std::floor(corner.x())), static_cast<int>(std::floor(corner.y())));
    painter.save();
    // The picture already contains the turn, and its place has been mapped, so the painter's
    // transform must not act a second time.
    painter.setTransform(QTransform());
    painter.drawPixmap(at + m_offset, m_picture);
    painter.restore();
    if (bounding) *bounding = m_bounding.translated(box.topLeft());
}

// --- Header and footer ---------------------------------------------------------------------------

QSize ChartTitleElement::TextSize() const {
    return m_text.Size(mText, mFont, Qt::TextDontClip);
}

// Also fills mTextBoundingRect as the base class does, which uses it to tell whether the mouse is
// on the text.
void ChartTitleElement::draw(QCPPainter* painter) {
    if (!MayCache(*painter)) {
        QCPTextElement::draw(painter);
        return;
    }
    m_text.Draw(*painter, mRect, mTextFlags, mText, mainFont(), mainTextColor(), &mTextBoundingRect);
}

// Measured from the element's rectangle and not taken from the last drawing, so it is right as
// soon as the layout is done.
QRect ChartTitleElement::TextRect() const {
    return QFontMetrics(mFont).boundingRect(mRect, mTextFlags, mText);
}

QSize ChartTitleElement::minimumOuterSizeHint() const {
    return TextSize().grownBy(QMargins(mMargins.left(), mMargins.top(), mMargins.right(), mMargins.bottom()));
}

// As wide as the layout likes, but no higher than text and margins: a text of 16 with margins of 5
// and 5 stays at 26, and spare height goes to the plot.
QSize ChartTitleElement::maximumOuterSizeHint() const {
    return {QWIDGETSIZE_MAX, TextSize().height() + mMargins.top() + mMargins.bottom()};
}

// --- Legend entries ------------------------------------------------------------------------------

QSize ChartLegendItem::minimumOuterSizeHint() const {
    if (!mPlottable) return {};
    const QSize icon = mParentLegend->iconSize();
    const QSize text = m_text.Size(mPlottable->name(), getFont(), Qt::TextDontClip, icon.height());
    // Icon, gap and text stand side by side, and the higher one sets the height: an icon of 32 by
    // 18, a gap of 7 and a text of 50 by 15 give 89 by 18, plus margins.
    return QSize(icon.width() + mParentLegend->iconTextPadding() + text.width(),
                 std::max(text.height(), icon.height()))
        .grownBy(mMargins);
}

void ChartLegendItem::draw(QCPPainter* painter) {
    if (!mPlottable) return;
    if (!MayCache(*painter)) {
        QCPPlottableLegendItem::draw(painter);
        return;
    }
    // As QCustomPlot draws an entry: the label beside the icon, a text lower
    // than the icon from the icon's top.
    m_text.Draw(*painter, TextRect(), Qt::TextDontClip, mPlottable->name(), getFont(), getTextColor(),
                nullptr);
    const QRect iconRect(mRect.topLeft(), mParentLegend->iconSize());
    painter->save();
    // Intersecting keeps the clip already set on the painter in force, so that the icon cannot
    // leave the legend's own area.
    painter->setClipRect(iconRect, Qt::IntersectClip);
    DrawIcon(*painter, iconRect);
    // The clip ends before the border is drawn, whose outline runs one pixel past the icon's
    // rectangle at the right and bottom.
    painter->restore();
    if (getIconBorderPen().style() != Qt::NoPen) {
        painter->setPen(getIconBorderPen());
        painter->drawRect(iconRect);
    }
}

// Used by draw as well, so the place given out is the place drawn in. It asks for the size with
// the same flags and height as the size hint, so the remembered size serves both.
QRect ChartLegendItem::TextRect() const {
    if (!mPlottable) return {};
    const QSize icon = mParentLegend->iconSize();
    const QSize text = m_text.Size(mPlottable->name(), getFont(), Qt::TextDontClip, icon.height());
    return {mRect.x() + icon.width() + mParentLegend->iconTextPadding(), mRect.y(), text.width(),
            std::max(text.height(), icon.height())};
}

void ChartLegendItem::DrawIcon(QCPPainter& painter, const QRect& rect) const {
    const auto [line, symbol] = LineAndSymbol(*mPlottable);
    const QPen pen = mPlottable->pen();
    const double middle = rect.top() + rect.height() / 2.0;
    if (line) {
        painter.setPen(pen);
        // Past the right edge, which clips: a dashed pen's last dash would
        // be missing otherwise.
        painter.drawLine(QLineF(rect.left(), middle, rect.right() + 5, middle));
    }
    if (!symbol.isNone()) {
        // The symbol's own pen is used if it has one, otherwise the line's.
        symbol.applyTo(&painter, pen);
        // QRect::center() rounds down: for 18 rows from 0 it gives 8, and the symbol would sit
        // above the line at 9. QRectF gives 9.
        symbol.drawShape(&painter, QRectF(rect).center());
    }
}

// --- Labels --------------------------------------------------------------------------------------

std::pair<QRect, QRect> ChartLabelItem::Boxes() const {
    QRect text(QPoint(), m_text.Size(mText, mainFont(), Qt::TextDontClip | mTextAlignment));
    QRect box = text.adjusted(-mPadding.left(), -mPadding.top(), mPadding.right(), mPadding.bottom());
    // The boxes are relative to the item's position and not yet turned. A box of 40 by 10 aligned
    // right and centred vertically has its corner at (-40, -5).
    const QPoint corner = getTextDrawPoint(QPointF(0, 0), box, mPositionAlignment).toPoint();
    text.moveTopLeft(corner + QPoint(mPadding.left(), mPadding.top()));
    box.moveTopLeft(corner);
    return {text, box};
}

QTransform ChartLabelItem::Turn(const QTransform& base) const {
    const QPointF at = position->pixelPosition();
    QTransform transform = base;
    // Moving comes before turning, so the text turns about the item's position and not about the
    // plot's corner.
    transform.translate(at.x(), at.y());
    if (!qFuzzyIsNull(mRotation)) transform.rotate(mRotation);
    return transform;
}

QRect ChartLabelItem::Rect() const {
    // Half of the border lies outside the box; the whole width, rounded up, is sure to cover it.
    // draw uses the same allowance to decide whether the label is in view.
    const int pad = qCeil(mainPen().widthF());
    return Turn(QTransform()).mapRect(Boxes().second.adjusted(-pad, -pad, pad, pad));
}

void ChartLabelItem::draw(QCPPainter* painter) {
    if (!MayCache(*painter)) {
        QCPItemText::draw(painter);
        return;
    }
    // As QCustomPlot draws a text item: the text in its padded box, which
    // lies at the item's position as its alignment says, turned by its
    // rotation.
    const QTransform transform = Turn(painter->transform());
    const auto [text, box] = Boxes();
    const int pad = qCeil(mainPen().widthF());
    // The transform includes the painter's own, so the clip rectangle is mapped by that too before
    // the two are compared. A label wholly outside is not drawn, and no picture is made for it.
    if (!transform.mapRect(box.adjusted(-pad, -pad, pad, pad))
             .intersects(painter->transform().mapRect(clipRect())))
        return;
    // Not undone here: QCustomPlot saves and restores the painter around each item it draws.
    painter->setTransform(transform);
    const QBrush brush = mainBrush();
    const QPen pen = mainPen();
    if ((brush.style() != Qt::NoBrush && brush.color().alpha() != 0) ||
        (pen.style() != Qt::NoPen && pen.color().alpha() != 0)) {
        painter->setPen(pen);
        painter->setBrush(brush);
        painter->drawRect(box);
    }
    painter->setBrush(Qt::NoBrush);
    m_text.Draw(*painter, text, Qt::TextDontClip | mTextAlignment, mText, mainFont(), mainColor(), nullptr);
}

// --- Axis titles ---------------------------------------------------------------------------------

ChartAxisTitle::ChartAxisTitle(QCustomPlot* plot, QCPAxis& axis)
    : QCPLayerable(plot, QStringLiteral("axes")), m_axis(axis), m_nOwnPadding(axis.padding()) {}

// Only stores the values; the axis makes room for them at the next KeepRoom, which has to follow.
void ChartAxisTitle::Set(const QString& text, const QFont& font, const QColor& color) {
    m_strText = text;
    m_font = font;
    m_color = color;
}

void ChartAxisTitle::KeepRoom(int nColumn) {
    const int title = m_strText.isEmpty()
                          ? 0
                          : m_axis.labelPadding() + m_text.Size(m_strText, m_font, Qt::TextDontClip).height();
    // Counted from the axis's original padding each time, as adding to the present one would widen
    // the margin at every Sync. A padding of 5, 40 for the labels and a title of 3 + 16 give 64.
    m_axis.setPadding(m_nOwnPadding + nColumn + title);
}

QRect ChartAxisTitle::Box() const {
    const QRect plot = m_axis.axisRect()->rect();
    // The box is described before turning, so its width is the length of the axis: the plot's
    // height for a vertical one.
    const int length = m_axis.orientation() == Qt::Horizontal ? plot.width() : plot.height();
    return {0, 0, length, m_text.Size(m_strText, m_font, Qt::TextDontClip).height()};
}

QTransform ChartAxisTitle::Turn() const {
    // Where QCustomPlot would draw the axis's own label, past the
    // annotations, with the padding the axis keeps outwards of it.
    const QRect plot = m_axis.axisRect()->rect();
    const QMargins margins = m_axis.axisRect()->margins();
    const int height = Box().height();
    QTransform turn;
    switch (m_axis.axisType()) {
        case QCPAxis::atLeft:
            // Turned by -90 degrees, the text reads upwards and its top faces outwards. With the
            // plot's left at 60, a margin of 55 and a padding of 5, the top lies at x = 10.
            turn.translate(plot.left() - margins.left() + m_nOwnPadding, plot.bottom());
            turn.rotate(-90);
            break;
        case QCPAxis::atRight:
            // The mirror image: the text reads downwards, again with its top outwards.
            turn.translate(plot.right() + margins.right() - m_nOwnPadding, plot.top() - 1);
            turn.rotate(90);
            break;
        case QCPAxis::atTop:
            turn.translate(plot.left(), plot.top() - margins.top() + m_nOwnPadding);
            break;
        case QCPAxis::atBottom:
            // Here the text's bottom faces outwards, so its height is taken off to find the top;
            // the other sides need no height.
            turn.translate(plot.left(), plot.bottom() + margins.bottom() - m_nOwnPadding - height);
            break;
    }
    return turn;
}

QRect ChartAxisTitle::Rect() const {
    if (m_strText.isEmpty() || !m_axis.visible()) return {};
    // Box spans the whole axis; measuring with the drawing's flags narrows it to the centred text
    // before it is turned.
    return Turn().mapRect(QFontMetrics(m_font).boundingRect(Box(), kTitleFlags, m_strText));
}

// The title follows the plot's antialiasing setting for axes, like the axis it belongs to.
void ChartAxisTitle::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, mAntialiased, QCP::aeAxes);
}

void ChartAxisTitle::draw(QCPPainter* painter) {
    if (m_strText.isEmpty() || !m_axis.visible()) return;
    painter->save();
    // Combined with the painter's transform and not put in its place, so a shift already set there
    // is kept.
    painter->setTransform(Turn(), true);
    if (MayCache(*painter)) {
        m_text.Draw(*painter, Box(), kTitleFlags, m_strText, m_font, m_color, nullptr);
    } else {
        painter->setFont(m_font);
        painter->setPen(m_color);
        painter->drawText(Box(), kTitleFlags, m_strText);
    }
    painter->restore();
}

// --- Annotations ---------------------------------------------------------------------------------

std::vector<std::pair<QString, QRect>> ChartAnnotationRects(const QCPAxis& axis) {
    std::vector<std::pair<QString, QRect>> rects;
    if (!axis.visible() || !axis.tickLabels() || axis.tickLabelSide() != QCPAxis::lsOutside) return rects;
    // As QCustomPlot places them: past the outer ticks and the padding,
    // centred on their ticks.
    const QRect plot = axis.axisRect()->rect();
    const int distance = axis.offset() + std::max({0, axis.tickLengthOut(), axis.subTickLengthOut()}) +
                         axis.tickLabelPadding();
    const QFontMetrics metrics(axis.tickLabelFont());
    // Ticks and labels are those of the last layout, so they match what is drawn only once the
    // plot has been laid out for its present range.
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    for (qsizetype i = 0; i < std::min(ticks.size(), labels.size()); ++i) {
        if (labels[i].isEmpty()) continue;
        const QSize size = metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip, labels[i]).size();
        const int at = qRound(axis.coordToPixel(ticks[i]));
        QRect rect(QPoint(), size);
        switch (axis.axisType()) {
            case QCPAxis::atLeft:
                // A QRect's right edge is its last column: with the plot's left at 60 and a
                // distance of 9, the text ends in column 50. For a tick at 100 and a height of 15,
                // its top is at 93.
                rect.moveTopRight(QPoint(plot.left() - distance - 1, at - size.height() / 2));
                break;
            case QCPAxis::atRight:
                rect.moveTopLeft(QPoint(plot.right() + distance, at - size.height() / 2));
                break;
            case QCPAxis::atTop:
                rect.moveBottomLeft(QPoint(at - size.width() / 2, plot.top() - distance - 1));
                break;
            case QCPAxis::atBottom:
                rect.moveTopLeft(QPoint(at - size.width() / 2, plot.bottom() + distance));
                break;
        }
        rects.emplace_back(labels[i], rect);
    }
    return rects;
}

}  // namespace framework
