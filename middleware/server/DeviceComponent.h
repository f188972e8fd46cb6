#pragma once

// IRLYItem: the device configuration component of one configuration string
// (or of none), answering from the device catalogue.
//
// Main thread only.

#include <optional>
#include <string>

#include "middleware/devices/DeviceCatalog.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Implements.h"
#include "protocol/IRLYItem.h"

namespace middleware {

// Words that continue an area of a device beyond the catalogue's, as a
// configuration's [DEV]EM describes the expansion memory a PLC reported
// ("DM,7000,3000,WORD,RW,1,RAM": the area, its first word, the words).
struct AreaExtension {
    std::string area;
    uint32_t first = 0;
    uint32_t words = 0;
};
std::optional<AreaExtension> extensionOf(const std::string& config);

// A data location of a device, as addresses write it: an area, a word
// number and, after ".", a bit ("D100", "CIO10.3"); `end` is the word at
// which the run of words it starts ends (the area's end, or its
// extension's).
struct Location {
    const devices::MemoryArea* area = nullptr;
    uint32_t word = 0;
    int bit = -1;  // none
    uint32_t end = 0;
};

// Null area when the text names no location of the device (or of the
// extension, when one is given).
Location parseLocation(const devices::DeviceType& device, std::string_view text,
                       const std::optional<AreaExtension>& extension = std::nullopt);

class DeviceComponent final : public platform::com::Implements<IRLYItem> {
public:
    // Null for a string that is not well formed or names a device the
    // catalogue does not know.
    static platform::com::ComPtr<DeviceComponent> make(std::string config);

    HRESULT EnumInfo(uint32_t kind, const char16_t* filter, IRLYEnumItemInfo** out) override;
    HRESULT GetConfiguration(char16_t** config) override;
    HRESULT Unused5() override { return platform::com::E_NOTIMPL; }
    HRESULT SetDeviceType(RLYITEMINFO* record) override;
    HRESULT Unused7() override { return platform::com::E_NOTIMPL; }
    HRESULT GetInfo(RLYITEMINFO* record) override;
    HRESULT Unused9() override { return platform::com::E_NOTIMPL; }
    HRESULT Unused10() override { return platform::com::E_NOTIMPL; }
    HRESULT CheckLocation(uint32_t flags, RLYLOCATIONINFO* record) override;
    HRESULT ValidateCommand(uint16_t command, uint32_t flags, uint32_t* detail) override;
    HRESULT Unused13() override { return platform::com::E_NOTIMPL; }
    HRESULT Unused14() override { return platform::com::E_NOTIMPL; }
    HRESULT Unused15() override { return platform::com::E_NOTIMPL; }
    HRESULT ParseAddress(PhysicalAddressRecord* record) override;

private:
    DeviceComponent(std::string config, const devices::DeviceType* device);

    std::string config_;
    const devices::DeviceType* device_;  // null: no device in particular
    std::optional<AreaExtension> extension_;
};

}  // namespace middleware
