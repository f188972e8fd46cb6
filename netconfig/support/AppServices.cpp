/*
 * Reads the middleware's folders from the local machine's registry, and finds the services by
 * casting the framework's application object.
 */
#include "support/AppServices.h"

#include "framework/app/WinApp.h"
#include "platform/registry/Registry.h"

namespace {

constexpr const char* kSystemKey = "SOFTWARE\\Vantrel\\RLY20\\SYSTEM";

}  // namespace

QString IAppServices::MiddlewareFolder(const char* name) {
    const auto value =
        platform::registry::getString(platform::registry::Hive::LocalMachine, kSystemKey, name);
    return value ? QString::fromStdString(*value) : QString();
}

// The cast gives null both without an application object and for one that does not implement
// IAppServices.
IAppServices* AppServices() {
    return dynamic_cast<IAppServices*>(AfxGetApp());
}
