#pragma once

// Records (project items, information records) as they were when asked
// for, one at a time: Next fills the caller's record (count must be 1) and
// answers S_OK while records come, S_FALSE with 0 fetched at the end.

#include <vector>

#include "platform/com/Implements.h"
#include "protocol/IRLYEnumItemInfo.h"
#include "protocol/IRLYEnumItems.h"

namespace middleware {

template <typename Interface, typename Record>
class RecordEnumerator final : public platform::com::Implements<Interface> {
public:
    explicit RecordEnumerator(std::vector<Record> records) : records_(std::move(records)) {}

    platform::com::HRESULT Next(uint32_t count, Record* record, uint32_t* fetched) override {
        if (fetched) *fetched = 0;
        if (count != 1 || !record) return platform::com::E_INVALIDARG;
        if (next_ >= records_.size()) return platform::com::S_FALSE;
        *record = records_[next_++];
        if (fetched) *fetched = 1;
        return platform::com::S_OK;
    }

private:
    std::vector<Record> records_;
    std::size_t next_ = 0;
};

using ItemEnumerator = RecordEnumerator<IRLYEnumItems, RLYITEM>;
using InfoEnumerator = RecordEnumerator<IRLYEnumItemInfo, RLYITEMINFO>;

}  // namespace middleware
