// The middleware client library has no user interface of its own: its PLC
// dialogs and its information dialog run here, on the GUI thread, through
// the modal loop, where tests script them like any other.

#include <QCoreApplication>

#include "framework/dialogs/ComponentAboutDialog.h"
#include "framework/dialogs/OpenPLCDialog.h"
#include "framework/dialogs/SetPLCModeDialog.h"
#include "framework/modal/ModalLoop.h"

namespace {

template <typename Dialog, typename Request>
std::optional<std::size_t> show(const Request& request) {
    if (!QCoreApplication::instance()) return std::nullopt;
    std::optional<std::size_t> chosen;
    framework::ModalLoop::askOnGuiThread([&] {
        Dialog dialog(request);
        const INT_PTR result = dialog.DoModal();
        if (result == IDOK) chosen = dialog.Chosen();
        return static_cast<int>(result);
    });
    return chosen;
}

bool showAbout(const platform::modal::AboutDialogRequest& request) {
    if (!QCoreApplication::instance()) return false;
    return framework::ModalLoop::askOnGuiThread([&] {
               CComponentAboutDialog dialog(request);
               return static_cast<int>(dialog.DoModal());
           }) == IDOK;
}

[[maybe_unused]] const bool g_aboutInstalled = (platform::modal::setAboutDialogProvider(&showAbout), true);

[[maybe_unused]] const bool g_plcDialogsInstalled =
    (platform::modal::setPlcDialogProviders(&show<COpenPLCDialog, platform::modal::OpenPlcDialogRequest>,
                                            &show<CSetPLCModeDialog, platform::modal::PlcModeDialogRequest>),
     true);

}  // namespace
