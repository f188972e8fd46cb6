/*
 * Builds the about dialog of tracemon in its constructor: an icon beside two lines of text, and an
 * OK button that accepts the dialog.
 */
#include "AboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "Resource.h"
#include "ToolBarImages.h"

CAboutDlg::CAboutDlg(QWidget* pParentWnd) : CDialog(IDD_ABOUTBOX, pParentWnd) {
    setWindowTitle(tr("About tracemon"));
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QGridLayout(this);
    // The icon spans rows 0 and 1, one for each text line; the buttons span both columns below.
    layout->addWidget(icon, 0, 0, 2, 1);
    layout->addWidget(new QLabel(tr("QF-Server tracemon Trace Tool"), this), 0, 1);
    layout->addWidget(new QLabel(tr("Version 2.0"), this), 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
}
