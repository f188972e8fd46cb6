/*
 * Offers one text to a data transfer as a global memory block of fixed size. The constructor
 * copies the text into a block that the object keeps for life, and GetData copies that block into
 * a new one for each reader. One format test decides for GetData, QueryGetData and SetData alike,
 * and EnumFormatEtc lists the matching format. The last Release deletes the object and, through
 * the destructor, frees the kept block.
 */
#include "views/TextDataObject.h"

#include <cstring>
#include <new>

#include "platform/clipboard/Clipboard.h"
#include "platform/text/Text.h"
#include "views/FormatEnumerator.h"

namespace com = platform::com;
namespace clip = platform::clipboard;

namespace {

// What the calls answer that the object does not take part in.
constexpr com::HRESULT kNotDone = 5;

// The -1 asks for the whole content rather than a single page of it.
constexpr com::FORMATETC kTextFormat = {static_cast<uint16_t>(clip::CF_TEXT), nullptr, com::DVASPECT_CONTENT,
                                        -1, com::TYMED_HGLOBAL};

}  // namespace

CTextDataObject::CTextDataObject(std::string_view text) {
    m_hText = clip::globalAlloc(0, kBufferSize);
    // If the allocation failed, the handle is null, globalLock answers null and the object holds
    // no text.
    if (auto* bytes = static_cast<char*>(clip::globalLock(m_hText))) {
        platform::text::copyToField(bytes, kBufferSize, text);
        clip::globalUnlock(m_hText);
    }
}

CTextDataObject::~CTextDataObject() {
    clip::globalFree(m_hText);
}

com::HRESULT CTextDataObject::QueryInterface(const com::Guid& id, void** out) {
    if (!out) return com::E_POINTER;
    *out = nullptr;
    if (id != com::IUnknown::iid) return com::E_NOINTERFACE;
    *out = static_cast<com::IUnknown*>(this);
    // This reference belongs to the pointer just handed out; the caller gives it back with
    // Release.
    AddRef();
    return com::S_OK;
}

uint32_t CTextDataObject::AddRef() {
    return ++m_nRefs;
}

uint32_t CTextDataObject::Release() {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const uint32_t left = --m_nRefs;
    if (left == 0) delete this;
    return left;
}

// The medium is a bit mask, so a reader that also takes other media passes as long as the
// TYMED_HGLOBAL bit is set. Format and aspect must match exactly, and a null format is refused.
bool CTextDataObject::IsAccepted(const com::FORMATETC* format) {
    return format && format->cfFormat == clip::CF_TEXT && format->dwAspect == com::DVASPECT_CONTENT &&
           (format->tymed & com::TYMED_HGLOBAL) != 0;
}

com::HRESULT CTextDataObject::GetData(const com::FORMATETC* pformatetcIn, com::STGMEDIUM* pmedium) {
    if (!IsAccepted(pformatetcIn) || !pmedium) return com::DV_E_FORMATETC;
    clip::HGLOBAL block = clip::globalAlloc(0, kBufferSize);
    if (!block) return com::E_OUTOFMEMORY;
    void* to = clip::globalLock(block);
    const void* from = clip::globalLock(m_hText);
    // Both blocks were made with kBufferSize bytes, so the whole buffer is copied without
    // measuring the text.
    if (to && from) std::memcpy(to, from, kBufferSize);
    clip::globalUnlock(m_hText);
    clip::globalUnlock(block);
    pmedium->tymed = com::TYMED_HGLOBAL;
    pmedium->hGlobal = block;
    // With no release object named, COM's rule is that the receiver frees the block itself.
    pmedium->pUnkForRelease = nullptr;
    return com::S_OK;
}

com::HRESULT CTextDataObject::GetDataHere(const com::FORMATETC*, com::STGMEDIUM*) {
    return kNotDone;
}

com::HRESULT CTextDataObject::QueryGetData(const com::FORMATETC* pformatetc) {
    return IsAccepted(pformatetc) ? com::S_OK : com::DV_E_FORMATETC;
}

com::HRESULT CTextDataObject::GetCanonicalFormatEtc(const com::FORMATETC*, com::FORMATETC*) {
    return kNotDone;
}

com::HRESULT CTextDataObject::SetData(const com::FORMATETC* pformatetc, com::STGMEDIUM*, bool) {
    return IsAccepted(pformatetc) ? com::S_OK : kNotDone;
}

// The direction is ignored: reading and writing get the same list of one format.
com::HRESULT CTextDataObject::EnumFormatEtc(uint32_t, com::IEnumFORMATETC** ppenumFormatEtc) {
    if (!ppenumFormatEtc) return com::E_FAIL;
    *ppenumFormatEtc = new (std::nothrow) CFormatEnumerator(this, {kTextFormat});
    return *ppenumFormatEtc ? com::S_OK : com::E_FAIL;
}

com::HRESULT CTextDataObject::DAdvise(const com::FORMATETC*, uint32_t, com::IUnknown*, uint32_t*) {
    return kNotDone;
}

com::HRESULT CTextDataObject::DUnadvise(uint32_t) {
    return kNotDone;
}

com::HRESULT CTextDataObject::EnumDAdvise(com::IUnknown** ppenumAdvise) {
    // Cleared so that a caller who overlooks the result finds null instead of a stray pointer.
    if (ppenumAdvise) *ppenumAdvise = nullptr;
    return kNotDone;
}
