#include "studio/documents/ParDescription.h"

#include <QPainter>

#include "framework/grid/GridCtrl.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersDoc.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kLogicalSize = 1000;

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

void CParDescription::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area(0, 0, std::min(width(), kLogicalSize), kLogicalSize);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, GetText());
}
