#pragma once

// A device configuration component: what the middleware knows of the device
// one configuration string describes (or, made for an empty string, of no
// device in particular): its networks, route, data locations, data types,
// address modifiers, operating modes and commands. Results in the interface
// facility carry an RLYRESULT.
//
// Slots: 0-2 those of IUnknown, then 3 to 16 as declared. Slots 5, 7, 9, 10
// and 13 to 15 are not used by the client library and answer E_NOTIMPL;
// they keep the numbering of the others.

#include "platform/com/IUnknown.h"
#include "protocol/IRLYEnumItemInfo.h"
#include "protocol/RlyItemInfo.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYItem : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{45FF3873-198D-11D3-AC5E-0060087329C6}");

    // 3: the records of `kind` whose names `filter` lets through (null or
    // empty: all; a comma-separated list of names, or for data types and
    // modifiers the data location they are for).
    virtual HRESULT EnumInfo(uint32_t kind, const char16_t* filter, IRLYEnumItemInfo** out) = 0;
    // 4: the configuration string, as the component writes it.
    virtual HRESULT GetConfiguration(char16_t** config) = 0;
    virtual HRESULT Unused5() = 0;
    // 6: makes the component one for the device type the record names (at szName).
    virtual HRESULT SetDeviceType(RLYITEMINFO* record) = 0;
    virtual HRESULT Unused7() = 0;
    // 8: fills the record of the kind it holds (device, network, route).
    virtual HRESULT GetInfo(RLYITEMINFO* record) = 0;
    virtual HRESULT Unused9() = 0;
    virtual HRESULT Unused10() = 0;
    // 11: checks a data location (flags 0), or a memory transfer's range
    // (0x4000, which also fills the unit kind); the device's own form of the
    // location goes into szAnswer.
    virtual HRESULT CheckLocation(uint32_t flags, RLYLOCATIONINFO* record) = 0;
    // 12: 0 when the device takes the command.
    virtual HRESULT ValidateCommand(uint16_t command, uint32_t flags, uint32_t* detail) = 0;
    virtual HRESULT Unused13() = 0;
    virtual HRESULT Unused14() = 0;
    virtual HRESULT Unused15() = 0;
    // 16: parses the record's address text into its parts.
    virtual HRESULT ParseAddress(PhysicalAddressRecord* record) = 0;

protected:
    ~IRLYItem() = default;
};

}  // namespace middleware
