#pragma once

// The real Qt dialogs behind the modal-loop service.

#include "framework/modal/ModalLoop.h"

namespace framework::qtmodals {

int showMessageBox(const MessageBoxRequest& request);
FileDialogAnswer showFileDialog(const FileDialogRequest& request);
FontDialogAnswer showFontDialog(const FontDialogRequest& request);
int showPrintDialog(const PrintDialogRequest& request);

}  // namespace framework::qtmodals
