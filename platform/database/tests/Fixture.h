#pragma once

// Databases for the tests, made under the test root from the shipped schemas
// (data/) and the fixture rows (fixtures/).

#include <filesystem>
#include <string>
#include <string_view>

namespace kivo::database_test {

std::string readText(const std::filesystem::path& file);
std::filesystem::path dataFile(std::string_view relative);
std::filesystem::path fixtureFile(std::string_view relative);

// The catalog schema with the fixture rows.
std::filesystem::path makeCatalog(const std::string& fileName);
// The servo model schema with the tables of the fixture's models and its rows.
std::filesystem::path makeServoDatabase(const std::string& fileName);

}  // namespace kivo::database_test
