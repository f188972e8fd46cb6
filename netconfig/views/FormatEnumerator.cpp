/*
 * Hands out a private copy of a format list in COM's enumerator style, moving a position forward
 * through it. The owner's count rises and falls with the enumerator's own, so the owner is kept
 * for as long as a caller holds the enumerator. A clone takes the current position along and then
 * moves independently.
 */
#include "views/FormatEnumerator.h"

#include <algorithm>
#include <new>

namespace com = platform::com;

namespace {
// What the enumeration answers when it has nothing to give.
constexpr com::HRESULT kNone = com::S_FALSE;
}  // namespace

CFormatEnumerator::CFormatEnumerator(com::IUnknown* owner, std::vector<com::FORMATETC> formats,
                                     std::size_t position)
    : m_pOwner(owner), m_formats(std::move(formats)), m_nPosition(position) {
    m_pOwner->AddRef();
}

com::HRESULT CFormatEnumerator::QueryInterface(const com::Guid& id, void** out) {
    if (!out) return com::E_POINTER;
    *out = nullptr;
    if (id != com::IUnknown::iid && id != com::IEnumFORMATETC::iid) return com::E_NOINTERFACE;
    *out = static_cast<com::IEnumFORMATETC*>(this);
    AddRef();
    return com::S_OK;
}

uint32_t CFormatEnumerator::AddRef() {
    m_pOwner->AddRef();
    return ++m_nRefs;
}

uint32_t CFormatEnumerator::Release() {
    // The owner is fetched first because the delete destroys the member, and released last so that
    // it outlives the enumerator.
    com::IUnknown* owner = m_pOwner;
    const uint32_t left = --m_nRefs;
    if (left == 0) delete this;
    owner->Release();
    return left;
}

com::HRESULT CFormatEnumerator::Next(uint32_t celt, com::FORMATETC* rgelt, uint32_t* pceltFetched) {
    if (m_formats.empty() || !rgelt || m_nPosition >= m_formats.size()) {
        if (pceltFetched) *pceltFetched = 0;
        return kNone;
    }
    // Cuts the request to what is left: with 3 formats, position 2 and celt 2, one is copied, the
    // position becomes 3 and the answer is S_FALSE.
    const std::size_t count = std::min<std::size_t>(celt, m_formats.size() - m_nPosition);
    std::copy_n(m_formats.begin() + static_cast<std::ptrdiff_t>(m_nPosition), count, rgelt);
    m_nPosition += count;
    if (pceltFetched) *pceltFetched = static_cast<uint32_t>(count);
    return count == celt ? com::S_OK : kNone;
}

com::HRESULT CFormatEnumerator::Skip(uint32_t celt) {
    if (m_nPosition + celt >= m_formats.size()) return kNone;
    m_nPosition += celt;
    return com::S_OK;
}

com::HRESULT CFormatEnumerator::Reset() {
    m_nPosition = 0;
    return com::S_OK;
}

com::HRESULT CFormatEnumerator::Clone(com::IEnumFORMATETC** ppenum) {
    if (!ppenum) return com::E_POINTER;
    *ppenum = new (std::nothrow) CFormatEnumerator(m_pOwner, m_formats, m_nPosition);
    return *ppenum ? com::S_OK : com::E_OUTOFMEMORY;
}
