/*
 * Holds a project's items in memory and keeps its file in step with them. Each change checks its
 * input, copies the content, alters it and writes the whole file; when the write fails the copy is
 * put back, so memory does not run ahead of the disk. Only after a successful write are the
 * listeners told. write() also renews the lock that shows the file as in use. Item statuses are
 * kept beside the content and are not written.
 */
#include "middleware/server/ProjectData.h"

#include "protocol/RlyItem.h"

#include <algorithm>

#include "middleware/server/Results.h"
#include "platform/files/Files.h"
#include "platform/text/Text.h"

namespace middleware {
namespace fs = std::filesystem;
namespace {

using platform::files::FileLock;

// Held while the project is open: other programs see the file in use.
std::optional<FileLock> holdFile(const fs::path& path) {
    return FileLock::tryAcquire(path, FileLock::Mode::Shared);
}

}  // namespace

bool isItemName(std::string_view name) {
    if (name.empty() || name.size() > 1023 || name[0] == '!') return false;
    // The cast matters where char is signed: the bytes of non-ASCII UTF-8 text would be negative
    // there and count as control characters.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::shared_ptr<ProjectData> ProjectData::inMemory() {
    // path_ stays empty, which makes write() succeed without a file, so the changing methods work
    // here unaltered.
    return std::shared_ptr<ProjectData>(new ProjectData);
}

RLYRESULT ProjectData::openFile(const fs::path& path, bool create, std::shared_ptr<ProjectData>& out) {
    std::shared_ptr<ProjectData> data(new ProjectData);
    data->path_ = fs::absolute(path).lexically_normal();
    // An existing file is read even when `create` is set, not emptied. A missing one is written at
    // once, so that a place that cannot be written shows now and not at the first change.
    if (platform::files::fileExists(data->path_)) {
        auto content = readProjectFile(data->path_);
        if (!content) return kDbBadFile;
        data->content_ = std::move(*content);
    } else if (!create) {
        return kDbBadName;
    } else if (!data->write()) {
        return kDbBadFile;
    }
    data->lock_ = holdFile(data->path_);
    out = std::move(data);
    return kDbDone;
}

ProjectData::~ProjectData() = default;

const ProjectItem* ProjectData::findByKey(std::string_view key) const {
    const auto it = std::find_if(content_.items.begin(), content_.items.end(),
                                 [&](const ProjectItem& i) { return i.key == key; });
    return it == content_.items.end() ? nullptr : &*it;
}

ProjectItem* ProjectData::find(std::string_view key) {
    // Casting const away is allowed because this method is not const, and so the items are not
    // either.
    return const_cast<ProjectItem*>(findByKey(key));
}

const ProjectItem* ProjectData::findByName(uint32_t type, std::string_view name) const {
    const auto it = std::find_if(content_.items.begin(), content_.items.end(), [&](const ProjectItem& i) {
        // Type 0 stands for any type. With several matches the first in the project's order is
        // taken.
        return (type == 0 || i.type == type) && platform::text::equalsNoCase(i.name, name);
    });
    return it == content_.items.end() ? nullptr : &*it;
}

std::vector<ProjectItem> ProjectData::items(uint32_t type) const {
    std::vector<ProjectItem> out;
    for (const ProjectItem& i : content_.items)
        if (type == 0 || i.type == type) out.push_back(i);
    return out;
}

uint32_t ProjectData::status(std::string_view key) const {
    const auto it =
        std::find_if(status_.begin(), status_.end(), [&](const auto& s) { return s.first == key; });
    return it == status_.end() ? 0 : it->second;
}

void ProjectData::setStatus(std::string_view key, uint32_t status) {
    // Dropping the old entry first leaves at most one per key. A status of 0 is not stored, since
    // status() answers 0 for a key it does not find.
    std::erase_if(status_, [&](const auto& s) { return s.first == key; });
    if (status) status_.emplace_back(std::string(key), status);
}

RLYRESULT ProjectData::checkName(uint32_t type, std::string_view name) const {
    if (!isItemName(name)) return kDbNoName;
    return findByName(type, name) ? kDbDuplicate : kDbDone;
}

RLYRESULT ProjectData::add(ProjectItem& item) {
    if (const RLYRESULT r = checkName(item.type, item.name); r != kDbDone) return r;
    if (!content_.keysLeft()) return kDbLimit;
    // The copy includes nextKey, so an add that fails gives its key number back.
    const ProjectContent before = content_;
    item.key = itemKey(content_.nextKey++);
    content_.items.push_back(item);
    if (!write()) {
        content_ = before;
        return kDbBadFile;
    }
    tell(Event::Added, item, 0);
    return kDbDone;
}

RLYRESULT ProjectData::remove(std::string_view key) {
    const auto it = std::find_if(content_.items.begin(), content_.items.end(),
                                 [&](const ProjectItem& i) { return i.key == key; });
    if (it == content_.items.end()) return kDbBadKey;
    const ProjectContent before = content_;
    // Copied before the erase, because the listeners are told about the item when it is no longer
    // in the list.
    const ProjectItem gone = *it;
    content_.items.erase(it);
    if (!write()) {
        content_ = before;
        return kDbBadFile;
    }
    setStatus(key, 0);
    tell(Event::Deleted, gone, 0);
    return kDbDone;
}

RLYRESULT ProjectData::change(const ProjectItem& item, uint32_t changed) {
    ProjectItem* target = find(item.key);
    if (!target) return kDbBadKey;
    // A name that differs only in case skips the duplicate check, which would find the item
    // itself: "Pump" may become "PUMP". Its form is still checked below.
    if ((changed & kItemNameChanged) && !platform::text::equalsNoCase(item.name, target->name)) {
        if (const RLYRESULT r = checkName(target->type, item.name); r != kDbDone) return r;
    } else if ((changed & kItemNameChanged) && !isItemName(item.name)) {
        return kDbNoName;
    }
    const ProjectContent before = content_;
    if (changed & kItemNameChanged) target->name = item.name;
    if (changed & kItemConfigChanged) target->config = item.config;
    if (changed & kItemCommentChanged) target->comment = item.comment;
    // Listeners get a copy: one that adds or removes items could move the list and leave `target`
    // pointing at nothing.
    const ProjectItem now = *target;
    if (!write()) {
        content_ = before;
        return kDbBadFile;
    }
    tell(Event::Changed, now, changed);
    return kDbDone;
}

RLYRESULT ProjectData::saveAs(const fs::path& path) {
    const fs::path old = path_;
    // write() saves to path_, so the new path is set first and taken back on failure. A failed
    // write returns before it touches the lock, which then still holds the old file.
    path_ = fs::absolute(path).lexically_normal();
    if (!write()) {
        path_ = old;
        return kDbBadFile;
    }
    return kDbDone;
}

bool ProjectData::write() {
    if (path_.empty()) return true;
    std::error_code ec;
    // A new project is the user's alone, whatever the folder it lies in.
    if (!platform::files::writeFileAtomic(path_, formatProjectFile(content_), ec, 0600)) return false;
    // The new file replaced the one the lock was on.
    lock_.reset();
    lock_ = holdFile(path_);
    return true;
}

int ProjectData::listen(Listener listener) {
    // Ids only count up, so one that has stopped listening does not share its id with a later
    // listener.
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void ProjectData::stopListening(int id) {
    std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

void ProjectData::tell(Event event, const ProjectItem& item, uint32_t changed) {
    const auto listeners = listeners_;  // a listener may stop listening meanwhile
    // The copy decides who hears this event: a listener removed meanwhile still gets it, and one
    // added meanwhile hears only later ones.
    for (const auto& [id, listener] : listeners) listener(event, item, changed);
}

}  // namespace middleware
