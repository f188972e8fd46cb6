#include "studio/wizards/PageFinal.h"

#include <QLabel>
#include <QVBoxLayout>

#include "studio/app/ProgramImages.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardResource.h"

CPageFinal::CPageFinal() : CPropertyPage(IDD_WIZ_FINAL) {
    // The instructions are part of the picture, in English as drawn.
    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramBitmap(IDB_WIZ_FINAL));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignCenter);
}

bool CPageFinal::OnSetActive() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->ShowPage("Final", "");
    return CPropertyPage::OnSetActive();
}

bool CPageFinal::OnWizardFinish() {
    return CWizSheet::Of(*this)->ApplyPages();
}
