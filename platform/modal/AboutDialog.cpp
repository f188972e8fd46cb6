#include "platform/modal/AboutDialog.h"

#include <mutex>

namespace platform::modal {
namespace {

struct Provider {
    std::mutex mutex;  // guards provider
    AboutDialogProvider provider;
};

Provider& current() {
    static Provider p;
    return p;
}

}  // namespace

void setAboutDialogProvider(AboutDialogProvider provider) {
    std::lock_guard lock(current().mutex);
    current().provider = std::move(provider);
}

bool showAboutDialog(const AboutDialogRequest& request) {
    AboutDialogProvider provider;
    {
        std::lock_guard lock(current().mutex);
        provider = current().provider;
    }
    return provider && provider(request);
}

}  // namespace platform::modal
