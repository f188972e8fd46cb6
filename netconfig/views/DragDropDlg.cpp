/*
 * Builds the prompt in code and ends the modal run with a different result for each of its three
 * buttons, so the caller learns the choice from that result alone.
 */
#include "views/DragDropDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/Resource.h"

CDragDropDlg::CDragDropDlg(QWidget* pParent) : CDialog(IDD_DRAGDROP, pParent) {
    setWindowTitle(tr("Drag/Drop Operation"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("A project must be open before you can complete a Drag/Drop operation"), this));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* create = buttons->addButton(tr("Create New..."), QDialogButtonBox::AcceptRole);
    QPushButton* open = buttons->addButton(tr("Open Existing..."), QDialogButtonBox::ActionRole);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // Each control ID equals the result its button passes to EndDialog below; keep the two in
    // step. The roles given above only place the buttons, since the box's own accepted and
    // rejected signals are not connected.
    SetDlgCtrlID(create, IDOK);
    SetDlgCtrlID(open, kOpenExisting);
    SetDlgCtrlID(cancel, IDCANCEL);
    layout->addWidget(buttons);
    connect(create, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    connect(open, &QPushButton::clicked, this, [this] { EndDialog(kOpenExisting); });
    connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}
