/*
 * Builds a dialog's buttons in list order and wires OK and Cancel to the dialog.
 */
#include "studio/support/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "framework/dialogs/Dialog.h"

QHBoxLayout* MakeButtonRow(CDialog& dialog, std::initializer_list<DialogButton> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const DialogButton& button : buttons) {
        auto* push = new QPushButton(QString::fromUtf8(button.text), &dialog);
        CWnd::SetDlgCtrlID(push, button.nID);
        if (button.nID == IDOK) {
            push->setDefault(true);
            QObject::connect(push, &QPushButton::clicked, &dialog, &CDialog::accept);
        } else if (button.nID == IDCANCEL) {
            QObject::connect(push, &QPushButton::clicked, &dialog, &CDialog::reject);
        }
        row->addWidget(push);
    }
    // The row has no parent yet, so the caller must place it in a layout; buttons with other ids
    // are still unconnected.
    return row;
}
