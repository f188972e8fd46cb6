#pragma once

// The requests a client instance has handed to the server and not yet seen
// the end of: each owns its RLYCALLBACKINFO record, whose address is what
// the server hands back with a reply. Shared by the instance and its
// callback object, which may outlive the instance (replies still queued);
// once the instance closes the table, nothing is found in it any more.
//
// Thread-safe.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "frame/CallbackInfo.h"

class CRequestTable {
public:
    // A new request's record (null once closed).
    RLYCALLBACKINFO* Add(const RLYCALLBACKINFO& record);
    // A copy of the live request `info`, or false.
    bool Find(const RLYCALLBACKINFO* info, RLYCALLBACKINFO& copy) const;
    void End(const RLYCALLBACKINFO* info);
    // Ends the requests of a kind made for one PLC (a subscription that stopped).
    void EndFor(uint32_t kind, uint16_t hPLC);
    // Ends every request; the ones taken are returned, for a last answer.
    std::vector<RLYCALLBACKINFO> TakeAll();
    void Close();

private:
    mutable std::mutex m_lock;  // guards m_live and m_bClosed
    std::map<const RLYCALLBACKINFO*, std::unique_ptr<RLYCALLBACKINFO>> m_live;
    bool m_bClosed = false;
};
