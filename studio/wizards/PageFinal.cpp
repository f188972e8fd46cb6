/*
 * Builds the closing page from a bitmap and translated labels, so the picture supplies the panel's
 * colour, size and two icons while the text stays separate. The constructor does all the drawing
 * work once, with fixed fallbacks when the picture cannot be loaded. Activation then only sets the
 * heading on the sheet, and Finish passes control to the sheet, whose result is returned
 * unchanged.
 */
#include "studio/wizards/PageFinal.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include "studio/app/ProgramImages.h"
#include "studio/support/Translate.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardResource.h"

namespace {

// Where the picture holds the Download Parameters and Autotuning icons.
const QRect kDownloadIcon(190, 104, 20, 20);
const QRect kAutotuningIcon(189, 159, 22, 20);

// The colour goes into the label's own palette copy, so the panel's background colour set by the
// constructor is left alone. The parent owns the label; the caller still has to put it into a
// layout.
QLabel* AddText(QWidget* parent, const char* text, const QColor& colour, bool bold = false) {
    auto* label = new QLabel(TranslateString(text), parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

}  // namespace

CPageFinal::CPageFinal() : CPropertyPage(IDD_WIZ_FINAL) {
    // The picture's grey panel and icons, with its instructions written as
    // texts so that they are read in the program's language; the panel is
    // never smaller than the picture and grows with longer texts.
    const QImage picture = ProgramImage(IDB_WIZ_FINAL);
    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    // The pixel at (2, 2) stands for the whole grey panel, so icons cut from the same picture
    // blend in. Without a picture a fixed grey is used.
    palette.setColor(QPalette::Window,
                     picture.isNull() ? QColor(0xC0, 0xC0, 0xC0) : QColor(picture.pixel(2, 2)));
    panel->setPalette(palette);
    panel->setMinimumSize(picture.isNull() ? QSize(433, 264) : picture.size());
    // The limit is one and a half picture widths, in whole pixels: the fallback width 433 gives
    // 1299 / 2 = 649.
    panel->setMaximumWidth(picture.isNull() ? 433 * 3 / 2 : picture.width() * 3 / 2);

    auto* texts = new QVBoxLayout(panel);
    texts->setContentsMargins(12, 14, 12, 14);
    texts->setSpacing(10);
    QLabel* created = AddText(panel,
                              "A configuration project file has been created for your drive and is ready to "
                              "be downloaded.",
                              Qt::black);
    created->setWordWrap(true);
    texts->addWidget(created);
    texts->addWidget(AddText(panel, "To operate your drive:", Qt::black, true));

    auto* steps = new QGridLayout;
    steps->setContentsMargins(12, 0, 0, 0);
    steps->setHorizontalSpacing(12);
    steps->setVerticalSpacing(10);
    const struct {
        const char* text;
        QRect icon;
    } kSteps[] = {{"Press FINISH", {}},
                  {"Download parameters", kDownloadIcon},
                  {"Turn the drive Off and On", {}},
                  {"Run Autotuning", kAutotuningIcon}};
    int row = 0;
    for (const auto& step : kSteps) {
        steps->addWidget(new QLabel(QStringLiteral("%1.").arg(row + 1), panel), row, 0, Qt::AlignRight);
        steps->addWidget(AddText(panel, step.text, Qt::black), row, 1);
        // An empty rectangle marks a step without an icon. A missing picture drops the icons but
        // keeps all the steps.
        if (!step.icon.isNull() && !picture.isNull()) {
            auto* icon = new QLabel(panel);
            icon->setPixmap(QPixmap::fromImage(picture.copy(step.icon)));
            steps->addWidget(icon, row, 2);
        }
        ++row;
    }
    // Column 3 holds nothing and takes the spare width, which keeps numbers, texts and icons close
    // together.
    steps->setColumnStretch(3, 1);
    texts->addLayout(steps);

    QLabel* warning = AddText(panel,
                              "Warning: In linear motor due to safety reasons, the Force Limit is set to 10% "
                              "of rated Force. You may increase the Force Limit if it is safe.",
                              Qt::red);
    warning->setWordWrap(true);
    texts->addSpacing(6);
    texts->addWidget(warning);
    texts->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 0, Qt::AlignCenter);
}

bool CPageFinal::OnSetActive() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->ShowPage("Final", "");
    return CPropertyPage::OnSetActive();
}

bool CPageFinal::OnWizardFinish() {
    return CWizSheet::Of(*this)->ApplyPages();
}
