#include "plc/ProjectCopier.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/files/Files.h"
#include "rlyapi.h"

namespace {

constexpr std::size_t kNameBuffer = 261;
constexpr std::size_t kKeyBuffer = 8;
constexpr uint16_t kCreate = 5;

// The longest chain of links followed, as the system's own limit.
constexpr int kMaxLinks = 40;

// A writable copy in a buffer of `size` (at least the text and its NUL).
std::vector<char> Writable(const char* text, std::size_t size = 0) {
    const std::string copy = text ? text : "";
    std::vector<char> buffer(std::max(size, copy.size() + 1), '\0');
    copy.copy(buffer.data(), copy.size());
    return buffer;
}

// The file that `path` names through its symbolic links (it may not exist
// yet): a save replaces that file and leaves the links as they are, as an
// editor's does. Nullopt when the links name no file: they lead round in a
// loop, or on further than the system follows them.
std::optional<std::filesystem::path> FileBehindLinks(std::filesystem::path path) {
    std::error_code ec;
    for (int i = 0; i < kMaxLinks && std::filesystem::is_symlink(path, ec); ++i) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    if (std::filesystem::is_symlink(path, ec)) return std::nullopt;
    return path.lexically_normal();
}

}  // namespace

bool CProjectCopier::Copy(uint16_t hSource, std::string& fileName) {
    m_bNoFileNamed = false;
    if (fileName.empty()) return Make(hSource, fileName);
    const auto behind = FileBehindLinks(fileName);
    if (!behind) {
        m_bNoFileNamed = true;
        fileName.clear();
        return false;
    }
    const std::filesystem::path& file = *behind;
    std::string made = platform::files::replacementPath(file).string();
    // A copy that made no file (the middleware may report the project made
    // without making it) saved nothing: the file there stays as it was.
    if (made.empty() || !Make(hSource, made) || !platform::files::fileExists(made)) {
        fileName.clear();
        return false;
    }
    // The middleware names the copy by its full path: the file it replaces
    // lies beside it, and whoever could read or write that file still can
    // (a new project stays the user's alone).
    const std::filesystem::path target = std::filesystem::path(made).parent_path() / file.filename();
    platform::files::keepPermissions(target, made);
    std::error_code ec;
    std::filesystem::rename(made, target, ec);
    if (ec) {
        std::filesystem::remove(made, ec);
        fileName.clear();
        return false;
    }
    fileName = target.string();
    return true;
}

bool CProjectCopier::Make(uint16_t hSource, std::string& made) {
    std::vector<char> name(kNameBuffer, '\0');
    made.copy(name.data(), kNameBuffer - 1);
    const RLYRESULT opened = RLYOpenProject(m_hWnd, nullptr, name.data(), kCreate, &m_hProject);
    if (RLY_CODE(opened) != 0) {
        // The middleware says so when it has made the project all the same.
        if (RLY_CODE(opened) == RLY_E_NO_PROJECT && RLY_COMPONENT(opened) == RLY_C_DBMS) return true;
        return Fail(made);
    }
    if (name[0]) made = name.data();
    m_bAddFailed = false;
    RLYEnumPLCs(hSource, &CProjectCopier::EnumPLCsHelper, reinterpret_cast<intptr_t>(this));
    // A definition that is missing from the copy would be lost with the
    // next save: the copy fails instead of reporting success.
    if (m_bAddFailed) return Fail(made);
    RLYCloseProject(m_hProject);
    m_hProject = 0;
    return true;
}

bool CProjectCopier::Fail(std::string& fileName) {
    RLYCloseProject(m_hProject);
    m_hProject = 0;
    std::error_code ec;
    if (!fileName.empty()) std::filesystem::remove(fileName, ec);
    fileName.clear();
    return false;
}

int32_t CProjectCopier::EnumPLCsHelper(const char*, const char* name, const char* config, const char* comment,
                                       intptr_t lParam) {
    auto* self = reinterpret_cast<CProjectCopier*>(lParam);
    std::vector<char> plcName = Writable(name);
    std::vector<char> plcConfig = Writable(config, RLY_CONFIG_BUFFER);
    // The middleware takes no empty comment.
    std::vector<char> plcComment = Writable(comment && *comment ? comment : " ");
    char key[kKeyBuffer] = {};
    const RLYRESULT added =
        RLYAddPLC(self->m_hProject, plcName.data(), plcConfig.data(), plcComment.data(), key);
    if (RLY_CODE(added) == 0) return 1;
    self->m_bAddFailed = true;
    return 0;
}
