#include "middleware/server/DataObject.h"

#include "middleware/server/Results.h"
#include "platform/com/remote/Marshal.h"

namespace middleware {
namespace {

constexpr uint32_t kDevices = 1;
constexpr uint32_t kNetworks = 4;
constexpr RLYRESULT kDataDone = RLY_RESULT(RLY_SUCCESS, RLY_C_CORE, RLY_S_OK);
constexpr RLYRESULT kDataBadKind = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_PARM);

}  // namespace

// Every type is taken as registered; which types a device component serves
// is settled by the component.
HRESULT DataObject::RegisterTypes(uint32_t kind, const char16_t* list, char16_t** accepted,
                                  char16_t** refused) {
    if (kind != kDevices && kind != kNetworks) return answer(kDataBadKind);
    std::u16string& kept = kind == kDevices ? deviceTypes_ : networkTypes_;
    kept = list ? list : u"";
    if (accepted) *accepted = platform::com::remote::taskText(kept);
    if (refused) *refused = platform::com::remote::taskText(u"");
    return answer(kDataDone);
}

}  // namespace middleware
