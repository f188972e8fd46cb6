#pragma once

// Date values are day counts from 1899-12-30 (the time is the fraction); the
// database stores them as 'YYYY-MM-DD HH:MM:SS' text so that they read well
// in SQL files and work with SQLite's date functions.

#include <optional>
#include <string>
#include <string_view>

namespace platform::database {

std::string dateToText(double days);

// "YYYY-MM-DD", optionally followed by " HH:MM" or " HH:MM:SS"; nullopt for
// anything else.
std::optional<double> dateFromText(std::string_view text);

}  // namespace platform::database
