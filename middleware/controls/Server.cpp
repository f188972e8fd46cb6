// The entry points through which the COM layer makes the controls' objects.
// The middleware's installation registers the classes (Installation.cpp).

#include "middleware/controls/ControlIds.h"
#include "middleware/controls/DataLinkCtrl.h"
#include "middleware/controls/IOTableCtrl.h"
#include "middleware/controls/PlcErrorStatusCtrl.h"
#include "middleware/controls/PlcSetupCtrl.h"
#include "middleware/controls/PortScannerCtrl.h"
#include "middleware/controls/RoutingTableCtrl.h"
#include "platform/com/ObjectFactory.h"
#include "platform/com/ServerEntry.h"

namespace com = platform::com;
using namespace middleware::controls;

namespace {

// Hands the factory the same module count that the controls hold and DllCanUnloadNow asks.
template <typename T>
com::IClassFactory* FactoryOf() {
    return new com::ObjectFactory<T>(CStandInControl::Module());
}

// The caller owns the new factory; null stands for a class id that is none of the controls', which
// DllGetClassObject reports as class not available.
com::IClassFactory* NewFactory(const com::Guid& classId) {
    if (classId == CLSID_IOTable) return FactoryOf<CIOTableCtrl>();
    if (classId == CLSID_PLCSetup) return FactoryOf<CPlcSetupCtrl>();
    if (classId == CLSID_PLCErrorStatus) return FactoryOf<CPlcErrorStatusCtrl>();
    if (classId == CLSID_RoutingTable) return FactoryOf<CRoutingTableCtrl>();
    if (classId == CLSID_DataLink) return FactoryOf<CDataLinkCtrl>();
    if (classId == CLSID_PortScanner) return FactoryOf<CPortScannerCtrl>();
    return nullptr;
}

}  // namespace

extern "C" com::HRESULT DllGetClassObject(const com::Guid& classId, const com::Guid& id, void** out) {
    if (!out) return com::E_POINTER;
    *out = nullptr;
    com::IClassFactory* factory = NewFactory(classId);
    if (!factory) return com::CLASS_E_CLASSNOTAVAILABLE;
    const com::HRESULT hr = factory->QueryInterface(id, out);
    // Drops the reference the factory was made with. After a successful query the caller's own
    // reference keeps it alive; after a failed one this frees it.
    factory->Release();
    return hr;
}

// The answer comes from the module count, so a control that still exists has its say through the
// hold it keeps on it.
extern "C" com::HRESULT DllCanUnloadNow() {
    return CStandInControl::Module().canUnloadNow();
}
