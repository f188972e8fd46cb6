#pragma once

// What a working table is built for: the language of its names and the ids
// and versions of the servo and its option unit. The axis is not part of the
// key: axes with the same ids share one table.

#include <cstdint>
#include <string>
#include <string_view>

namespace tvdb {

struct BuildKey {
    std::int16_t language;
    std::int32_t servoId, servoFirm, servoQmod, prateId;
    std::int32_t optionId, optionFirm, optionQmod;
    std::int16_t axis;

    bool hasOption() const;
    // The model_name of the servo, or of the servo with its option unit, read in step `step`.
    std::string modelName(int step) const;
    // The stem of the working tables' names: the model name and the versions.
    std::string baseName(std::string_view model) const;
};

// "<base>_<suffix>".
std::string tableName(std::string_view base, std::string_view suffix);

}  // namespace tvdb
