#pragma once

// The server's own configuration dialogs. They are shown by the dialog
// program kivo-middleware-config beside the server, on the display of the
// program that asked for the dialog (see ClientDisplay) and in front of the
// window the call came with, with the request and the answer passed in
// files (see OpenDialog). While a dialog is open the server goes on serving
// its clients: a client's call that shows one is answered when its own
// dialog ends (LaterAnswer), whatever other dialogs are open and in
// whatever order they end. A dialog is closed unanswered, as its Cancel
// would, when the client cancels the call (CallCancel: the client program
// is asked to close meanwhile) or goes, and when the server ends: then its
// call is answered as its Cancel would answer it (closeAll), before the
// server's links go. When the program that asked has no display, in a test
// run without a script, or without a temporary folder of the user's own,
// every dialog answers "cancelled".
//
// A script of answers (the file KIVO_MIDDLEWARE_DIALOGS names, read afresh
// at each dialog) takes the place of the user in tests and runs: one answer
// per line, used in order,
//
//     project ok name=PLC9 config=[DEV]DEV:MX7G-H; comment=Line 9
//     plc ok name=PLC2 config=[DEV]DEV:MX7G-H; comment=Line 2 after=300
//     point cancel
//     plc open
//
// naming the dialog ("project", "plc", "rename", "point", "group",
// "points", "device-project", "device"), "ok", "cancel" or "open" (the
// user leaves the dialog open until it is closed unanswered as above, or
// the server ends), and the fields
// the user filled in (the rest of the line after "name=", "config=",
// "comment=" or "points=" up to the next field); a project dialog's fields
// are a definition the user added. "after=" gives the milliseconds the user
// takes to answer, the dialog open meanwhile. An answer for another dialog
// than the one shown cancels that dialog and is used up, as does one whose
// "owner=" names another window than the one the dialog would stay in
// front of.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "middleware/server/DialogExchange.h"
#include "middleware/server/OpenDialog.h"
#include "platform/com/Result.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/remote/LaterAnswer.h"

namespace middleware {

class DialogHost {
public:
    // What the call makes of the user's answer: its result.
    using Then = std::function<platform::com::HRESULT(const DialogAnswer& answer)>;

    DialogHost() = default;
    // Closes the dialogs still open, as closeAll() does.
    ~DialogHost();
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    // Shows the dialog, and runs `then` with what its user answered. A
    // client's call that its client waits for returns at once and is
    // answered with what `then` gives once the dialog has ended; any other
    // call (one made within the server) waits for it.
    platform::com::HRESULT ask(const DialogRequest& request, const Then& then);

    // Closes the dialogs still open, unanswered, waits until they have
    // ended (within OpenDialog::kCloseTime + kKillTime), and answers their
    // calls with what `then` makes of that, as their Cancel would: as the
    // server ends, while its links and what the calls need are still there.
    void closeAll();

    // One answer line of a script read.
    static DialogAnswer parseAnswer(std::string_view line, std::string& dialog);

private:
    // A dialog whose call is answered when it ends.
    struct Waiting {
        std::shared_ptr<OpenDialog> dialog;
        Then then;
        std::shared_ptr<platform::com::remote::LaterAnswer> later;
        std::unique_ptr<platform::com::remote::CancelWatch> cancel;
    };

    // The dialog opened for the request; null when it was answered at once
    // (`answer`).
    std::shared_ptr<OpenDialog> open(const DialogRequest& request, DialogAnswer& answer);
    std::shared_ptr<OpenDialog> scripted(const DialogRequest& request, DialogAnswer& answer);
    void ended(uint64_t id);

    std::size_t used_ = 0;  // answers of the script used so far
    std::map<uint64_t, Waiting> waiting_;
    uint64_t nextId_ = 1;
};

}  // namespace middleware
