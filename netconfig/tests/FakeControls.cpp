/*
 * Puts recording substitutes for six middleware controls into the COM class table, so that code
 * creating them by class ID reaches a fake. A factory and the objects it makes share one state per
 * class ID, where calls are logged and answers looked up. Tests read and set that same state,
 * which therefore has to outlive the objects. Construction registers the factories and destruction
 * revokes them.
 */
#include "FakeControls.h"

#include <new>

#include "platform/com/ClassTable.h"
#include "platform/com/Implements.h"
#include "tools/MiddlewareControls.h"

namespace com = platform::com;

namespace {

// An empty variant becomes "-" and one that won't convert to a number "?", so the arguments 5,
// empty and "A" are logged as "5,-,A".
std::string Describe(const com::Variant& value) {
    if (value.isEmpty()) return "-";
    std::string text;
    if (value.type() == com::VariantType::String) {
        value.toString(text);
        return text;
    }
    int32_t number = 0;
    return com::succeeded(value.toInt32(number)) ? std::to_string(number) : "?";
}

class FakeObject final : public com::Implements<com::IDispatch> {
public:
    // Counts creations, not live objects: releasing one does not lower it.
    explicit FakeObject(FakeControl& state) : m_state(state) { ++m_state.objects; }

    // Names are refused, so callers have to use the numeric member IDs.
    com::HRESULT GetIDsOfNames(std::span<const std::string_view>, com::DispId*) override {
        return com::DISP_E_UNKNOWNNAME;
    }
    com::HRESULT Invoke(com::DispId member, com::InvokeKind, std::span<const com::Variant> args,
                        com::Variant* result, com::ErrorInfo*) override {
        std::string text;
        for (const com::Variant& arg : args) text += (text.empty() ? "" : ",") + Describe(arg);
        m_state.calls.push_back({member, text});
        // The hook runs after the call is logged and before the answer is looked up, so it sees
        // its own call and can still set the result.
        if (m_state.during) m_state.during(member);
        const auto answer = m_state.results.find(member);
        // A member without an entry answers false, still with S_OK.
        if (result) *result = com::Variant(answer != m_state.results.end() && answer->second);
        return com::S_OK;
    }

private:
    FakeControl& m_state;
};

class FakeFactory final : public com::Implements<com::IClassFactory> {
public:
    explicit FakeFactory(FakeControl& state) : m_state(state) {}

    com::HRESULT CreateInstance(com::IUnknown* outer, const com::Guid& id, void** out) override {
        if (outer) return com::CLASS_E_NOAGGREGATION;
        auto* object = new (std::nothrow) FakeObject(m_state);
        if (!object) return com::E_OUTOFMEMORY;
        const com::HRESULT hr = object->QueryInterface(id, out);
        // Drops the creation reference: the caller's own keeps the object alive, and if the
        // interface was refused this frees it.
        object->Release();
        return hr;
    }
    com::HRESULT LockServer(bool) override { return com::S_OK; }

private:
    FakeControl& m_state;
};

}  // namespace

std::vector<com::DispId> FakeControl::ids() const {
    std::vector<com::DispId> ids;
    for (const Call& call : calls) ids.push_back(call.id);
    return ids;
}

FakeControls::FakeControls() {
    for (const com::Guid& id :
         {mwcontrols::iotable::kClassId, mwcontrols::plcsetup::kClassId, mwcontrols::errorstatus::kClassId,
          mwcontrols::routing::kClassId, mwcontrols::datalink::kClassId, mwcontrols::scanner::kClassId}) {
        auto* factory = new FakeFactory(m_controls[id.toString()]);
        // Only classes that did register are remembered, so the destructor revokes no others.
        if (com::succeeded(com::registerClassObject(id, factory))) m_registered.push_back(id);
        factory->Release();
    }
    Reset();
}

FakeControls::~FakeControls() {
    // Must happen while the states still exist, as the factories refer to them.
    for (const com::Guid& id : m_registered) com::revokeClassObject(id);
}

void FakeControls::Reset() {
    for (auto& [id, control] : m_controls) {
        control.calls.clear();
        control.results.clear();
        // A hook may capture a test's locals, so it must not survive into the next test.
        control.during = nullptr;
    }
    namespace mw = mwcontrols;
    // Closing succeeds by default for five controls; the scanner gets no preset answer.
    Of(mw::iotable::kClassId).results[mw::iotable::kClose] = true;
    Of(mw::plcsetup::kClassId).results[mw::plcsetup::kClose] = true;
    Of(mw::errorstatus::kClassId).results[mw::errorstatus::kClose] = true;
    Of(mw::routing::kClassId).results[mw::routing::kClose] = true;
    Of(mw::datalink::kClassId).results[mw::datalink::kClose] = true;
}
