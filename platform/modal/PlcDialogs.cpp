#include "platform/modal/PlcDialogs.h"

#include <mutex>

namespace platform::modal {
namespace {

struct Providers {
    std::mutex mutex;  // guards both providers
    OpenPlcDialogProvider openPlc;
    PlcModeDialogProvider plcMode;
};

Providers& current() {
    static Providers p;
    return p;
}

template <typename Provider, typename Request>
std::optional<std::size_t> show(Provider Providers::*which, const Request& request) {
    Provider provider;
    {
        std::lock_guard lock(current().mutex);
        provider = current().*which;
    }
    return provider ? provider(request) : std::nullopt;
}

}  // namespace

void setPlcDialogProviders(OpenPlcDialogProvider openPlc, PlcModeDialogProvider plcMode) {
    std::lock_guard lock(current().mutex);
    current().openPlc = std::move(openPlc);
    current().plcMode = std::move(plcMode);
}

std::optional<std::size_t> showOpenPlcDialog(const OpenPlcDialogRequest& request) {
    return show(&Providers::openPlc, request);
}

std::optional<std::size_t> showPlcModeDialog(const PlcModeDialogRequest& request) {
    return show(&Providers::plcMode, request);
}

}  // namespace platform::modal
