#pragma once

// The texts of a network unit's status replies: each structure type decoded
// into tab-separated lines (a section header alone, an item as a tab, its
// label, a tab and its value, each line ending in CR LF), and those texts
// turned into the lines of the unit status CSV file. A field that lies
// beyond its sub-block's data shows an empty value.
//
// Plain functions; GUI thread (the labels go through the translation hook).

#include <string>

#include "plc/ReplyBlock.h"

struct UnitStatusTexts {
    std::string status;
    std::string errors;
};

// False for a structure type that is not a unit status (the texts stay).
// `device` and `subCode` decide whether a Tessel Link unit is optical.
bool DecodeUnitStatus(const CReplyBlock::SubBlock& sub, int device, int subCode, UnitStatusTexts& texts);

// A status or errors text as CSV lines: items as "label","value", the node
// list as "NODES IN NETWORK","01,02", headers left out; a text beginning
// with "N/A" gives nothing.
std::string CsvOfText(const std::string& text);

// The short name of a network in the CSV file ("TLK", "VLK" ...; empty for others).
std::string CsvNetworkName(const std::string& network);
