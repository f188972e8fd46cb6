/*
 * Files each request's record under its own heap address, so that the pointer a reply brings back
 * serves as the key to look it up.
 */
#include "frame/RequestTable.h"

RLYCALLBACKINFO* CRequestTable::Add(const RLYCALLBACKINFO& record) {
    std::lock_guard lock(m_lock);
    if (m_bClosed) return nullptr;
    auto owned = std::make_unique<RLYCALLBACKINFO>(record);
    RLYCALLBACKINFO* p = owned.get();
    m_live.emplace(p, std::move(owned));
    return p;
}

bool CRequestTable::Find(const RLYCALLBACKINFO* info, RLYCALLBACKINFO& copy) const {
    std::lock_guard lock(m_lock);
    // `info` is only compared, never read through, so the address of an ended record may be
    // passed.
    const auto it = m_live.find(info);
    if (it == m_live.end()) return false;
    copy = *it->second;
    return true;
}

void CRequestTable::End(const RLYCALLBACKINFO* info) {
    std::lock_guard lock(m_lock);
    m_live.erase(info);
}

void CRequestTable::EndFor(uint32_t kind, uint16_t hPLC) {
    std::lock_guard lock(m_lock);
    std::erase_if(m_live, [&](const auto& r) { return r.second->dwKind == kind && r.second->hPLC == hPLC; });
}

std::vector<RLYCALLBACKINFO> CRequestTable::TakeAll() {
    std::map<const RLYCALLBACKINFO*, std::unique_ptr<RLYCALLBACKINFO>> taken;
    {
        std::lock_guard lock(m_lock);
        // The table stays open: a request added after the swap is not among those returned.
        taken.swap(m_live);
    }
    std::vector<RLYCALLBACKINFO> records;
    for (const auto& [p, record] : taken) records.push_back(*record);
    return records;
}

void CRequestTable::Close() {
    std::lock_guard lock(m_lock);
    // Set under the lock that Add tests it under, so no record enters after the clear.
    m_bClosed = true;
    m_live.clear();
}
