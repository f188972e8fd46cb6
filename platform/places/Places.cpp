#include "platform/places/Places.h"
#include "platform/process/Forked.h"
#include "platform/text/Text.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>

namespace platform::places {
namespace fs = std::filesystem;
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

fs::path userHome() {
    const std::string h = env("HOME");
    return h.empty() ? fs::temp_directory_path() : fs::path(h);
}

fs::path xdg(const char* var, const char* fallback) {
    const std::string v = env(var);
    return v.empty() ? userHome() / fallback : fs::path(v);
}

fs::path ensured(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}

// A folder of the user's settings: made for the user alone.
fs::path ensuredPrivate(const fs::path& p) {
    std::error_code ec;
    if (fs::create_directories(p, ec)) fs::permissions(p, fs::perms::owner_all, ec);
    return p;
}

bool refuse(const fs::path& folder, const char* why, std::string_view refusal) {
    std::fprintf(stderr, "kivo: the folder %s %s; %.*s\n", folder.c_str(), why,
                 static_cast<int>(refusal.size()), refusal.data());
    return false;
}

// A folder as lstat() finds it: which it is, whose, and open to whom.
struct FolderState {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    mode_t mode = 0;

    static FolderState of(const fs::path& folder) {
        struct stat st {};
        if (::lstat(folder.c_str(), &st) != 0) return {};
        return {true, st.st_dev, st.st_ino, st.st_uid, st.st_mode};
    }
    bool operator==(const FolderState&) const = default;
};

// checkOwnFolder() for a folder that is asked for again and again (every
// event, lock and registered message asks for the runtime folder): it is
// checked, and a refusal said, once, by the first thread that asks, and
// the verdict stands while the folder is as it was then. One changed since
// (made again in its place, perhaps by someone else, or opened wider) is
// checked anew.
bool checkedOnce(const fs::path& folder, unsigned closedBits, std::string_view refusal) {
    struct Verdict {
        FolderState state;  // after the check
        bool own = false;
    };
    struct Verdicts {
        process::ForkSafeMutex mutex;
        std::map<fs::path, Verdict> byFolder;  // guarded by mutex
    };
    static Verdicts& verdicts = *new Verdicts;  // asked for until the very end of the process
    const std::lock_guard lock(verdicts.mutex);
    auto it = verdicts.byFolder.find(folder);
    if (it == verdicts.byFolder.end() || it->second.state != FolderState::of(folder)) {
        ensured(folder.parent_path());
        const bool own = checkOwnFolder(folder, closedBits, refusal);
        it = verdicts.byFolder.insert_or_assign(folder, Verdict{FolderState::of(folder), own}).first;
    }
    return it->second.own;
}

fs::path underRoot(const char* sub) {
    const std::string root = env("KIVO_ROOT");
    return root.empty() ? fs::path() : fs::path(root) / sub;
}

std::string installStamp(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const auto time = fs::last_write_time(file, ec).time_since_epoch().count();
    return std::to_string(size) + ' ' + std::to_string(time);
}

std::string readStamp(const fs::path& stampFile) {
    std::ifstream in(stampFile);
    std::string stamp;
    std::getline(in, stamp);
    return stamp;
}

void writeStamp(const fs::path& stampFile, const std::string& stamp) {
    std::error_code ec;
    fs::create_directories(stampFile.parent_path(), ec);
    std::ofstream(stampFile) << stamp << '\n';
}

}  // namespace

fs::path installDir() {
    // The folder of this library, which is installed beside every program.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&installDir), &info) && info.dli_fname)
        return fs::absolute(info.dli_fname).parent_path();
    return fs::read_symlink("/proc/self/exe").parent_path();
}

fs::path homeDir() {
    if (const std::string h = env("KIVO_HOME"); !h.empty()) return ensured(h);
    if (auto r = underRoot("home"); !r.empty()) return ensured(r);
    return ensured(xdg("XDG_DATA_HOME", ".local/share") / "KivoStudio");
}

fs::path registryDir() {
    if (const std::string h = env("KIVO_REGISTRY"); !h.empty()) return ensuredPrivate(h);
    if (auto r = underRoot("registry"); !r.empty()) return ensuredPrivate(r);
    return ensuredPrivate(xdg("XDG_CONFIG_HOME", ".config") / "KivoStudio" / "registry");
}

fs::path tempDir() {
    fs::path folder = underRoot("tmp");
    if (folder.empty())
        folder = fs::temp_directory_path() / ("kivo-" + std::to_string(getuid()));
    else
        ensured(folder.parent_path());
    return checkOwnFolder(folder, 077, "no temporary file is made in it") ? folder : fs::path();
}

fs::path runtimeDir() {
    fs::path folder = underRoot("run");
    if (folder.empty()) {
        const std::string x = env("XDG_RUNTIME_DIR");
        folder = x.empty() ? fs::temp_directory_path() / ("kivo-" + std::to_string(getuid()) + "-run")
                           : fs::path(x) / "kivo";
    }
    // Others may enter it, never change it.
    return checkedOnce(folder, S_IWGRP | S_IWOTH, "no event, lock or socket is made or opened in it")
               ? folder
               : fs::path();
}

bool checkOwnFolder(const fs::path& folder, unsigned closedBits, std::string_view refusal) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return refuse(folder, std::strerror(errno), refusal);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return refuse(folder, std::strerror(errno), refusal);
    if (!S_ISDIR(st.st_mode)) return refuse(folder, "is not a folder", refusal);
    if (st.st_uid != ::geteuid()) return refuse(folder, "belongs to another user", refusal);
    if ((st.st_mode & closedBits) != 0 && ::chmod(folder.c_str(), st.st_mode & 07777 & ~closedBits) != 0)
        return refuse(folder, "is open to other users and cannot be closed", refusal);
    return true;
}

std::string objectPrefix() {
    std::string prefix = "/kivo." + std::to_string(getuid());
    if (const std::string root = env("KIVO_ROOT"); !root.empty()) {
        char hex[17];
        snprintf(
            hex, sizeof hex, "%016llx",
            static_cast<unsigned long long>(text::hash64(fs::absolute(root).lexically_normal().string())));
        prefix += '.';
        prefix += hex;
    }
    return prefix;
}

bool seedHome(std::span<const fs::path> shipped, SeedPolicy policy) {
    const fs::path from = installDir();
    const fs::path to = homeDir();
    bool ok = true;
    for (const fs::path& item : shipped) {
        std::error_code ec;
        const fs::path src = from / item, dst = to / item;
        if (!fs::exists(src, ec)) {
            ok = false;
            continue;
        }
        // The installed file's size and time when it was last copied; a new
        // installation changes them.
        const fs::path stampFile = to / ".seeded" / item;
        const std::string stamp = installStamp(src);
        if (fs::exists(dst, ec) && (policy == SeedPolicy::KeepCopy || readStamp(stampFile) == stamp))
            continue;
        fs::create_directories(dst.parent_path(), ec);
        fs::copy(src, dst, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec) {
            ok = false;
            continue;
        }
        if (policy == SeedPolicy::FollowInstall) writeStamp(stampFile, stamp);
        // Shipped files are installed read-only; the user's copies are not.
        for (auto it = fs::recursive_directory_iterator(dst, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
        fs::permissions(dst, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    return ok;
}

}  // namespace platform::places
