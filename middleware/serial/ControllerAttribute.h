#pragma once

// The controller attribute read (command 0503) of CompoWay/F, by which a
// device on a line tells what it is. Every device at the node answers the
// question, if only with "not supported" (response code 0401); a device
// that supports it answers normally (end code 00, response code 0000) with
// its model, ten characters with blanks after the name, and the size of its
// receive buffer, four hexadecimal digits.

#include <optional>
#include <string>
#include <string_view>

namespace middleware::compowayf {

// The text of the question to `node` (0 to 99), for frame().
std::string attributeQuestion(int node);

// The model that a normal answer from `node` names (without its blanks);
// nullopt for any other response or a frame that is none.
std::optional<std::string> attributeModel(std::string_view response, int node);

}  // namespace middleware::compowayf
