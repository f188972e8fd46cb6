#pragma once

// The server's own configuration dialogs. They are shown by the dialog
// program kivo-middleware-config beside the server, on the display of the
// program that asked for the dialog (see ClientDisplay) and in front of the
// window the call came with, with the request and the answer passed in
// files; while a dialog is open the server goes on
// serving its clients (the call waits through its main thread's
// waitPumping). A dialog is closed unanswered, as its Cancel would, when
// the client cancels the call (CallCancel: the client program is asked to
// close meanwhile) or goes, and when the server ends. When that program has no display, in a test run without
// a script, or without a temporary folder of the user's own, every dialog answers "cancelled".
//
// A script of answers (the file KIVO_MIDDLEWARE_DIALOGS names, read afresh
// at each dialog) takes the place of the user in tests and runs: one answer
// per line, used in order,
//
//     project ok name=PLC9 config=[DEV]DEV:MX7G-H; comment=Line 9
//     plc ok name=PLC2 config=[DEV]DEV:MX7G-H; comment=Line 2
//     point cancel
//     plc open
//
// naming the dialog ("project", "plc", "rename", "point", "group",
// "points", "device-project", "device"), "ok", "cancel" or "open" (the
// user leaves the dialog open until it is closed unanswered as above, or
// the server ends), and the fields
// the user filled in (the rest of the line after "name=", "config=",
// "comment=" or "points=" up to the next field); a project dialog's fields
// are a definition the user added. An answer for another dialog than the one
// shown cancels that dialog and is used up, as does one whose "owner=" names
// another window than the one the dialog would stay in front of.
//
// Main thread only.

#include <cstddef>
#include <string>
#include <string_view>

#include "middleware/server/ClientDisplay.h"
#include "middleware/server/DialogExchange.h"

namespace middleware {

class DialogHost {
public:
    DialogAnswer run(const DialogRequest& request);

    // One answer line of a script read.
    static DialogAnswer parseAnswer(std::string_view line, std::string& dialog);

private:
    DialogAnswer scripted(const DialogRequest& request);
    // A scripted dialog that its user leaves open.
    static DialogAnswer heldOpen();
    static DialogAnswer shown(const DialogRequest& request, const ClientDisplay& display);

    std::size_t used_ = 0;  // answers of the script used so far
};

}  // namespace middleware
