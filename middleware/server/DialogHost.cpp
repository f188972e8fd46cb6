#include "middleware/server/DialogHost.h"

#include <cstdlib>
#include <vector>

#include "platform/files/Files.h"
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

DialogAnswer DialogHost::run(std::string_view dialog) {
    const std::vector<std::string> lines = scriptLines();
    if (used_ >= lines.size()) return {};  // no display here, or nothing scripted: cancelled
    std::string scripted;
    DialogAnswer a = parseAnswer(lines[used_++], scripted);
    return scripted == dialog ? a : DialogAnswer{};
}

}  // namespace middleware
