/*
 * Holds the process's file dialog provider and forwards each request to it.
 */
#include "platform/modal/FileDialogs.h"

#include "platform/modal/ProviderSlot.h"

namespace platform::modal {
namespace {

ProviderSlot<FileDialogProvider>& fileDialogSlot() {
    static ProviderSlot<FileDialogProvider> s;
    return s;
}

}  // namespace

void setFileDialogProvider(FileDialogProvider provider) {
    fileDialogSlot().set(std::move(provider));
}

std::optional<std::string> showFileDialog(const FileDialogRequest& request) {
    // A copy, so replacing the provider meanwhile does not disturb a dialog being shown.
    const FileDialogProvider provider = fileDialogSlot().get();
    return provider ? provider(request) : std::nullopt;
}

}  // namespace platform::modal
