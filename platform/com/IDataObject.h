#pragma once

// Data transfer objects: what a program hands the clipboard or a drop, and
// the enumeration of the formats it offers.
//
// IDataObject slots: 0-2 those of IUnknown, 3 GetData, 4 GetDataHere,
// 5 QueryGetData, 6 GetCanonicalFormatEtc, 7 SetData, 8 EnumFormatEtc,
// 9 DAdvise, 10 DUnadvise, 11 EnumDAdvise.
// IEnumFORMATETC slots: 0-2 those of IUnknown, 3 Next, 4 Skip, 5 Reset, 6 Clone.
//
// Data in global memory travels as a block of platform/clipboard.

#include <cstdint>

#include "platform/clipboard/GlobalMemory.h"
#include "platform/com/IUnknown.h"

namespace platform::com {

inline constexpr uint32_t DVASPECT_CONTENT = 1;
inline constexpr uint32_t TYMED_HGLOBAL = 1;
inline constexpr uint32_t TYMED_FILE = 2;
inline constexpr uint32_t TYMED_ISTREAM = 4;
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);

struct FORMATETC {
    uint16_t cfFormat = 0;
    void* ptd = nullptr;  // the target device; none here
    uint32_t dwAspect = 0;
    int32_t lindex = -1;
    uint32_t tymed = 0;
};
static_assert(sizeof(void*) != 8 || sizeof(FORMATETC) == 32);

struct STGMEDIUM {
    uint32_t tymed = 0;
    clipboard::HGLOBAL hGlobal = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};

class IEnumFORMATETC : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{00000103-0000-0000-C000-000000000046}");

    virtual HRESULT Next(uint32_t celt, FORMATETC* rgelt, uint32_t* pceltFetched) = 0;
    virtual HRESULT Skip(uint32_t celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** ppenum) = 0;

protected:
    ~IEnumFORMATETC() = default;
};

class IDataObject : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{0000010E-0000-0000-C000-000000000046}");

    virtual HRESULT GetData(const FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
    virtual HRESULT GetDataHere(const FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
    virtual HRESULT QueryGetData(const FORMATETC* pformatetc) = 0;
    virtual HRESULT GetCanonicalFormatEtc(const FORMATETC* pformatectIn, FORMATETC* pformatetcOut) = 0;
    virtual HRESULT SetData(const FORMATETC* pformatetc, STGMEDIUM* pmedium, bool fRelease) = 0;
    virtual HRESULT EnumFormatEtc(uint32_t dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
    virtual HRESULT DAdvise(const FORMATETC* pformatetc, uint32_t advf, IUnknown* pAdvSink,
                            uint32_t* pdwConnection) = 0;
    virtual HRESULT DUnadvise(uint32_t dwConnection) = 0;
    virtual HRESULT EnumDAdvise(IUnknown** ppenumAdvise) = 0;

protected:
    ~IDataObject() = default;
};

}  // namespace platform::com
