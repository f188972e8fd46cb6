#include "framework/chart/ChartText.h"

#include <QPainter>
#include <cmath>

namespace framework {

namespace {

bool MayCache(const QCPPainter& painter) {
    return !painter.modes().testFlag(QCPPainter::pmNoCaching);
}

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
    if (transform.type() > QTransform::TxTranslate) {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(box, flags, text, bounding);
        return;
    }
    // The glyphs fall on the fractions of a pixel they would fall on drawn
    // directly (QCPPainter shifts by half a pixel for antialiasing); the
    // picture itself on whole pixels.
    const QPointF shift(transform.dx() - std::floor(transform.dx()),
                        transform.dy() - std::floor(transform.dy()));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    PictureKey key{text, font, color, flags, box.size(), shift, ratio};
    if (key != m_pictureKey) {
        // Glyphs may reach past the box, which drawText does not clip.
        const int margin = QFontMetrics(font).height() / 4 + 1;
        const QRect area = QRect(QPoint(), box.size()).adjusted(-margin, -margin, margin, margin);
        m_picture = QPixmap(area.size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        picture.setRenderHints(painter.renderHints());
        picture.translate(shift);
        picture.setFont(font);
        picture.setPen(color);
        picture.drawText(QRect(-area.topLeft(), box.size()), flags, text, &m_bounding);
        m_bounding.translate(area.topLeft());
        m_offset = area.topLeft();
        m_pictureKey = std::move(key);
    }
    painter.drawPixmap(QPointF(box.topLeft() + m_offset) - shift, m_picture);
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

}  // namespace framework
