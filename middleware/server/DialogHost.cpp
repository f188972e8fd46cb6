/*
 * Runs a configuration dialog for a client's call and turns the user's answer into that call's
 * result. ask() gets a dialog from open(), which takes it from the script or shows a real one; a
 * null dialog means the answer is already there. If the call can be answered later, the dialog
 * waits in waiting_ under an id until ended() or closeAll() removes it and gives the result.
 * Otherwise ask() blocks until the dialog ends. Removing the entry before answering is what keeps
 * a call from being answered twice.
 */
#include "middleware/server/DialogHost.h"

#include "protocol/RlyItem.h"

#include <chrono>
#include <cstdlib>
#include <vector>

#include "middleware/server/ClientDisplay.h"
#include "middleware/server/ServerLog.h"
#include "platform/files/Files.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

// Each name includes its "=", so the same word within a value does not start a field.
constexpr std::string_view kFields[] = {"name=", "config=", "comment=", "points=", "owner=", "after="};

// Blank lines are left out, so the host's count of used answers refers to the remaining lines. An
// unreadable file gives no lines, and each dialog is then cancelled.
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
        // A match counts at the start of the text or after a space, so "rename=" is not taken for
        // "name=". The search goes on past such false matches, and the earliest true one among all
        // fields wins.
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

DialogHost::~DialogHost() {
    closeAll();
}

void DialogHost::closeAll() {
    std::map<uint64_t, Waiting> closing;
    // The entries move to a local map first, so an ended() call arriving meanwhile finds nothing
    // to answer and cannot disturb the loops.
    closing.swap(waiting_);
    // Every dialog is asked to close before any is waited for.
    for (auto& [id, waiting] : closing) waiting.dialog->close();
    for (auto& [id, waiting] : closing) waiting.later->give(waiting.then(waiting.dialog->answer()));
}

platform::com::HRESULT DialogHost::ask(const DialogRequest& request, const Then& then) {
    DialogRequest owned = request;
    // Replaces any owner in the request with the window of the current call, which has to be read
    // before the call returns.
    owned.owner = platform::com::remote::callingWindow();
    DialogAnswer answer;
    const std::shared_ptr<OpenDialog> dialog = open(owned, answer);
    // The answer is either the script's or still the default one, whose `ok` is false, so a dialog
    // that could not be shown is treated as cancelled.
    if (!dialog) return then(answer);
    using platform::com::remote::LaterAnswer;
    auto later = LaterAnswer::take();
    if (!later) {
        if (LaterAnswer::answeredOnReturn())
            logLine("the " + request.dialog +
                    " dialog's call waits inside the server's loop, holding up every other client until "
                    "the dialog ends: its interface is not entered with registerLaterInterface");
        return then(dialog->wait());
    }
    const uint64_t id = nextId_++;
    dialog->onEnded([this, id] { ended(id); });
    // Closed as its Cancel would when its caller cancels the call or goes.
    auto cancel =
        std::make_unique<platform::com::remote::CancelWatch>([weak = std::weak_ptr<OpenDialog>(dialog)] {
            // The weak pointer makes a cancel that comes after the dialog is gone do nothing. No
            // answer is given here; that is left to ended() and closeAll().
            if (const auto open = weak.lock()) open->close();
        });
    // `then` is copied and runs after ask() has returned, so whatever it captures must live until
    // the dialog ends.
    waiting_.emplace(id, Waiting{dialog, then, std::move(later), std::move(cancel)});
    return platform::com::S_OK;  // not sent: the answer follows when the dialog ends
}

void DialogHost::ended(uint64_t id) {
    // Taking the entry out first lets `then` open another dialog, which changes waiting_, while
    // this one stays alive in the node. An id that is already gone is ignored.
    auto node = waiting_.extract(id);
    if (node.empty()) return;
    Waiting& waiting = node.mapped();
    waiting.later->give(waiting.then(waiting.dialog->answer()));
}

std::shared_ptr<OpenDialog> DialogHost::open(const DialogRequest& request, DialogAnswer& answer) {
    // The script is checked before the test-run switch below, so scripted answers work in test
    // runs too.
    if (const char* script = std::getenv("KIVO_MIDDLEWARE_DIALOGS"); script && *script)
        return scripted(request, answer);
    // Never in a test run, whichever program asks.
    if (std::getenv("KIVO_NO_REAL_MODALS")) return nullptr;
    const auto display = ClientDisplay::of(platform::com::remote::callingProcess());
    if (!display || !display->canShow()) return nullptr;
    return OpenDialog::show(request, *display);
}

std::shared_ptr<OpenDialog> DialogHost::scripted(const DialogRequest& request, DialogAnswer& answer) {
    const std::vector<std::string> lines = scriptLines();
    if (used_ >= lines.size()) return nullptr;
    const std::string& line = lines[used_++];
    std::string dialog;
    DialogAnswer a = parseAnswer(line, dialog);
    if (dialog != request.dialog) return nullptr;
    // The field is taken out so that it does not reach the caller as user input. It is compared as
    // decimal text, and a line without it matches any window.
    if (const auto owner = a.fields.extract("owner");
        owner && owner.mapped() != std::to_string(request.owner))
        return nullptr;
    if (leftOpen(line)) return OpenDialog::held(std::nullopt, {});
    // Project dialogs report their results as changes, so the scripted fields are turned into one
    // added device.
    if ((dialog == "project" || dialog == "device-project") && a.fields.count("name")) {
        ProjectItem added;
        added.type = kItemDevice;
        added.name = a.fields["name"];
        added.config = a.fields["config"];
        added.comment = a.fields["comment"];
        a.changes.push_back({"add", added});
    }
    // "after=300" holds the dialog open for 300 milliseconds before this answer counts; text that
    // is no number gives 0. Without the field, the answer is handed back at once with a null
    // dialog.
    if (const auto after = a.fields.extract("after"))
        return OpenDialog::held(std::move(a), std::chrono::milliseconds(std::atoi(after.mapped().c_str())));
    answer = std::move(a);
    return nullptr;
}

}  // namespace middleware
