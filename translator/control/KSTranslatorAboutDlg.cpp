/*
 * Lays out an icon, a line of text and a default OK button in one grid row; the widgets are Qt
 * children of the dialog, which deletes them with itself.
 */
#include "translator/control/KSTranslatorAboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "translator/Resource.h"
#include "translator/control/KSTranslatorIcon.xpm"

CKSTranslatorAboutDlg::CKSTranslatorAboutDlg(QWidget* pParentWnd)
    : CDialog(IDD_ABOUTBOX_KSTRANSLATOR, pParentWnd) {
    setWindowTitle(QStringLiteral("About KSTranslator Control"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(kKSTranslatorIcon));
    auto* text = new QLabel(QStringLiteral("KSTranslator Control, Version 1.0"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    SetDlgCtrlID(ok, IDOK);
    // With the dialog as context object, Qt drops the connection when the dialog goes.
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, Qt::AlignTop);
    layout->addWidget(text, 0, 1);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
}
