#include "platform/profile/ProfileCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>

#include "platform/files/Files.h"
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

ProfileCache::CachedFile* ProfileCache::find(const Stamp& stamp) {
    const auto it = std::find_if(files_.begin(), files_.end(),
                                 [&](const CachedFile& f) { return f.stamp.sameFile(stamp); });
    return it == files_.end() ? nullptr : &*it;
}

ProfileCache::CachedFile* ProfileCache::touch(CachedFile* file) {
    const auto it = files_.begin() + (file - files_.data());
    std::rotate(files_.begin(), it, it + 1);
    return &files_.front();
}

ProfileCache::CachedFile* ProfileCache::remember(CachedFile file) {
    // A deleted file's inode number may come back for a new file.
    std::erase_if(files_, [&](const CachedFile& f) { return f.stamp.sameFile(file.stamp); });
    files_.insert(files_.begin(), std::move(file));
    if (files_.size() > kCapacity) files_.pop_back();
    return &files_.front();
}

void ProfileCache::forget(CachedFile* file) {
    files_.erase(files_.begin() + (file - files_.data()));
}

ProfileCache::CachedFile* ProfileCache::current(const fs::path& file, State& state) {
    Stamp stamp;
    state = stampOf(file, stamp);
    if (state != State::Present) return nullptr;
    if (CachedFile* cached = find(stamp); cached && cached->stamp == stamp && !cached->recent) {
        return touch(cached);
    }
    Snapshot snap = snapshot(file);
    state = snap.state;
    if (state != State::Present) return nullptr;
    if (CachedFile* cached = find(snap.stamp)) {
        if (cached->bytes == snap.bytes) {
            cached->stamp = snap.stamp;
            cached->recent = snap.recent;
            return touch(cached);
        }
        forget(cached);
    }
    IniDocument document(text::decodeStored(snap.bytes));
    return remember(CachedFile{snap.stamp, snap.recent, std::move(snap.bytes), std::move(document)});
}

void ProfileCache::read(const fs::path& file, const std::function<void(const IniDocument&)>& use) {
    static const IniDocument kEmpty;
    std::lock_guard lock(mutex_);
    State state;
    const CachedFile* cached = current(file, state);
    use(cached ? cached->document : kEmpty);
}

bool ProfileCache::update(const fs::path& file, const std::function<bool(IniDocument&)>& change) {
    std::lock_guard lock(mutex_);
    State state;
    CachedFile* cached = current(file, state);
    // Writing what we could not read would throw the rest of the file away.
    if (state == State::Unreadable) return false;
    IniDocument fresh;
    IniDocument& document = cached ? cached->document : fresh;
    if (!change(document)) return true;

    std::string bytes = document.serialize();
    IniDocument changed = std::move(document);
    if (cached) forget(cached);  // the rename below gives the file a new identity either way
    std::error_code ec;
    if (!files::writeFileAtomic(file, bytes, ec)) return false;
    Stamp stamp;
    if (stampOf(file, stamp) == State::Present) {
        remember(CachedFile{stamp, true, std::move(bytes), std::move(changed)});
    }
    return true;
}

}  // namespace platform::profile
