#pragma once

// The middleware client library's own dialogs, asked for by code without a
// user interface: the choice of a PLC to open and the choice of a PLC's
// operating mode. They are shown by whatever provider the program installed
// (the framework installs one that runs them on the GUI thread through its
// modal-loop service, where tests script them). With no provider there is
// nobody to ask, and every dialog is cancelled.
//
// Thread-safe.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::modal {

struct OpenPlcDialogRequest {
    struct Row {
        std::string name;
        std::string device;
        std::string network;
        bool marked = false;  // shown with the second picture (a PLC in a special state)
        bool open = false;    // open already in the caller's project
    };
    std::string caption;
    std::vector<std::string> columns;  // header texts of name, device and network
    std::vector<Row> rows;
    // OK on a row: empty when its PLC opened (the dialog ends), else the
    // message to show (the dialog stays open).
    std::function<std::string(std::size_t row)> open;
};

struct PlcModeDialogRequest {
    std::string caption;
    std::string group;               // the list's frame
    std::vector<std::string> modes;  // descriptions
    std::optional<std::size_t> current;
};

// The row or mode chosen, or nullopt when the dialog was cancelled.
using OpenPlcDialogProvider = std::function<std::optional<std::size_t>(const OpenPlcDialogRequest&)>;
using PlcModeDialogProvider = std::function<std::optional<std::size_t>(const PlcModeDialogRequest&)>;

void setPlcDialogProviders(OpenPlcDialogProvider openPlc, PlcModeDialogProvider plcMode);
std::optional<std::size_t> showOpenPlcDialog(const OpenPlcDialogRequest& request);
std::optional<std::size_t> showPlcModeDialog(const PlcModeDialogRequest& request);

}  // namespace platform::modal
