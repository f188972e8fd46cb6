#pragma once

// What the command argument dialog offers and accepts for one argument,
// by its logical type (compared with case):
//   List                 its list's names; any typed text
//   Boolean              0 and 1; any typed text
//   Variables            every variable; any typed text
//   VarWrite             variables that may be written; a variable's name or
//                        a number within the limits
//   Var&Number           every variable, and typed values; a variable's name
//                        or a number within the limits
//   Var&WriteNumber      variables that may be written, and typed values; as
//                        Var&Number
//   anything else        a typed number within the limits

#include <QString>
#include <optional>

#include "studio/catalog/VariableEntry.h"

class CCommandArg;

// The choice list of the argument's cell ("a|b|"; a leading "|" keeps the
// cell open for typed values); null when the cell keeps the list it has.
std::optional<QString> ArgumentChoices(const CCommandArg& arg, const VariableList& variables);

// Whether the dialog keeps a typed text for the argument.
bool AcceptsTypedArgument(const CCommandArg& arg, const QString& text, const VariableList& variables);
