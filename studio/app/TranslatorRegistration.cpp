#include "studio/app/TranslatorRegistration.h"

#include <system_error>

#include "platform/com/Registration.h"
#include "platform/com/ServerEntry.h"
#include "platform/loader/Library.h"
#include "translator/KSTranslator.h"

namespace com = platform::com;

namespace {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

bool EnsureTranslatorRegistered(const std::filesystem::path& library) {
    const auto registered =
        com::registeredServer(kstranslator::CLSID_KSTranslator, com::ServerKind::InProcess);
    if (registered && SameFile(*registered, library)) return true;

    platform::loader::Library control(library);
    auto registerServer = control.function<com::DllRegisterServerFunction>("DllRegisterServer");
    // The program makes the control from this library right after; unloading
    // it in between would only cost a second load.
    control.release();
    return registerServer && com::succeeded(registerServer());
}
