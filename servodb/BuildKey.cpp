/*
 * Turns the ids and versions of a build into table names: the model name is looked up by id, then
 * the versions are appended, the option unit's only when there is one.
 */
#include "servodb/BuildKey.h"

#include "servodb/QuerySteps.h"
#include "servodb/SqlText.h"
#include "servodb/include/tvdbase.h"

namespace tvdb {

bool BuildKey::hasOption() const {
    return optionId != TVDB_NO_OPTION;
}

std::string BuildKey::modelName(int step) const {
    // Servo 12 with option unit 3 is looked up as 12_3, servo 12 alone as 12.
    const std::string sql =
        hasOption() ? formatSql("SELECT [model_name] FROM [model] WHERE [model_id] = %c%ld_%ld%c",
                                {servoId, optionId})
                    : formatSql("SELECT [model_name] FROM [model] WHERE [model_id] = %c%ld%c", {servoId});
    return neededText(step, sql, "model_name");
}

std::string BuildKey::baseName(std::string_view model) const {
    std::string name(model);
    // The order is fixed, since equal keys must give equal names to share a table.
    for (std::int32_t version : {servoFirm, servoQmod, prateId}) name += "_" + std::to_string(version);
    if (hasOption())
        for (std::int32_t version : {optionFirm, optionQmod}) name += "_" + std::to_string(version);
    return name;
}

std::string tableName(std::string_view base, std::string_view suffix) {
    return std::string(base) + "_" + std::string(suffix);
}

}  // namespace tvdb
