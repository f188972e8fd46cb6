#include "platform/modal/FileDialogs.h"

#include <mutex>

namespace platform::modal {
namespace {

struct Provider {
    std::mutex mutex;  // guards provider
    FileDialogProvider provider;
};

Provider& current() {
    static Provider p;
    return p;
}

}  // namespace

void setFileDialogProvider(FileDialogProvider provider) {
    std::lock_guard lock(current().mutex);
    current().provider = std::move(provider);
}

std::optional<std::string> showFileDialog(const FileDialogRequest& request) {
    FileDialogProvider provider;
    {
        std::lock_guard lock(current().mutex);
        provider = current().provider;
    }
    return provider ? provider(request) : std::nullopt;
}

}  // namespace platform::modal
