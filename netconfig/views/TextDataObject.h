#pragma once

// The text that QF-Net puts on the clipboard after it has read a drop: one
// format, CF_TEXT in global memory, and a fresh block of it for every read,
// so that the reader owns what it gets and the object keeps its own copy.
// Its reference counting is its own, as is its format enumerator's.
//
// GUI thread only.

#include <string_view>

#include "platform/com/IDataObject.h"

class CTextDataObject final : public platform::com::IDataObject {
public:
    // The object starts with one reference; the text is cut to the buffer.
    explicit CTextDataObject(std::string_view text);

    platform::com::HRESULT QueryInterface(const platform::com::Guid& id, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    platform::com::HRESULT GetData(const platform::com::FORMATETC* pformatetcIn,
                                   platform::com::STGMEDIUM* pmedium) override;
    platform::com::HRESULT GetDataHere(const platform::com::FORMATETC*, platform::com::STGMEDIUM*) override;
    platform::com::HRESULT QueryGetData(const platform::com::FORMATETC* pformatetc) override;
    platform::com::HRESULT GetCanonicalFormatEtc(const platform::com::FORMATETC*,
                                                 platform::com::FORMATETC*) override;
    platform::com::HRESULT SetData(const platform::com::FORMATETC* pformatetc, platform::com::STGMEDIUM*,
                                   bool) override;
    platform::com::HRESULT EnumFormatEtc(uint32_t, platform::com::IEnumFORMATETC** ppenumFormatEtc) override;
    platform::com::HRESULT DAdvise(const platform::com::FORMATETC*, uint32_t, platform::com::IUnknown*,
                                   uint32_t*) override;
    platform::com::HRESULT DUnadvise(uint32_t) override;
    platform::com::HRESULT EnumDAdvise(platform::com::IUnknown** ppenumAdvise) override;

    // The one format it offers.
    static bool IsAccepted(const platform::com::FORMATETC* format);

    static constexpr std::size_t kBufferSize = 4097;

private:
    ~CTextDataObject();

    uint32_t m_nRefs = 1;
    platform::clipboard::HGLOBAL m_hText = nullptr;
};
