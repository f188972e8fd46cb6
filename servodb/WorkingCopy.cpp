/*
 * Manages a process's private copy of an installed database file. The copy's name carries the
 * process id and start time, which path writes and ownerOf reads back, so removeStale can tell
 * whose copy it is. copyFrom clears out copies of ended processes, then fills a partial file and
 * renames it; remove deletes the process's own copy.
 */
#include "servodb/WorkingCopy.h"

#include <unistd.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/places/Places.h"
#include "platform/process/ProcStat.h"

namespace tvdb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "TempIdeInfo-";
constexpr std::string_view kSuffix = ".mdb";

// The start time guards against a reused process id: a new process with the old number has another
// start time.
struct Owner {
    pid_t pid = 0;
    std::uint64_t startTime = 0;
};

std::optional<std::uint64_t> startTimeOf(pid_t pid) {
    const auto stat = platform::process::readProcStat(pid);
    // A zombie or dead process can still have an entry but no longer uses its copy.
    if (!stat || stat->state == 'Z' || stat->state == 'X') return std::nullopt;
    return stat->startTime;
}

// "TempIdeInfo-<pid>-<start time>.mdb", and its journal and partial copy.
std::optional<Owner> ownerOf(std::string_view name) {
    for (std::string_view tail : {"-journal", ".part"})
        if (name.ends_with(tail)) name.remove_suffix(tail.size());
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    Owner owner;
    const auto pid = std::from_chars(name.data(), name.data() + dash, owner.pid);
    const auto start = std::from_chars(name.data() + dash + 1, name.data() + name.size(), owner.startTime);
    // Both numbers must fill their part completely: 412-9001 gives pid 412 and start time 9001,
    // while 412x-9001 is rejected and the file left alone.
    if (pid.ec != std::errc() || pid.ptr != name.data() + dash || start.ec != std::errc() ||
        start.ptr != name.data() + name.size())
        return std::nullopt;
    return owner;
}

bool isRunning(const Owner& owner) {
    const auto start = startTimeOf(owner.pid);
    return start && *start == owner.startTime;
}

}  // namespace

fs::path WorkingCopy::path() {
    const pid_t pid = ::getpid();
    const std::string name = std::string(kPrefix) + std::to_string(pid) + "-" +
                             std::to_string(startTimeOf(pid).value_or(0)) + std::string(kSuffix);
    return platform::places::homeDir() / name;
}

fs::path WorkingCopy::master(std::int16_t language) {
    return platform::places::installDir() / (language == 1 ? "IdeInfoJ.mdb" : "IdeInfo.mdb");
}

// The copy is made under a temporary name and renamed into place, so that a
// failed copy leaves nothing that could be opened.
std::error_code WorkingCopy::copyFrom(std::int16_t language) {
    removeStale();
    const fs::path target = path();
    const fs::path part = target.string() + ".part";
    std::error_code ec;
    fs::copy_file(master(language), part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    // A journal left under this name belongs to an earlier copy and must be gone before the new
    // file takes the name.
    if (!ec) fs::remove(fs::path(target.string() + "-journal"), ec);
    if (!ec) fs::rename(part, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
    }
    return ec;
}

std::error_code WorkingCopy::remove() {
    const fs::path file = path();
    std::error_code ec;
    // fs::remove reports a missing file as false without an error, so that case is turned into
    // one.
    if (!fs::remove(file, ec) && !ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return ec;
}

void WorkingCopy::removeStale() {
    std::error_code ec;
    // Collected first, so that the directory is not changed by these removals while it is being
    // read.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(platform::places::homeDir(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto owner = ownerOf(it->path().filename().string());
        if (owner && !isRunning(*owner)) stale.push_back(it->path());
    }
    for (const auto& file : stale) fs::remove(file, ec);
}

}  // namespace tvdb
