#pragma once

// One open project of the project database: its items, names and keys, its
// file and its settings. Also a connection-point container for
// IRLYProjectEvents. Results in the interface facility carry an RLYRESULT.
//
// Slots: 0-2 those of IUnknown, then as declared, 3 to 15.

#include "platform/com/IUnknown.h"
#include "protocol/IRLYEnumItems.h"
#include "protocol/RlyItem.h"

namespace middleware {

using platform::com::HRESULT;

class IRLYProject : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{6A2F4C10-7B1E-4E0A-9D3C-2F8B51A0C702}");

    // 3: the items of `type` that `filter` lets through; `reserved` is null.
    virtual HRESULT EnumItems(uint32_t type, const char16_t* filter, platform::com::IUnknown* reserved,
                              IRLYEnumItems** out) = 0;
    // 4: translates `text` (comma-separated) by `kind`: 1 names to keys,
    // 5 keys to physical addresses, 0 a PLC name to its key; the
    // translation in *first, the given text as the project spells it in *second.
    virtual HRESULT Translate(const char16_t* text, char16_t** first, char16_t** second, uint16_t kind) = 0;
    // 5: the project's file (empty for a project in memory).
    virtual HRESULT GetFilePath(char16_t** path) = 0;
    // 6, 7: the selected group.
    virtual HRESULT SelectGroup(const char16_t* name) = 0;
    virtual HRESULT GetSelectedGroup(uint16_t flags, char16_t** name) = 0;
    // 8 to 11: add, delete, change and read an item named by the key or
    // the name the record holds.
    virtual HRESULT AddItem(RLYITEM* item) = 0;
    virtual HRESULT DeleteItem(RLYITEM* item) = 0;
    virtual HRESULT WriteItem(RLYITEM* item) = 0;
    virtual HRESULT ReadItem(RLYITEM* item) = 0;
    // 12: the project's handle.
    virtual HRESULT GetHandle(uint16_t* handle) = 0;
    // 13: whether the record's name may be given to a new item.
    virtual HRESULT CheckName(RLYITEM* item) = 0;
    // 14: access flags; 0x2: the project may not be changed.
    virtual HRESULT GetAccessFlags(uint32_t* flags) = 0;
    // 15: one configuration value of the project.
    virtual HRESULT GetConfig(uint16_t index, uint32_t* value) = 0;

protected:
    ~IRLYProject() = default;
};

}  // namespace middleware
