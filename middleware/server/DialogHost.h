#pragma once

// The server's own configuration dialogs. Without a display every dialog
// answers "cancelled". A script of answers (the file KIVO_MIDDLEWARE_DIALOGS
// names, read afresh at each dialog) takes the place of the user in tests
// and runs: one answer per line, used in order,
//
//     project ok
//     plc ok name=PLC2 config=[DEV]DEV:MX7G-H; comment=Line 2
//     point cancel
//
// naming the dialog ("project", "plc", "rename", "point", "group",
// "points", "device-project", "device"), "ok" or "cancel", and the fields
// the user filled in (the rest of the line after "name=", "config=",
// "comment=" or "points=" up to the next field). An answer for another
// dialog than the one shown cancels that dialog and is used up.
//
// Main thread only.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace middleware {

struct DialogAnswer {
    bool ok = false;
    std::map<std::string, std::string> fields;
};

class DialogHost {
public:
    DialogAnswer run(std::string_view dialog);

    // One answer line read.
    static DialogAnswer parseAnswer(std::string_view line, std::string& dialog);

private:
    std::size_t used_ = 0;  // answers of the script used so far
};

}  // namespace middleware
