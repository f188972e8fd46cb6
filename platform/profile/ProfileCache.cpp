#include "platform/profile/ProfileCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/files/FileLock.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/text/Text.h"

namespace platform::profile {
namespace {

namespace fs = std::filesystem;

constexpr long long kNanosecondsPerSecond = 1'000'000'000;

// Some file systems keep modification times in steps of up to two seconds
// (FAT), and every Linux one takes them from a clock that moves in ticks: two
// changes within one step look alike. A stamp older than this by the time we
// read the file cannot be repeated by a later change.
constexpr long long kTrustedAge = 2 * kNanosecondsPerSecond;

using Clock = std::chrono::steady_clock;

// When this thread last looked at the watch's queue, or asked for a read
// that took no look: the system calls it made since then lie after it.
thread_local Clock::time_point t_lastRead;
// The reads this thread took since its last look without one.
thread_local int t_readsUnlooked = 0;

long long nowNanoseconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * kNanosecondsPerSecond + ts.tv_nsec;
}

}  // namespace

ProfileCache& ProfileCache::instance() {
    static ProfileCache cache;
    return cache;
}

ProfileCache::State ProfileCache::stampOf(const fs::path& file, Stamp& stamp) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? State::Missing : State::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) return State::Unreadable;
    stamp = Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    return State::Present;
}

ProfileCache::Snapshot ProfileCache::snapshot(const fs::path& file) {
    Snapshot last;
    // The file is stamped before and after reading: when the two differ it
    // changed while we read it, and the bytes may be a mixture.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const long long readStart = nowNanoseconds();
        Stamp before, after;
        last.state = stampOf(file, before);
        if (last.state != State::Present) return last;
        std::optional<std::string> bytes = files::readFile(file);
        const State afterState = stampOf(file, after);
        if (!bytes) {
            last.state = afterState == State::Missing ? State::Missing : State::Unreadable;
            return last;
        }
        last.stamp = before;
        last.bytes = std::move(*bytes);
        const long long modified = before.seconds * kNanosecondsPerSecond + before.nanoseconds;
        last.recent = modified + kTrustedAge > readStart;
        if (afterState == State::Present && after == before) return last;
    }
    // Still changing: use what we read, but check it again next time.
    last.recent = true;
    return last;
}

// A change made through another name of the file, or to what a link points
// at, happens in a folder the watch does not see.
bool ProfileCache::watchable(const fs::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 ? S_ISREG(st.st_mode) && st.st_nlink == 1 : errno == ENOENT;
}

fs::path ProfileCache::folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

void ProfileCache::poll() {
    changes_.clear();
    const bool looks = watch_.isOpen();
    const Clock::time_point start = Clock::now();
    const FolderWatch::Lost lost = watch_.poll(changes_);
    t_lastRead = Clock::now();
    t_readsUnlooked = 0;
    if (looks) {
        const Clock::duration look = t_lastRead - start;
        if (looks_ == 0 || look < shortestLook_) shortestLook_ = look;
        ++looks_;
    }
    if (lost != FolderWatch::Lost::Nothing) {
        for (CachedFile& file : files_) {
            file.changed = true;
            if (lost == FolderWatch::Lost::Watches) file.folder = -1;
        }
    }
    bool ownRenameSeen = false;
    for (const FolderWatch::Change& change : changes_) {
        for (CachedFile& file : files_) {
            if (file.folder < 0 || file.folder != change.folder) continue;
            if (change.folderGone) {
                watch_.unwatch(file.folder);
                file.folder = -1;
                file.changed = true;
            } else if (change.name == file.name) {
                const bool ours = &file == ownRename_ && change.movedIn && !ownRenameSeen;
                ownRenameSeen = ownRenameSeen || ours;
                file.changed = file.changed || !ours;
            }
        }
    }
}

bool ProfileCache::mayKnowOfChanges(std::chrono::steady_clock::time_point asked) const {
    return looks_ < kFirstLooks || t_readsUnlooked >= kMostReadsUnlooked ||
           asked - t_lastRead >= shortestLook_ / 2;
}

int ProfileCache::watchFolderOf(const fs::path& file) {
    return watchable(file) ? watch_.watch(folderOf(file)) : -1;
}

ProfileCache::CachedFile* ProfileCache::findGiven(const std::string& given) {
    const auto it =
        std::find_if(files_.begin(), files_.end(), [&](const CachedFile& f) { return f.given == given; });
    return it == files_.end() ? nullptr : &*it;
}

ProfileCache::CachedFile* ProfileCache::findPath(const fs::path& path) {
    const auto it =
        std::find_if(files_.begin(), files_.end(), [&](const CachedFile& f) { return f.path == path; });
    return it == files_.end() ? nullptr : &*it;
}

ProfileCache::CachedFile* ProfileCache::touch(CachedFile* file) {
    const auto it = files_.begin() + (file - files_.data());
    std::rotate(files_.begin(), it, it + 1);
    return &files_.front();
}

ProfileCache::CachedFile* ProfileCache::remember(CachedFile file) {
    files_.insert(files_.begin(), std::move(file));
    if (files_.size() > kCapacity) forget(&files_.back());
    return &files_.front();
}

void ProfileCache::forget(CachedFile* file) {
    if (file->folder >= 0) watch_.unwatch(file->folder);
    files_.erase(files_.begin() + (file - files_.data()));
}

ProfileCache::CachedFile* ProfileCache::current(const fs::path& file, State& state) {
    state = State::Present;
    const std::string& given = file.native();
    if (CachedFile* cached = findGiven(given); cached && cached->folder >= 0 && !cached->changed) {
        return touch(cached);
    }
    const fs::path path = files::toPath(given);
    CachedFile* cached = findPath(path);
    if (cached) cached->given = given;
    if (cached && cached->folder >= 0 && !cached->changed) return touch(cached);
    if (cached && cached->folder < 0 && !cached->changed) {
        Stamp stamp;
        state = stampOf(path, stamp);
        if (state != State::Present) {
            forget(cached);
            return nullptr;
        }
        if (stamp == cached->stamp && !cached->recent) return touch(cached);
    }
    return reload(path, given, cached, state);
}

ProfileCache::CachedFile* ProfileCache::reload(const fs::path& path, const std::string& given,
                                               CachedFile* cached, State& state) {
    // Watched before it is read: a change while we read shows as a change.
    // A file that got a second name since is known by its stamp from now on.
    int folder = cached ? std::exchange(cached->folder, -1) : -1;
    if (folder >= 0 && !watchable(path)) watch_.unwatch(std::exchange(folder, -1));
    if (folder < 0) folder = watchFolderOf(path);
    Snapshot snap = snapshot(path);
    state = snap.state;
    if (state != State::Present) {
        if (cached) forget(cached);
        if (folder >= 0) watch_.unwatch(folder);
        return nullptr;
    }
    if (!cached || cached->bytes != snap.bytes) {
        // Parsed before the old copy is freed: freed first, it would hand
        // the top of the heap back to the system, and the parse would fault
        // the same pages in again.
        IniDocument document(text::decodeStored(snap.bytes));
        if (cached) forget(cached);
        return remember(CachedFile{given, path, path.filename().string(), folder, false, snap.stamp,
                                   snap.recent, std::move(snap.bytes), std::move(document)});
    }
    cached->folder = folder;
    cached->changed = false;
    cached->stamp = snap.stamp;
    cached->recent = snap.recent;
    return touch(cached);
}

ProfileCache::Reading ProfileCache::read(const fs::path& file) {
    static const IniDocument kEmpty;
    // The time since the last read counts from before the lock: waiting
    // for it is a system call too.
    const Clock::time_point asked = Clock::now();
    std::unique_lock lock(mutex_);
    const Clock::time_point looked = t_lastRead;
    if (mayKnowOfChanges(asked)) poll();
    State state;
    const CachedFile* cached = current(file, state);
    if (t_lastRead == looked) {
        t_lastRead = asked;
        ++t_readsUnlooked;
    }
    return Reading(std::move(lock), cached ? cached->document : kEmpty);
}

bool ProfileCache::update(const fs::path& file, const std::function<bool(IniDocument&)>& change) {
    std::lock_guard lock(mutex_);
    const fs::path path = files::toPath(file.native());
    const auto writers =
        files::FileLock::acquire(folderOf(path), files::FileLock::Mode::Exclusive,
                                 std::chrono::duration_cast<std::chrono::milliseconds>(kWriteLockLimit));
    if (!writers) return false;
    poll();
    State state;
    CachedFile* cached = current(file, state);
    // Writing what we could not read would throw the rest of the file away.
    if (state == State::Unreadable) return false;
    IniDocument fresh;
    IniDocument& document = cached ? cached->document : fresh;
    if (!change(document)) return true;

    std::string bytes = document.serialize();
    IniDocument changed = std::move(document);
    int folder = cached ? std::exchange(cached->folder, -1) : -1;
    if (cached) forget(cached);  // its copy is changed now, written or not
    if (folder < 0) folder = watchFolderOf(path);
    std::error_code ec;
    Stamp stamp;
    if (!files::writeFileAtomic(path, bytes, ec) || stampOf(path, stamp) != State::Present) {
        if (folder >= 0) watch_.unwatch(folder);
        return !ec;
    }
    // A stamp that this process has just made cannot be trusted: another
    // writer could repeat it within the clock's step.
    ownRename_ = remember(CachedFile{file.native(), path, path.filename().string(), folder, false, stamp,
                                     true, std::move(bytes), std::move(changed)});
    poll();
    ownRename_ = nullptr;
    return true;
}

}  // namespace platform::profile
