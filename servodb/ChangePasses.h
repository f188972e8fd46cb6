#pragma once

// The change passes of a build: the change records of the option unit (when
// there is one), then those of the servo, each pass the firmware changes up
// to the pass's firmware version (capped by the highest version that has
// changes) and then the special-variant (Qmod) changes; update, insert,
// delete in that order.

#include <cstdint>
#include <string_view>

#include "servodb/BuildKey.h"
#include "servodb/SqlText.h"

namespace tvdb {

struct ChangeStatements {
    SqlStep firmCount;  // the id's firmware change records: "... COUNT (*) AS [Record] ..."
    SqlStep firmLast;   // the same ordered by firm_id: the last has the highest version
    SqlStep firmUpdate, firmInsert, firmDelete;  // table in every %s, then version and id
    SqlStep qmodUpdate, qmodInsert, qmodDelete;
};

class ChangePasses {
public:
    static void apply(const BuildKey& key, std::string_view table, const ChangeStatements& statements);

private:
    static void applyPass(std::string_view table, const ChangeStatements& statements, std::int32_t id,
                          std::int32_t firmware, std::int32_t qmod);
};

}  // namespace tvdb
