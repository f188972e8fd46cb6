#pragma once

// The real Qt dialogs behind the modal-loop service.

#include "framework/modal/ModalLoop.h"

namespace framework::qtmodals {

int showMessageBox(const MessageBoxRequest& request);
FileDialogAnswer showFileDialog(const FileDialogRequest& request);

}  // namespace framework::qtmodals
