/*
 * Copies the variables that decide where a Qt dialog appears from a process's environment onto the
 * command that will show one. of() collects them, canShow() judges whether a dialog can appear,
 * and applyTo() passes them on. A variable missing from the map matters as much as a present one,
 * because applyTo() lists it for removal.
 */
#include "middleware/server/ClientDisplay.h"

#include <string_view>
#include <vector>

extern char** environ;

namespace middleware {
namespace {

// What names a program's display for Qt: X, Wayland, X's authority file
// (without which an X server may turn the dialog away) and the platform.
constexpr std::string_view kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
                                                  "QT_QPA_PLATFORM"};
// Kept out of kDisplayVariables so that of() collects it for canShow() while applyTo() neither
// sets nor removes it.
constexpr std::string_view kNoRealModals = "KIVO_NO_REAL_MODALS";

bool isWanted(std::string_view name) {
    if (name == kNoRealModals) return true;
    for (std::string_view variable : kDisplayVariables)
        if (name == variable) return true;
    return false;
}

std::optional<std::vector<std::string>> environmentOf(pid_t pid) {
    if (pid != 0) return platform::process::startEnvironment(pid);
    std::vector<std::string> own;
    // The first test covers environ itself being null, the second the null entry that ends the
    // list.
    for (char** e = environ; e && *e; ++e) own.emplace_back(*e);
    return own;
}

}  // namespace

std::optional<ClientDisplay> ClientDisplay::of(pid_t pid) {
    const auto environment = environmentOf(pid);
    if (!environment) return std::nullopt;
    ClientDisplay display;
    for (const std::string& entry : *environment) {
        // The first '=' ends the name, so "DISPLAY=a=b" gives the value "a=b"; an entry without
        // one is skipped.
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos && isWanted(std::string_view(entry).substr(0, eq)))
            display.values_[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return display;
}

bool ClientDisplay::canShow() const {
    // Its presence is enough, whatever its value.
    if (values_.count(std::string(kNoRealModals))) return false;
    const auto platform = values_.find("QT_QPA_PLATFORM");
    if (platform != values_.end() && (platform->second == "offscreen" || platform->second == "minimal"))
        return false;
    return values_.count("DISPLAY") || values_.count("WAYLAND_DISPLAY");
}

void ClientDisplay::applyTo(platform::process::Command& command) const {
    for (std::string_view name : kDisplayVariables) {
        const auto it = values_.find(std::string(name));
        if (it != values_.end())
            command.environment.emplace_back(it->first, it->second);
        else
            command.removed.emplace_back(name);
    }
}

}  // namespace middleware
