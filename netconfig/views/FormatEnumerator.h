#pragma once

// The enumeration of the formats a data object offers: a copy of the
// formats, a position, and a reference on its owner while it lives.
//
// GUI thread only.

#include <vector>

#include "platform/com/IDataObject.h"

class CFormatEnumerator final : public platform::com::IEnumFORMATETC {
public:
    // Starts with one reference, and holds one on `owner`.
    CFormatEnumerator(platform::com::IUnknown* owner, std::vector<platform::com::FORMATETC> formats,
                      std::size_t position = 0);

    platform::com::HRESULT QueryInterface(const platform::com::Guid& id, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    platform::com::HRESULT Next(uint32_t celt, platform::com::FORMATETC* rgelt,
                                uint32_t* pceltFetched) override;
    platform::com::HRESULT Skip(uint32_t celt) override;
    platform::com::HRESULT Reset() override;
    platform::com::HRESULT Clone(platform::com::IEnumFORMATETC** ppenum) override;

private:
    ~CFormatEnumerator() = default;

    platform::com::IUnknown* m_pOwner;
    std::vector<platform::com::FORMATETC> m_formats;
    std::size_t m_nPosition;
    uint32_t m_nRefs = 1;
};
