#pragma once

// What the server asks of its configuration dialogs and what they answer,
// as text: the server writes a request file for the dialog program, which
// writes its answer into another. Lines "key=value" (values with '%', tabs
// and line breaks escaped as %25, %09, %0A, %0D); an item is one "item="
// line of its key, name, configuration and comment, tab-separated.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "middleware/server/ProjectFile.h"

namespace middleware {

// DialogRequest::mode of the definition dialogs.
inline constexpr uint32_t kDialogAddMode = 1;
inline constexpr uint32_t kDialogChangeMode = 2;

// The environment variable in which the server hands the dialog program its
// process id: a dialog program whose parent is no longer that process (the
// server went before the program could tie its end to it) ends at once.
inline constexpr const char* kDialogServerVariable = "KIVO_MIDDLEWARE_SERVER";

struct DialogRequest {
    // "plc", "device", "project", "device-project", "rename", "point",
    // "group" or "points".
    std::string dialog;
    uint32_t mode = 0;
    uint32_t fields = 0;  // item flags: the fields the user is to fill in
    std::string name, config, comment;
    std::string deviceTypes, networkTypes;  // the client's registered lists
    std::vector<ProjectItem> items;         // the project's items of the dialog's kind
    // The caller's window (a native window id, 0: none) that the dialog
    // stays in front of.
    uint64_t owner = 0;
};

struct DialogAnswer {
    bool ok = false;
    std::map<std::string, std::string> fields;  // "name", "config", "comment", "points"
    // Of a project dialog, in order: "add", "change" (by key) or "delete" (by key).
    struct Change {
        std::string action;
        ProjectItem item;
    };
    std::vector<Change> changes;
};

std::string formatRequest(const DialogRequest& request);
DialogRequest parseRequest(const std::string& text);
std::string formatAnswer(const DialogAnswer& answer);
DialogAnswer parseAnswerFile(const std::string& text);

}  // namespace middleware
