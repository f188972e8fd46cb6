/*
 * Keeps one provider for the whole process and passes each request to a copy of it.
 */
#include "platform/modal/AboutDialog.h"

#include "platform/modal/ProviderSlot.h"

namespace platform::modal {
namespace {

// Made on first use, so static initializers may install a provider.
ProviderSlot<AboutDialogProvider>& aboutDialogSlot() {
    static ProviderSlot<AboutDialogProvider> s;
    return s;
}

}  // namespace

void setAboutDialogProvider(AboutDialogProvider provider) {
    aboutDialogSlot().set(std::move(provider));
}

bool showAboutDialog(const AboutDialogRequest& request) {
    const AboutDialogProvider provider = aboutDialogSlot().get();
    return provider && provider(request);
}

}  // namespace platform::modal
