// A small in-process server for the creation and dispatch tests.

#include "platform/com/tests/TestServer.h"

#include <array>

#include "platform/com/DispatchNames.h"
#include "platform/com/IDispatch.h"
#include "platform/com/Implements.h"
#include "platform/com/ObjectFactory.h"
#include "platform/com/Registration.h"

namespace com = platform::com;

namespace {

// The count behind this library's lifetime: each Greeter holds it through hold_, the factory is
// given it, and DllCanUnloadNow answers from it.
com::ModuleCount serverModule;

// These ids are the case labels in Greeter::Invoke; change the two together.
constexpr std::array<com::DispatchName, 4> kNames{{{"Value", 1}, {"Greet", 2}, {"Fail", 3}, {"Warn", 4}}};

class Greeter final : public com::Implements<com::IDispatch> {
public:
    com::HRESULT GetIDsOfNames(std::span<const std::string_view> names, com::DispId* ids) override {
        return com::idsOfNames(kNames, names, ids);
    }

    com::HRESULT Invoke(com::DispId member, com::InvokeKind kind, std::span<const com::Variant> args,
                        com::Variant* result, com::ErrorInfo* exception) override {
        switch (member) {
            case 1:
                return value(kind, args, result);
            case 2:
                return kind == com::InvokeKind::Method ? greet(args, result) : com::DISP_E_MEMBERNOTFOUND;
            case 3:
                // The details are written only if the caller passed a place for them; the result
                // is DISP_E_EXCEPTION either way.
                if (exception) *exception = {com::E_ACCESSDENIED, "Greeter", "No greeting today", "", 7};
                return com::DISP_E_EXCEPTION;
            case 4:
                // The result says nothing of this error, 0x800A0005: a caller finds it only by
                // asking for the error info on the same thread.
                com::setErrorInfo({com::makeResult(com::Severity::Failure, com::FACILITY_CONTROL, 5),
                                   "Invalid parameter", "Mind the greeting", "", 0});
                return com::S_OK;
            default:
                return com::DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    // A get takes no arguments and a put exactly one. A null result means the caller does not want
    // the value, which is no failure.
    com::HRESULT value(com::InvokeKind kind, std::span<const com::Variant> args, com::Variant* result) {
        if (kind == com::InvokeKind::PropertyGet) {
            if (!args.empty()) return com::DISP_E_BADPARAMCOUNT;
            if (result) *result = value_;
            return com::S_OK;
        }
        if (kind != com::InvokeKind::PropertyPut) return com::DISP_E_MEMBERNOTFOUND;
        if (args.size() != 1) return com::DISP_E_BADPARAMCOUNT;
        // The conversion writes straight into the field: the text " 42 " stores 42, while "12abc"
        // returns a type mismatch and keeps the old value.
        return args[0].toInt32(value_);
    }

    // The argument is converted, not required to be text: the integer 7 gives "Hello, 7". A window
    // or error value fails in toString, and that result is passed on.
    com::HRESULT greet(std::span<const com::Variant> args, com::Variant* result) {
        if (args.size() != 1) return com::DISP_E_BADPARAMCOUNT;
        std::string name;
        if (const com::HRESULT hr = args[0].toString(name); com::failed(hr)) return hr;
        if (result) *result = "Hello, " + name;
        return com::S_OK;
    }

    com::ModuleCount::Hold hold_{serverModule};
    int32_t value_ = 0;
};

}  // namespace

// Clears the output before the class check, so a refused class leaves the caller with null.
extern "C" com::HRESULT DllGetClassObject(const com::Guid& classId, const com::Guid& id, void** out) {
    if (!out) return com::E_POINTER;
    *out = nullptr;
    if (classId != comtest::kTestClassId) return com::CLASS_E_CLASSNOTAVAILABLE;
    // The new factory starts with a reference of ours. QueryInterface adds the caller's, and
    // Release then drops ours; if the interface is refused, that same Release destroys the
    // factory.
    auto* factory = new com::ObjectFactory<Greeter>(serverModule);
    const com::HRESULT hr = factory->QueryInterface(id, out);
    factory->Release();
    return hr;
}

extern "C" com::HRESULT DllCanUnloadNow() {
    return serverModule.canUnloadNow();
}

// The address of a function in this library is passed so that the recorded path is the library's
// own, not that of the program that loaded it.
extern "C" com::HRESULT DllRegisterServer() {
    return com::registerClass({comtest::kTestClassId, comtest::kTestProgId, "Kivo test greeter",
                               com::modulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)),
                               com::ServerKind::InProcess, "Apartment"});
}

extern "C" com::HRESULT DllUnregisterServer() {
    return com::unregisterClass(comtest::kTestClassId, comtest::kTestProgId);
}
