#pragma once

// The items a project had when they were asked for, one at a time.

#include <vector>

#include "middleware/protocol/IRLYEnumItems.h"
#include "platform/com/Implements.h"

namespace middleware {

class ItemEnumerator final : public platform::com::Implements<IRLYEnumItems> {
public:
    explicit ItemEnumerator(std::vector<RLYITEM> items) : items_(std::move(items)) {}

    HRESULT Next(uint32_t count, RLYITEM* item, uint32_t* fetched) override;

private:
    std::vector<RLYITEM> items_;
    std::size_t next_ = 0;
};

}  // namespace middleware
