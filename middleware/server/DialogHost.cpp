#include "middleware/server/DialogHost.h"

#include "protocol/RlyItem.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "platform/queue/MessageQueue.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

constexpr std::string_view kFields[] = {"name=", "config=", "comment=", "points="};

std::vector<std::string> scriptLines() {
    const char* script = std::getenv("KIVO_MIDDLEWARE_DIALOGS");
    std::vector<std::string> lines;
    if (!script || !*script) return lines;
    const auto text = platform::files::readFile(script);
    if (!text) return lines;
    std::size_t pos = 0;
    while (pos < text->size()) {
        std::size_t end = text->find('\n', pos);
        if (end == std::string::npos) end = text->size();
        std::string line(platform::text::trim(std::string_view(*text).substr(pos, end - pos)));
        if (!line.empty()) lines.push_back(std::move(line));
        pos = end + 1;
    }
    return lines;
}

// Dialogs are shown to a user only where there is a display, and never in
// a test run (whose client asked for no real dialogs).
bool canShow() {
    if (std::getenv("KIVO_NO_REAL_MODALS")) return false;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && (std::string_view(platform) == "offscreen" || std::string_view(platform) == "minimal"))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Where the next field begins after `from` (npos when none does).
std::size_t nextField(std::string_view line, std::size_t from) {
    std::size_t best = std::string_view::npos;
    for (std::string_view f : kFields) {
        for (std::size_t at = line.find(f, from); at != std::string_view::npos; at = line.find(f, at + 1))
            if (at == 0 || line[at - 1] == ' ') {
                best = std::min(best, at);
                break;
            }
    }
    return best;
}

}  // namespace

DialogAnswer DialogHost::parseAnswer(std::string_view line, std::string& dialog) {
    DialogAnswer a;
    const std::size_t space = line.find(' ');
    dialog = std::string(line.substr(0, space));
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    a.ok = rest.substr(0, 2) == "ok";
    for (std::size_t at = nextField(rest, 0); at != std::string_view::npos;) {
        const std::size_t eq = rest.find('=', at);
        const std::size_t next = nextField(rest, eq + 1);
        const std::string_view value =
            rest.substr(eq + 1, next == std::string_view::npos ? next : next - eq - 1);
        a.fields[std::string(rest.substr(at, eq - at))] = std::string(platform::text::trim(value));
        at = next;
    }
    return a;
}

DialogAnswer DialogHost::run(const DialogRequest& request) {
    if (const char* script = std::getenv("KIVO_MIDDLEWARE_DIALOGS"); script && *script)
        return scripted(request);
    return canShow() ? shown(request) : DialogAnswer{};
}

DialogAnswer DialogHost::scripted(const DialogRequest& request) {
    const std::vector<std::string> lines = scriptLines();
    if (used_ >= lines.size()) return {};
    std::string dialog;
    DialogAnswer a = parseAnswer(lines[used_++], dialog);
    if (dialog != request.dialog) return {};
    if ((dialog == "project" || dialog == "device-project") && a.fields.count("name")) {
        ProjectItem added;
        added.type = kItemDevice;
        added.name = a.fields["name"];
        added.config = a.fields["config"];
        added.comment = a.fields["comment"];
        a.changes.push_back({"add", added});
    }
    return a;
}

// The dialog program shows the dialog; this thread serves the clients until
// it ends.
DialogAnswer DialogHost::shown(const DialogRequest& request) {
    static std::atomic<int> next{0};
    const std::string stem = "middleware-dialog-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
    const auto requestFile = platform::places::tempDir() / (stem + ".request");
    const auto answerFile = platform::places::tempDir() / (stem + ".answer");
    std::error_code ec;
    DialogAnswer answer;
    if (platform::files::writeFileAtomic(requestFile, formatRequest(request), ec)) {
        const pid_t pid = platform::process::start(
            {"kivo-middleware-config", {requestFile.string(), answerFile.string()}, {}, {}}, ec);
        const int exited = pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
        if (exited >= 0) {
            platform::queue::MessageQueue::current().waitPumping(exited);
            ::close(exited);
            platform::process::waitForExit(pid, std::chrono::seconds(5));
            if (const auto text = platform::files::readFile(answerFile)) answer = parseAnswerFile(*text);
        }
    }
    std::filesystem::remove(requestFile, ec);
    std::filesystem::remove(answerFile, ec);
    return answer;
}

}  // namespace middleware
