/*
 * Builds the drive's catalog from two tables of a database, one for parameters and one for motion
 * commands. load() opens the file, reads both tables into containers of its own and returns them
 * together, so a database error in either table yields no catalog at all.
 */
#include "simulators/drive/DriveCatalog.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/places/Places.h"
#include "simulators/drive/HexText.h"

namespace drivesim {
namespace db = platform::database;
namespace {

// "Pn" and three hexadecimal digits.
std::optional<std::uint16_t> parameterNumber(const std::string& id) {
    // The prefix may be in either case, but the length must be exact: "Pn304" gives 0x0304, while
    // "Pn30" is rejected.
    if (id.size() != 5 || (id[0] != 'P' && id[0] != 'p') || (id[1] != 'N' && id[1] != 'n'))
        return std::nullopt;
    const auto number = parseHex(std::string_view(id).substr(2));
    if (!number) return std::nullopt;
    return static_cast<std::uint16_t>(*number);
}

std::vector<ParameterDefinition> readParameters(db::Database& database) {
    std::vector<ParameterDefinition> parameters;
    // The values are fetched by position below, so the order of the selected columns must match
    // the indices 0 to 3.
    auto rs = database.openRecordset("SELECT ID, DefaultsValue, NeedPassword, NeedRestart FROM Parameters");
    for (; !rs.isEOF(); rs.moveNext()) {
        const auto number = parameterNumber(rs.value(0).toText());
        // Rows whose ID is not a parameter number are skipped and do not fail the load.
        if (!number) continue;
        const db::Value& defaultValue = rs.value(1);
        // A null default counts as 0, and the cast keeps the low 16 bits, so a stored -1 becomes
        // 0xFFFF.
        parameters.push_back({*number,
                              static_cast<std::uint16_t>(defaultValue.isNull() ? 0 : defaultValue.toLong()),
                              rs.value(2).toBool(), rs.value(3).toBool()});
    }
    return parameters;
}

std::set<int> readCommandCodes(db::Database& database) {
    std::set<int> codes;
    auto rs = database.openRecordset("SELECT [Op-Code] FROM Commands");
    // Only the low byte is kept, and codes that share it fall together in the set.
    for (; !rs.isEOF(); rs.moveNext()) codes.insert(rs.value(0).toLong() & 0xFF);
    return codes;
}

}  // namespace

DriveCatalog::DriveCatalog(std::vector<ParameterDefinition> parameters, std::set<int> commandCodes)
    : parameters_(std::move(parameters)), commandCodes_(std::move(commandCodes)) {}

std::filesystem::path DriveCatalog::shippedFile() {
    return platform::places::installDir() / "KivoStudio.mdb";
}

std::optional<DriveCatalog> DriveCatalog::load(const std::filesystem::path& file, std::string& error) {
    try {
        db::Database database;
        database.open(file);
        return DriveCatalog(readParameters(database), readCommandCodes(database));
    } catch (const db::DatabaseError& e) {
        // `error` is written only on this path; after a successful load it still holds whatever
        // the caller had in it.
        error = file.string() + ": " + e.description();
        return std::nullopt;
    }
}

}  // namespace drivesim
