#include "studio/documents/CamGearUnitPage.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "studio/documents/CamPropertySheet.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ElectronicCamDlg.h"
#include "studio/support/Translate.h"

namespace {

// The stages of the signal flow, left to right.
const char* const kStages[] = {
    "Master counts\nor clock", "Master scale", "Master shift", "Cam table", "Slave scale", "Slave offset",
    "Slave position"};

// The picture, drawn to the page's size.
class CamFlowPicture : public QWidget {
public:
    explicit CamFlowPicture(QWidget* parent) : QWidget(parent) { setMinimumSize(520, 160); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int count = static_cast<int>(std::size(kStages));
        const double slot = width() / static_cast<double>(count);
        const double boxWidth = slot * 0.78;
        const double boxHeight = std::min(60.0, height() * 0.4);
        const double top = (height() - boxHeight) / 2;
        for (int i = 0; i < count; ++i) {
            const QRectF box(i * slot + (slot - boxWidth) / 2, top, boxWidth, boxHeight);
            painter.setBrush(i == 3 ? QColor(0xFF, 0xF2, 0xCC) : QColor(0xE8, 0xF0, 0xFF));
            painter.drawRoundedRect(box, 6, 6);
            painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, TranslateString(kStages[i]));
            if (i + 1 < count)
                DrawArrow(painter, box.right(), (i + 1) * slot + (slot - boxWidth) / 2, top + boxHeight / 2);
        }
    }

private:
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
    if (CElectronicCamDlg* dialog = CCamPropertySheet::CamDialogOf(*this)) dialog->EnablePrint(false);
    return CPropertyPage::OnSetActive();
}
