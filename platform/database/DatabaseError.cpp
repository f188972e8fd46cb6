/*
 * Builds the text that what() returns from the number, the description and the statement, and
 * keeps the three for separate reading.
 */
#include "platform/database/DatabaseError.h"

#include <utility>

namespace platform::database {
namespace {

std::string message(int number, const std::string& description, const std::string& statement) {
    std::string text = description + " (" + std::to_string(number) + ")";
    if (!statement.empty()) text += " in statement: " + statement;
    return text;
}

}  // namespace

// The base class is initialised first, so message() reads both strings before they are moved.
DatabaseError::DatabaseError(int number, std::string description, std::string statement)
    : std::runtime_error(message(number, description, statement)),
      number_(number),
      description_(std::move(description)),
      statement_(std::move(statement)) {}

}  // namespace platform::database
