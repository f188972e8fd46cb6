/*
 * Draws the signal flow of the electronic cam as a row of boxes joined by arrows, and shows it as
 * a page of the cam dialog. The picture widget derives its layout from its current size, so
 * painting and the reported texts both ask Box for their places. The page itself holds the picture
 * and switches printing off while it is active.
 */
#include "studio/documents/CamGearUnitPage.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

#include "framework/window/DrawnTexts.h"
#include "studio/documents/CamPropertySheet.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ElectronicCamDlg.h"
#include "studio/support/Translate.h"

namespace {

// The stages of the signal flow, left to right.
const char* const kStages[] = {
    "Master counts\nor clock", "Master scale", "Master shift", "Cam table", "Slave scale", "Slave offset",
    "Slave position"};

// Shared by the painting and the reported texts, so that both wrap and align alike.
constexpr int kStageFlags = Qt::AlignCenter | Qt::TextWordWrap;

// The picture, drawn to the page's size.
class CamFlowPicture : public QWidget, public framework::IDrawnTexts {
public:
    explicit CamFlowPicture(QWidget* parent) : QWidget(parent) {}

    // Wide enough that every box holds its stage's longest word.
    QSize minimumSizeHint() const override {
        // Texts wrap between words, so the longest single word, and not the longest stage name,
        // sets the width a box needs.
        int widest = 0;
        for (const char* stage : kStages)
            for (const QString& word :
                 TranslateString(stage).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                widest = std::max(widest, fontMetrics().horizontalAdvance(word));
        // A longest word of 60 pixels needs a box of 68 and a slot of 68 / 0.78, rounded up to 88;
        // seven slots make 616, above the least width of 520.
        const int box = widest + 2 * kBoxPadding;
        return {std::max(kLeastWidth, static_cast<int>(std::ceil(box / kBoxShare)) * kStageCount),
                kLeastHeight};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

    // Reports what paintEvent draws, with the same boxes, font and flags; a change to one has to
    // be made in the other.
    std::vector<framework::DrawnText> GetDrawnTexts() override {
        std::vector<framework::DrawnText> texts;
        for (int i = 0; i < kStageCount; ++i)
            texts.push_back({.part = QStringLiteral("stage %1").arg(i),
                             .text = TranslateString(kStages[i]),
                             .font = font(),
                             .rect = Box(i).toAlignedRect(),
                             .flags = kStageFlags});
        return texts;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < kStageCount; ++i) {
            const QRectF box = Box(i);
            // Index 3 is the cam table, set off by its own colour; it must follow if the stages
            // are reordered.
            painter.setBrush(i == 3 ? QColor(0xFF, 0xF2, 0xCC) : QColor(0xE8, 0xF0, 0xFF));
            painter.drawRoundedRect(box, 6, 6);
            painter.drawText(box, kStageFlags, TranslateString(kStages[i]));
            if (i + 1 < kStageCount) DrawArrow(painter, box.right(), Box(i + 1).left(), box.center().y());
        }
    }

private:
    static constexpr int kStageCount = static_cast<int>(std::size(kStages));
    static constexpr int kLeastWidth = 520;
    static constexpr int kLeastHeight = 160;
    static constexpr int kBoxPadding = 4;
    // The share of its slot a box takes; the rest holds the arrow.
    static constexpr double kBoxShare = 0.78;

    // Where stage i's box lies: the boxes share the width, a gap between them.
    QRectF Box(int i) const {
        // At 700 by 160 a slot is 100 wide and a box 78 by 60. Box 0 begins at x 11 and y 50, and
        // 22 pixels remain for the arrow to the next box.
        const double slot = width() / static_cast<double>(kStageCount);
        const double boxWidth = slot * kBoxShare;
        const double boxHeight = std::min(60.0, height() * 0.4);
        return QRectF(i * slot + (slot - boxWidth) / 2, (height() - boxHeight) / 2, boxWidth, boxHeight);
    }

    static void DrawArrow(QPainter& painter, double x1, double x2, double y) {
        painter.drawLine(QPointF(x1, y), QPointF(x2, y));
        QPainterPath head;
        head.moveTo(x2, y);
        head.lineTo(x2 - 6, y - 4);
        head.lineTo(x2 - 6, y + 4);
        head.closeSubpath();
        painter.fillPath(head, painter.pen().color());
    }
};

}  // namespace

CCamGearUnitPage::CCamGearUnitPage() : CPropertyPage(IDD_CAM_GEAR_UNIT) {
    setWindowTitle(TranslateString("Flow Chart"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new CamFlowPicture(this));
}

bool CCamGearUnitPage::OnSetActive() {
    // The dialog's print button is shared by its pages, so a page sets it again on becoming
    // active.
    if (CElectronicCamDlg* dialog = CCamPropertySheet::CamDialogOf(*this)) dialog->EnablePrint(false);
    return CPropertyPage::OnSetActive();
}
