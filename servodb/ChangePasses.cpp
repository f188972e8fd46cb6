/*
 * Edits a scratch table in place by running the caller's statements, once for the option unit if
 * there is one and once for the servo. Each run first works out how far the firmware changes
 * reach, then applies them, then those of the variant.
 */
#include "servodb/ChangePasses.h"

#include "servodb/ModelDatabase.h"

namespace tvdb {
namespace {

// Qmod versions 0 and 0xFFFF mean no special variant.
bool isVariant(std::int32_t qmod) {
    return qmod != 0 && qmod != 0xFFFF;
}

void run(std::string_view table, const SqlStep& step, std::int32_t version, std::int32_t id) {
    ModelDatabase::instance().execute(step.code, formatSqlWithName(step.text, table, {version, id}));
}

}  // namespace

void ChangePasses::apply(const BuildKey& key, std::string_view table, const ChangeStatements& statements) {
    // The servo's pass comes second, so its updates win where both change the same row.
    if (key.hasOption()) applyPass(table, statements, key.optionId, key.optionFirm, key.optionQmod);
    applyPass(table, statements, key.servoId, key.servoFirm, key.servoQmod);
}

void ChangePasses::applyPass(std::string_view table, const ChangeStatements& statements, std::int32_t id,
                             std::int32_t firmware, std::int32_t qmod) {
    ModelDatabase& database = ModelDatabase::instance();
    // Stays 0 without change records, which makes the limit 0 for any positive firmware and skips
    // the firmware statements.
    std::int32_t cap = 0;
    if (database.count(statements.firmCount.code, formatSql(statements.firmCount.text, {id})) > 0) {
        cap = database.step(statements.firmLast.code, [&](platform::database::Database& db) {
            auto rs = db.openRecordset(formatSql(statements.firmLast.text, {id}));
            // Needs at least one row, which the count above ensures.
            rs.moveLast();
            return rs.value("firm_id").toLong();
        });
    }
    // Firmware 7 with changes up to 5 gives 5; firmware 4 stays 4.
    const std::int32_t limit = firmware > cap ? cap : firmware;
    if (limit != 0) {
        run(table, statements.firmUpdate, limit, id);
        run(table, statements.firmInsert, limit, id);
        run(table, statements.firmDelete, limit, id);
    }
    if (isVariant(qmod)) {
        run(table, statements.qmodUpdate, qmod, id);
        run(table, statements.qmodInsert, qmod, id);
        run(table, statements.qmodDelete, qmod, id);
    }
}

}  // namespace tvdb
