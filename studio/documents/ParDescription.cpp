/*
 * Paints the description cell of the parameter grid's current row. No copy of the text is held:
 * each paint looks it up through the document, so a row change shows once the pane is updated, and
 * without a document or grid the text is empty.
 */
#include "studio/documents/ParDescription.h"

#include <QPainter>

#include "framework/grid/GridCtrl.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersDoc.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kLogicalSize = 1000;
constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

CParDescription::CParDescription() = default;

void CParDescription::OnInitialUpdate() {
    TranslateWindow(*this);
    update();
}

QString CParDescription::GetText() const {
    const auto* document = dynamic_cast<CParametersDoc*>(GetDocument());
    const CGridCtrl* grid = document ? document->GetGrid() : nullptr;
    return grid ? grid->GetTextMatrix(grid->GetRow(), PARAM_COL_DESCRIPTION) : QString();
}

QRect CParDescription::TextArea() const {
    // A pane 1400 pixels wide still wraps at 1000, one 300 wide at 300; the height does not follow
    // the pane.
    return QRect(0, 0, std::min(width(), kLogicalSize), kLogicalSize);
}

std::vector<framework::DrawnText> CParDescription::GetDrawnTexts() {
    return {{.part = QStringLiteral("description"),
             .text = GetText(),
             .font = font(),
             .rect = TextArea() & rect(),
             .flags = kFlags}};
}

void CParDescription::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawText(TextArea(), kFlags, GetText());
}
