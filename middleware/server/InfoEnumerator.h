#pragma once

// Information records as they were when asked for, one at a time.

#include <vector>

#include "middleware/protocol/IRLYEnumItemInfo.h"
#include "platform/com/Implements.h"

namespace middleware {

class InfoEnumerator final : public platform::com::Implements<IRLYEnumItemInfo> {
public:
    explicit InfoEnumerator(std::vector<RLYITEMINFO> entries) : entries_(std::move(entries)) {}

    HRESULT Next(uint32_t count, RLYITEMINFO* entry, uint32_t* fetched) override;

private:
    std::vector<RLYITEMINFO> entries_;
    std::size_t next_ = 0;
};

// A record of `kind` with its texts.
RLYITEMINFO infoRecord(uint32_t kind, std::string_view name, std::string_view description = {});

}  // namespace middleware
