#pragma once

// The longest texts the middleware keeps of a PLC's definition, for the
// text checks' windows: a comment of 254 characters and a configuration
// string of 1023.

#include <string>

namespace kivo::testing {

inline constexpr std::size_t kLongestComment = 254;
inline constexpr std::size_t kLongestConfig = 1023;

// A comment as a plant writes one, as long as the middleware keeps.
inline std::string longestComment() {
    std::string comment;
    while (comment.size() < kLongestComment)
        comment += "Hydraulic press of hall 2, line 1: the die changes every shift, see the plan. ";
    comment.resize(kLongestComment);
    return comment;
}

// The configuration `config` with notes that no part of the suite reads
// (as another tool may keep in it) before its driver's section, made as
// long as the middleware keeps.
inline std::string longestConfig(const std::string& config) {
    const std::size_t driver = config.find("[DRVR]");
    std::string notes = "[NOTES]TEXT:";
    while (notes.size() + config.size() < kLongestConfig) notes += "press-line-1-hall-2-die-change-";
    notes.resize(kLongestConfig - config.size() - 1);
    return config.substr(0, driver) + notes + ";" + config.substr(driver);
}

}  // namespace kivo::testing
