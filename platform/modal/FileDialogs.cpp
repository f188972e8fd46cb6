#include "platform/modal/FileDialogs.h"

#include "platform/modal/ProviderSlot.h"

namespace platform::modal {
namespace {

ProviderSlot<FileDialogProvider>& slot() {
    static ProviderSlot<FileDialogProvider> s;
    return s;
}

}  // namespace

void setFileDialogProvider(FileDialogProvider provider) {
    slot().set(std::move(provider));
}

std::optional<std::string> showFileDialog(const FileDialogRequest& request) {
    const FileDialogProvider provider = slot().get();
    return provider ? provider(request) : std::nullopt;
}

}  // namespace platform::modal
