// The entry points through which the COM layer registers the control and
// makes its objects.

#include "platform/com/ObjectFactory.h"
#include "platform/com/Registration.h"
#include "platform/com/ServerEntry.h"
#include "translator/KSTranslator.h"
#include "translator/control/KSTranslatorCtrl.h"

namespace com = platform::com;

namespace {

constexpr const char* kClassName = "KSTranslator Control";

com::ClassRegistration ControlRegistration() {
    return {kstranslator::CLSID_KSTranslator,
            kstranslator::kProgId,
            kClassName,
            com::modulePathOf(reinterpret_cast<const void*>(&ControlRegistration)),
            com::ServerKind::InProcess,
            "Apartment"};
}

}  // namespace

extern "C" com::HRESULT DllGetClassObject(const com::Guid& classId, const com::Guid& id, void** out) {
    if (!out) return com::E_POINTER;
    *out = nullptr;
    if (classId != kstranslator::CLSID_KSTranslator) return com::CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new com::ObjectFactory<CKSTranslatorCtrl>(CKSTranslatorCtrl::Module());
    // QueryInterface takes a reference for the caller if it succeeds. The Release below gives up
    // the one from creation, so a failed query destroys the factory and a successful one leaves
    // the caller as its only owner.
    const com::HRESULT hr = factory->QueryInterface(id, out);
    factory->Release();
    return hr;
}

extern "C" com::HRESULT DllCanUnloadNow() {
    // Asks the same count that each live control holds through its m_hold member and that the
    // factory is given.
    return CKSTranslatorCtrl::Module().canUnloadNow();
}

extern "C" com::HRESULT DllRegisterServer() {
    // Whatever the failure was, the caller sees the one self-registration code.
    return com::succeeded(com::registerClass(ControlRegistration())) ? com::S_OK : com::SELFREG_E_CLASS;
}

extern "C" com::HRESULT DllUnregisterServer() {
    return com::succeeded(com::unregisterClass(kstranslator::CLSID_KSTranslator, kstranslator::kProgId))
               ? com::S_OK
               : com::SELFREG_E_CLASS;
}
