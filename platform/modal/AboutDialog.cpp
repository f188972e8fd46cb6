#include "platform/modal/AboutDialog.h"

#include "platform/modal/ProviderSlot.h"

namespace platform::modal {
namespace {

ProviderSlot<AboutDialogProvider>& slot() {
    static ProviderSlot<AboutDialogProvider> s;
    return s;
}

}  // namespace

void setAboutDialogProvider(AboutDialogProvider provider) {
    slot().set(std::move(provider));
}

bool showAboutDialog(const AboutDialogRequest& request) {
    const AboutDialogProvider provider = slot().get();
    return provider && provider(request);
}

}  // namespace platform::modal
