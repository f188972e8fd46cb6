#pragma once

// The middleware client library's information dialog, asked for by code
// without a user interface: it lists the middleware's files with their
// versions, for a choice of which files, and copies the list. It is shown
// by whatever provider the program installed (the framework installs one
// that runs it on the GUI thread through its modal-loop service, where
// tests script it). With no provider there is nobody to show it to, and it
// counts as cancelled.
//
// Thread-safe.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::modal {

struct AboutDialogRequest {
    // One choice's list: the title of its first column and its rows
    // (a file and its version or date).
    struct List {
        std::string title;
        std::vector<std::pair<std::string, std::string>> rows;
    };

    std::string caption;
    std::string heading;     // the product's name, over the version
    std::string subheading;  // what it is
    std::string version;
    std::string choiceLabel;
    std::vector<std::string> choices;
    std::string valueTitle;    // the second column's title
    std::string copyLabel;     // the Copy List button
    std::string startMessage;  // shown in a message box as the dialog starts; empty: none
    // A choice's list, made when the choice is shown (it may take a while).
    std::function<List(std::size_t choice)> list;
    // Copy List: puts the list on the clipboard.
    std::function<void(const List& list)> copy;
};

// True when the dialog ended with OK.
using AboutDialogProvider = std::function<bool(const AboutDialogRequest&)>;

void setAboutDialogProvider(AboutDialogProvider provider);
bool showAboutDialog(const AboutDialogRequest& request);

}  // namespace platform::modal
