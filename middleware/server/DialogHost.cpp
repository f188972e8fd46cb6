#include "middleware/server/DialogHost.h"

#include "protocol/RlyItem.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "middleware/server/ClientDisplay.h"
#include "platform/com/remote/Connection.h"
#include "platform/files/Files.h"
#include "platform/ipc/Event.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "platform/queue/MessageQueue.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

constexpr std::string_view kFields[] = {"name=", "config=", "comment=", "points=", "owner="};
constexpr std::string_view kFileStem = "middleware-dialog";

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

// Whether a script's answer leaves its dialog open ("plc open").
bool leftOpen(std::string_view line) {
    const std::size_t space = line.find(' ');
    return space != std::string_view::npos && line.substr(space + 1).substr(0, 4) == "open";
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
    DialogRequest owned = request;
    owned.owner = platform::com::remote::callingWindow();
    if (const char* script = std::getenv("KIVO_MIDDLEWARE_DIALOGS"); script && *script)
        return scripted(owned);
    // Never in a test run, whichever program asks.
    if (std::getenv("KIVO_NO_REAL_MODALS")) return {};
    const auto display = ClientDisplay::of(platform::com::remote::callingProcess());
    if (!display || !display->canShow()) return {};
    return shown(owned, *display);
}

DialogAnswer DialogHost::scripted(const DialogRequest& request) {
    const std::vector<std::string> lines = scriptLines();
    if (used_ >= lines.size()) return {};
    const std::string& line = lines[used_++];
    std::string dialog;
    DialogAnswer a = parseAnswer(line, dialog);
    if (dialog != request.dialog) return {};
    if (const auto owner = a.fields.extract("owner");
        owner && owner.mapped() != std::to_string(request.owner))
        return {};
    if (leftOpen(line)) return heldOpen();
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

DialogAnswer DialogHost::heldOpen() {
    platform::ipc::Event cancelled;
    if (cancelled.create(platform::ipc::Event::Reset::Manual, false)) return {};
    const platform::com::remote::CancelWatch watch([&cancelled] { cancelled.set(); });
    platform::queue::MessageQueue::current().waitPumping(cancelled.pollFd());
    return {};
}

// The dialog program shows the dialog on the client's display; this thread
// serves the clients until it ends. The request and the answer pass through
// files of the user's own temporary folder, under names nobody knows
// beforehand.
DialogAnswer DialogHost::shown(const DialogRequest& request, const ClientDisplay& display) {
    const std::filesystem::path folder = platform::places::tempDir();
    if (folder.empty()) return {};
    std::error_code ec;
    const auto requestFile =
        platform::files::createPrivateFile(folder, kFileStem, ".request", formatRequest(request), ec);
    const auto answerFile = platform::files::createPrivateFile(folder, kFileStem, ".answer", {}, ec);
    DialogAnswer answer;
    if (requestFile && answerFile) {
        platform::process::Command command{"kivo-middleware-config",
                                           {requestFile->string(), answerFile->string()},
                                           {},
                                           {{kDialogServerVariable, std::to_string(::getpid())}}};
        display.applyTo(command);
        const pid_t pid = platform::process::start(command, ec);
        const int exited = pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
        if (exited >= 0) {
            // Closed as its Cancel would when its caller cancels the call
            // or goes, and when the server ends.
            bool ended = false;
            {
                const platform::com::remote::CancelWatch watch(
                    [pid] { platform::process::requestClose(pid); });
                ended = platform::queue::MessageQueue::current().waitPumping(exited);
            }
            ::close(exited);
            if (!ended) platform::process::requestClose(pid);
            platform::process::waitForExit(pid, std::chrono::seconds(5));
            if (const auto text = platform::files::readFile(*answerFile)) answer = parseAnswerFile(*text);
        }
    }
    for (const auto& file : {requestFile, answerFile})
        if (file) std::filesystem::remove(*file, ec);
    return answer;
}

}  // namespace middleware
