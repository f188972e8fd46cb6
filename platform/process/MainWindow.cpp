#include "platform/process/MainWindow.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/files/FileLock.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/process/ProcStat.h"

namespace platform::process {
namespace fs = std::filesystem;
namespace {

// One file per process, named by its pid:
// "<pid>\n<start time>\n<window class>\n<title>". The start time tells a
// record of an ended program from a new process that was given the same pid.
struct Record {
    pid_t pid = 0;
    uint64_t startTime = 0;
    std::string windowClass;
    std::string title;
};

// How long a program waits for another one's announcement; when it has not
// ended by then, the record is written all the same and the dead ones stay
// for the next program.
constexpr std::chrono::milliseconds kLockWait{2000};

// Empty when the runtime folder, or this one in it, is refused.
fs::path recordFolder() {
    const fs::path runtime = places::runtimeDir();
    if (runtime.empty()) return {};
    const fs::path folder = runtime / "windows";
    return places::checkOwnFolder(folder, S_IWGRP | S_IWOTH, "no program's main window is announced in it")
               ? folder
               : fs::path();
}

fs::path recordFile(pid_t pid) {
    const fs::path folder = recordFolder();
    return folder.empty() ? folder : folder / std::to_string(pid);
}

template <typename Number>
bool parseLine(std::string_view& text, Number& out) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + end, out);
    if (ec != std::errc() || ptr != text.data() + end) return false;
    text.remove_prefix(end + 1);
    return true;
}

std::optional<Record> readRecord(const fs::path& file) {
    const std::optional<std::string> text = files::readFile(file, files::Links::Refuse);
    if (!text) return std::nullopt;
    std::string_view rest = *text;
    Record record;
    if (!parseLine(rest, record.pid) || !parseLine(rest, record.startTime)) return std::nullopt;
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    record.windowClass = rest.substr(0, end);
    record.title = rest.substr(end + 1);
    return record;
}

// The pid and the start time name the process, whoever started it.
bool isLive(const Record& record) {
    const std::optional<ProcStat> stat = readProcStat(record.pid);
    return stat && stat->state != 'Z' && stat->state != 'X' && stat->startTime == record.startTime;
}

bool matches(const std::optional<Record>& record, pid_t pid, std::string_view titlePart) {
    return record && (pid == 0 || record->pid == pid) && record->title.find(titlePart) != std::string::npos &&
           isLive(*record);
}

// Records left by programs that ended without withdrawing theirs (killed, or
// crashed). The caller holds the folder's lock, which a program takes to
// write its record too: a record read here as dead is never one that a new
// process with the same pid has just put in its place.
void removeDeadRecords(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with('.')) continue;  // the lock, a record being written
        const std::optional<Record> record = readRecord(it->path());
        std::error_code ignored;
        if (record && !isLive(*record)) fs::remove(it->path(), ignored);
    }
}

// The first live record that `wanted` accepts.
std::optional<Record> findRecord(const std::function<bool(const Record&)>& wanted) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(recordFolder(), ec)) {
        if (entry.path().filename().string().starts_with('.')) continue;  // a record being written
        const std::optional<Record> record = readRecord(entry.path());
        if (record && wanted(*record) && isLive(*record)) return record;
    }
    return std::nullopt;
}

}  // namespace

bool announceMainWindow(std::string_view title, std::string_view windowClass) {
    const pid_t self = ::getpid();
    const std::optional<ProcStat> stat = readProcStat(self);
    if (!stat || windowClass.find('\n') != std::string_view::npos) return false;
    std::string text = std::to_string(self) + '\n' + std::to_string(stat->startTime) + '\n';
    text += windowClass;
    text += '\n';
    text += title;
    const fs::path folder = recordFolder();
    if (folder.empty()) return false;
    const auto lock = files::FileLock::acquire(folder / ".lock", files::FileLock::Mode::Exclusive, kLockWait,
                                               files::Links::Refuse);
    if (lock) removeDeadRecords(folder);
    std::error_code ec;
    return files::writeFileAtomic(folder / std::to_string(self), text, ec);
}

void withdrawMainWindow() {
    std::error_code ec;
    fs::remove(recordFile(::getpid()), ec);
}

pid_t findMainWindow(pid_t pid, std::string_view titlePart) {
    if (pid != 0) return matches(readRecord(recordFile(pid)), pid, titlePart) ? pid : 0;
    const auto record =
        findRecord([&](const Record& r) { return r.title.find(titlePart) != std::string::npos; });
    return record ? record->pid : 0;
}

pid_t findMainWindowOfClass(std::string_view windowClass) {
    if (windowClass.empty()) return 0;
    const auto record = findRecord([&](const Record& r) { return r.windowClass == windowClass; });
    return record ? record->pid : 0;
}

bool requestShow(pid_t pid) {
    return pid > 0 && ::kill(pid, SIGUSR1) == 0;
}

}  // namespace platform::process
