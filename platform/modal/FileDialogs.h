#pragma once

// File dialogs asked for by code without a user interface of its own (the
// middleware client library): they are shown by whatever provider the
// program installed (the framework installs one that runs the dialog on the
// GUI thread through its modal-loop service, where tests script it). With
// no provider there is nobody to ask, and every dialog is cancelled.
//
// Thread-safe.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::modal {

struct FileDialogRequest {
    bool open = true;  // an open dialog, else a save dialog
    std::string title;
    std::string fileName;    // initial name
    std::string defaultExt;  // added to a chosen name without extension
    std::string filter;      // "Projects (*.rly)|*.rly|All Files (*.*)|*.*||"
    std::string folder;      // where it starts
    uint32_t flags = 0;      // OFN_ flags
};

// The chosen path, or nullopt when the dialog was cancelled.
using FileDialogProvider = std::function<std::optional<std::string>(const FileDialogRequest&)>;

void setFileDialogProvider(FileDialogProvider provider);
std::optional<std::string> showFileDialog(const FileDialogRequest& request);

}  // namespace platform::modal
