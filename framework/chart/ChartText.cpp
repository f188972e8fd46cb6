#include "framework/chart/ChartText.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace framework {

namespace {

bool MayCache(const QCPPainter& painter) {
    return !painter.modes().testFlag(QCPPainter::pmNoCaching);
}

// An axis's painter, which holds most of its settings, is its own.
struct AxisAccess : QCPAxis {
    using QCPAxis::mAxisPainter;
};

// A plottable draws its legend icon for QCustomPlot's own legend entry
// only; a pointer to the member reaches it for this one.
struct IconAccess : QCPAbstractPlottable {
    using QCPAbstractPlottable::drawLegendIcon;
};

}  // namespace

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
    const QPointF corner = transform.map(QPointF(box.topLeft()));
    const QPointF shift(corner.x() - std::floor(corner.x()), corner.y() - std::floor(corner.y()));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    PictureKey key{text, font, color, flags, box.size(), turn, shift, ratio};
    if (key != m_pictureKey) {
        // Glyphs may reach past the box, which drawText does not clip.
        const int margin = QFontMetrics(font).height() / 4 + 1;
        const QRect reach = QRect(QPoint(), box.size()).adjusted(-margin, -margin, margin, margin);
        const QRect area = turn.mapRect(QRectF(reach)).toAlignedRect().adjusted(0, 0, 1, 1);
        m_picture = QPixmap(area.size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        picture.setRenderHints(painter.renderHints());
        picture.setTransform(turn *
                             QTransform::fromTranslate(shift.x() - area.left(), shift.y() - area.top()));
        picture.setFont(font);
        picture.setPen(color);
        picture.drawText(QRect(QPoint(), box.size()), flags, text, &m_bounding);
        m_offset = area.topLeft();
        m_pictureKey = std::move(key);
    }
    const QPoint at(static_cast<int>(std::floor(corner.x())), static_cast<int>(std::floor(corner.y())));
    painter.save();
    painter.setTransform(QTransform());
    painter.drawPixmap(at + m_offset, m_picture);
    painter.restore();
    if (bounding) *bounding = m_bounding.translated(box.topLeft());
}

// --- Header and footer ---------------------------------------------------------------------------

QSize ChartTitleElement::TextSize() const {
    return m_text.Size(mText, mFont, Qt::TextDontClip);
}

void ChartTitleElement::draw(QCPPainter* painter) {
    if (!MayCache(*painter)) {
        QCPTextElement::draw(painter);
        return;
    }
    m_text.Draw(*painter, mRect, mTextFlags, mText, mainFont(), mainTextColor(), &mTextBoundingRect);
    m_drawn = {.part = QString(), .text = mText, .font = mainFont(), .rect = mRect, .flags = mTextFlags};
}

QSize ChartTitleElement::minimumOuterSizeHint() const {
    return TextSize().grownBy(QMargins(mMargins.left(), mMargins.top(), mMargins.right(), mMargins.bottom()));
}

QSize ChartTitleElement::maximumOuterSizeHint() const {
    return {QWIDGETSIZE_MAX, TextSize().height() + mMargins.top() + mMargins.bottom()};
}

// --- Legend entries ------------------------------------------------------------------------------

QSize ChartLegendItem::minimumOuterSizeHint() const {
    if (!mPlottable) return {};
    const QSize icon = mParentLegend->iconSize();
    const QSize text = m_text.Size(mPlottable->name(), getFont(), Qt::TextDontClip, icon.height());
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
    const QSize icon = mParentLegend->iconSize();
    const QString& name = mPlottable->name();
    const QSize text = m_text.Size(name, getFont(), Qt::TextDontClip, icon.height());
    const QRect box(mRect.x() + icon.width() + mParentLegend->iconTextPadding(), mRect.y(), text.width(),
                    std::max(text.height(), icon.height()));
    m_text.Draw(*painter, box, Qt::TextDontClip, name, getFont(), getTextColor(), nullptr);
    m_drawn = {.part = QStringLiteral("legend"),
               .text = name,
               .font = getFont(),
               .rect = box,
               .flags = Qt::TextDontClip};
    const QRect iconRect(mRect.topLeft(), icon);
    painter->save();
    painter->setClipRect(iconRect, Qt::IntersectClip);
    (mPlottable->*&IconAccess::drawLegendIcon)(painter, iconRect);
    painter->restore();
    if (getIconBorderPen().style() != Qt::NoPen) {
        painter->setPen(getIconBorderPen());
        painter->drawRect(iconRect);
    }
}

// --- Labels --------------------------------------------------------------------------------------

void ChartLabelItem::draw(QCPPainter* painter) {
    if (!MayCache(*painter)) {
        QCPItemText::draw(painter);
        return;
    }
    // As QCustomPlot draws a text item: the text in its padded box, which
    // lies at the item's position as its alignment says, turned by its
    // rotation.
    const QPointF at = position->pixelPosition();
    QTransform transform = painter->transform();
    transform.translate(at.x(), at.y());
    if (!qFuzzyIsNull(mRotation)) transform.rotate(mRotation);
    const int flags = Qt::TextDontClip | mTextAlignment;
    QRect text(QPoint(), m_text.Size(mText, mainFont(), flags));
    QRect box = text.adjusted(-mPadding.left(), -mPadding.top(), mPadding.right(), mPadding.bottom());
    const QPoint corner = getTextDrawPoint(QPointF(0, 0), box, mPositionAlignment).toPoint();
    text.moveTopLeft(corner + QPoint(mPadding.left(), mPadding.top()));
    box.moveTopLeft(corner);
    const int pad = qCeil(mainPen().widthF());
    if (!transform.mapRect(box.adjusted(-pad, -pad, pad, pad))
             .intersects(painter->transform().mapRect(clipRect())))
        return;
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
    m_text.Draw(*painter, text, flags, mText, mainFont(), mainColor(), nullptr);
    // Turned labels are told where their box lies, as if upright.
    QTransform place = QTransform::fromTranslate(at.x(), at.y());
    if (!qFuzzyIsNull(mRotation)) place.rotate(mRotation);
    m_drawn = {
        .part = QString(), .text = mText, .font = mainFont(), .rect = place.mapRect(text), .flags = flags};
}

// --- Axis titles ---------------------------------------------------------------------------------

void ChartAxisPainter::Install(QCPAxis& axis, QCustomPlot& plot) {
    QCPAxisPainterPrivate*& own = axis.*&AxisAccess::mAxisPainter;
    auto* painter = new ChartAxisPainter(&plot);
    painter->type = own->type;
    painter->basePen = own->basePen;
    painter->lowerEnding = own->lowerEnding;
    painter->upperEnding = own->upperEnding;
    painter->labelPadding = own->labelPadding;
    painter->labelFont = own->labelFont;
    painter->labelColor = own->labelColor;
    painter->label = own->label;
    painter->tickLabelPadding = own->tickLabelPadding;
    painter->tickLabelRotation = own->tickLabelRotation;
    painter->tickLabelSide = own->tickLabelSide;
    painter->substituteExponent = own->substituteExponent;
    painter->numberMultiplyCross = own->numberMultiplyCross;
    painter->tickLengthIn = own->tickLengthIn;
    painter->tickLengthOut = own->tickLengthOut;
    painter->subTickLengthIn = own->subTickLengthIn;
    painter->subTickLengthOut = own->subTickLengthOut;
    painter->tickPen = own->tickPen;
    painter->subTickPen = own->subTickPen;
    painter->tickLabelFont = own->tickLabelFont;
    painter->tickLabelColor = own->tickLabelColor;
    painter->axisRect = own->axisRect;
    painter->viewportRect = own->viewportRect;
    painter->offset = own->offset;
    painter->abbreviateDecimalPowers = own->abbreviateDecimalPowers;
    painter->reversedEndings = own->reversedEndings;
    painter->subTickPositions = own->subTickPositions;
    painter->tickPositions = own->tickPositions;
    painter->tickLabels = own->tickLabels;
    delete own;
    own = painter;
}

const ChartAxisPainter* ChartAxisPainter::Of(const QCPAxis& axis) {
    return dynamic_cast<const ChartAxisPainter*>(axis.*&AxisAccess::mAxisPainter);
}

void ChartAxisPainter::draw(QCPPainter* painter) {
    if (MayCache(*painter)) m_drawn.clear();
    if (label.isEmpty() || !MayCache(*painter)) {
        QCPAxisPainterPrivate::draw(painter);
        return;
    }
    // QCustomPlot draws all but the title, which lies past what it drew.
    const QString title = std::exchange(label, QString());
    m_tickLabelsSize = QSize();
    QCPAxisPainterPrivate::draw(painter);
    label = title;
    DrawTitle(*painter);
}

void ChartAxisPainter::placeTickLabel(QCPPainter* painter, double position, int distanceToAxis,
                                      const QString& text, QSize* tickLabelsSize) {
    QCPAxisPainterPrivate::placeTickLabel(painter, position, distanceToAxis, text, tickLabelsSize);
    m_tickLabelsSize = *tickLabelsSize;
    if (!MayCache(*painter) || text.isEmpty()) return;
    // Where QCustomPlot lays the label: beside the axis at the tick, and
    // not at all when it would reach past the plot's edge.
    QPointF anchor;
    switch (type) {
        case QCPAxis::atLeft:
            anchor = QPointF(axisRect.left() - distanceToAxis - offset, position);
            break;
        case QCPAxis::atRight:
            anchor = QPointF(axisRect.right() + distanceToAxis + offset, position);
            break;
        case QCPAxis::atTop:
            anchor = QPointF(position, axisRect.top() - distanceToAxis - offset);
            break;
        case QCPAxis::atBottom:
            anchor = QPointF(position, axisRect.bottom() + distanceToAxis + offset);
            break;
    }
    const TickLabelData data = getTickLabelData(tickLabelFont, text);
    const QRect place((anchor + getTickLabelDrawOffset(data)).toPoint(), data.rotatedTotalBounds.size());
    const bool horizontal = QCPAxis::orientation(type) == Qt::Horizontal;
    if (tickLabelSide == QCPAxis::lsOutside &&
        (horizontal ? place.left() < viewportRect.left() || place.right() > viewportRect.right()
                    : place.top() < viewportRect.top() || place.bottom() > viewportRect.bottom()))
        return;
    m_drawn.push_back({.part = QStringLiteral("tick label"),
                       .text = text,
                       .font = tickLabelFont,
                       .rect = place,
                       .flags = Qt::AlignCenter});
}

void ChartAxisPainter::DrawTitle(QCPPainter& painter) {
    // As QCustomPlot places it: past the ticks, the tick labels outside
    // and the padding of each, centred along the axis.
    int margin = std::max({0, tickLengthOut, subTickLengthOut});
    const bool horizontal = QCPAxis::orientation(type) == Qt::Horizontal;
    if (!tickLabels.isEmpty() && tickLabelSide == QCPAxis::lsOutside)
        margin += tickLabelPadding + (horizontal ? m_tickLabelsSize.height() : m_tickLabelsSize.width());
    margin += labelPadding;
    const int height = m_title.Size(label, labelFont, Qt::TextDontClip).height();
    const int flags = Qt::TextDontClip | Qt::AlignCenter;
    const QTransform turned = painter.transform();
    QRect box(0, 0, horizontal ? axisRect.width() : axisRect.height(), height);
    switch (type) {
        case QCPAxis::atLeft:
            painter.translate(axisRect.left() - offset - margin - height, axisRect.bottom());
            painter.rotate(-90);
            break;
        case QCPAxis::atRight:
            painter.translate(axisRect.right() + offset + margin + height,
                              axisRect.bottom() - axisRect.height());
            painter.rotate(90);
            break;
        case QCPAxis::atTop:
            box.moveTopLeft(QPoint(axisRect.left(), axisRect.top() - offset - margin - height));
            break;
        case QCPAxis::atBottom:
            box.moveTopLeft(QPoint(axisRect.left(), axisRect.bottom() + offset + margin));
            break;
    }
    m_title.Draw(painter, box, flags, label, labelFont, labelColor, nullptr);
    m_drawn.push_back({.part = QStringLiteral("title"),
                       .text = label,
                       .font = labelFont,
                       .rect = (painter.transform() * turned.inverted()).mapRect(box),
                       .flags = flags,
                       .vertical = !horizontal});
    painter.setTransform(turned);
}

}  // namespace framework
