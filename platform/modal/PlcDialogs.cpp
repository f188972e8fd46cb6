/*
 * Keeps a separate provider for each of the two dialogs; each show function copies its own and
 * calls the copy without holding the slot's lock.
 */
#include "platform/modal/PlcDialogs.h"

#include "platform/modal/ProviderSlot.h"

namespace platform::modal {
namespace {

ProviderSlot<OpenPlcDialogProvider>& openPlcSlot() {
    static ProviderSlot<OpenPlcDialogProvider> s;
    return s;
}

ProviderSlot<PlcModeDialogProvider>& plcModeSlot() {
    static ProviderSlot<PlcModeDialogProvider> s;
    return s;
}

}  // namespace

// Both slots are overwritten on every call, so an empty argument removes that dialog's provider
// and it counts as cancelled.
void setPlcDialogProviders(OpenPlcDialogProvider openPlc, PlcModeDialogProvider plcMode) {
    openPlcSlot().set(std::move(openPlc));
    plcModeSlot().set(std::move(plcMode));
}

std::optional<std::size_t> showOpenPlcDialog(const OpenPlcDialogRequest& request) {
    const OpenPlcDialogProvider provider = openPlcSlot().get();
    return provider ? provider(request) : std::nullopt;
}

std::optional<std::size_t> showPlcModeDialog(const PlcModeDialogRequest& request) {
    const PlcModeDialogProvider provider = plcModeSlot().get();
    return provider ? provider(request) : std::nullopt;
}

}  // namespace platform::modal
