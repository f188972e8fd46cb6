#pragma once

// The real Qt dialogs behind the modal-loop service.

#include <memory>

#include "framework/modal/ModalLoop.h"

class QMessageBox;

namespace framework::qtmodals {

// The box showMessageBox shows: its buttons, its default and escape
// buttons, at least as wide as its caption needs, its text's lines as
// they end ("\r\n", "\r" or "\n"), and those broken by hand inside a
// sentence left whole.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageBoxRequest& request);
int showMessageBox(const MessageBoxRequest& request);
FileDialogAnswer showFileDialog(const FileDialogRequest& request);
FontDialogAnswer showFontDialog(const FontDialogRequest& request);
int showPrintDialog(const PrintDialogRequest& request);

}  // namespace framework::qtmodals
