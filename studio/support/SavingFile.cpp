#include "studio/support/SavingFile.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".saving";

// The saver's process id of "<file>.<pid>.saving" or of a temporary file
// ".<file>.<pid>.saving.<...>"; nullopt for any other name.
std::optional<pid_t> SaverOf(std::string_view name, std::string_view file) {
    if (name.starts_with('.') && name.substr(1).starts_with(file)) {
        name.remove_prefix(1 + file.size());
        const std::size_t end = name.find(kSuffix);
        if (end == std::string_view::npos || !name.substr(end + kSuffix.size()).starts_with('.')) return {};
        name = name.substr(0, end + kSuffix.size());
    } else if (name.starts_with(file)) {
        name.remove_prefix(file.size());
    } else {
        return {};
    }
    // What is left: ".<pid>.saving".
    if (!name.starts_with('.') || !name.ends_with(kSuffix)) return {};
    const std::string_view digits = name.substr(1, name.size() - 1 - kSuffix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return {};
    return pid;
}

bool HasEnded(pid_t pid) {
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

QString SavingPath(const QString& path) {
    return QStringLiteral("%1.%2.saving").arg(path).arg(::getpid());
}

void RemoveDeadSavings(const QString& path) {
    const fs::path file = platform::files::toPath(path.toStdString());
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string name = file.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<pid_t> saver = SaverOf(it->path().filename().string(), name);
        std::error_code ignored;
        if (saver && HasEnded(*saver) && it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
}
