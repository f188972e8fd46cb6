/*
 * Turns a message into a modal-loop request owned by the window that is active at the call, and
 * returns the service's answer.
 */
#include "framework/dialogs/MessageBox.h"

#include <QApplication>

#include "framework/modal/ModalLoop.h"

int AfxMessageBox(const QString& text, UINT nType, UINT nIDHelp) {
    return framework::ModalLoop::messageBox({QApplication::activeWindow(), text, QString(), nType, nIDHelp});
}
