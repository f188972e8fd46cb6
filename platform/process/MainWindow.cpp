#include "platform/process/MainWindow.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/process/ProcStat.h"
#include "platform/process/Process.h"

namespace platform::process {
namespace fs = std::filesystem;
namespace {

// One file per process, named by its pid: "<pid>\n<start time>\n<title>".
// The start time tells a record of an ended program from a new process that
// was given the same pid.
struct Record {
    pid_t pid = 0;
    uint64_t startTime = 0;
    std::string title;
};

fs::path recordFolder() {
    const fs::path folder = places::runtimeDir() / "windows";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

fs::path recordFile(pid_t pid) {
    return recordFolder() / std::to_string(pid);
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
    const std::optional<std::string> text = files::readFile(file);
    if (!text) return std::nullopt;
    std::string_view rest = *text;
    Record record;
    if (!parseLine(rest, record.pid) || !parseLine(rest, record.startTime)) return std::nullopt;
    record.title = rest;
    return record;
}

bool isLive(const Record& record) {
    if (!isRunning(record.pid)) return false;
    const std::optional<ProcStat> stat = readProcStat(record.pid);
    return stat && stat->startTime == record.startTime;
}

bool matches(const std::optional<Record>& record, pid_t pid, std::string_view titlePart) {
    return record && (pid == 0 || record->pid == pid) && record->title.find(titlePart) != std::string::npos &&
           isLive(*record);
}

}  // namespace

bool announceMainWindow(std::string_view title) {
    const pid_t self = ::getpid();
    const std::optional<ProcStat> stat = readProcStat(self);
    if (!stat) return false;
    std::string text = std::to_string(self) + '\n' + std::to_string(stat->startTime) + '\n';
    text += title;
    std::error_code ec;
    return files::writeFileAtomic(recordFile(self), text, ec);
}

void withdrawMainWindow() {
    std::error_code ec;
    fs::remove(recordFile(::getpid()), ec);
}

pid_t findMainWindow(pid_t pid, std::string_view titlePart) {
    if (pid != 0) return matches(readRecord(recordFile(pid)), pid, titlePart) ? pid : 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(recordFolder(), ec)) {
        if (entry.path().filename().string().starts_with('.')) continue;  // a record being written
        const std::optional<Record> record = readRecord(entry.path());
        if (matches(record, 0, titlePart)) return record->pid;
    }
    return 0;
}

}  // namespace platform::process
