#pragma once

// Whole-file reads and crash-safe writes.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/Links.h"

namespace platform::files {

// True when `path` names an existing regular file.
bool fileExists(const std::filesystem::path& path);

// True when another open file holds a lock on `path` (see FileLock), as a
// file opened without sharing is "in use" on Windows. False for a missing file.
bool isFileInUse(const std::filesystem::path& path);

// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path, Links links = Links::Follow);

// Replaces the file's content atomically: a reader sees the old or the new
// bytes, never a mixture, and a crash leaves one of them. The file keeps its
// permissions; a new file gets `newFileMode` less the umask. The new bytes
// go to a hidden file beside it named after the writer's process; a write
// removes such files of `path` whose writer has died half way.
// `durable` false leaves out the flush to the disk before the rename: for a
// scratch copy of what a program holds in memory, rewritten often, where a
// power cut may cost the last write but a crash still leaves old or new. On
// a thread that must not wait for the disk (DeferredSyncs) the flush comes
// after the rename, on the process's sync thread.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::error_code& ec,
                     mode_t newFileMode = 0644, bool durable = true);

// Gives `replacement`, a file made whole beside `replaced` to take its
// place by a rename, the permissions of `replaced` (both through links), as
// writeFileAtomic keeps them: its mode and, where the user may set it, its
// group (a group that cannot be kept gets no more than others have). False
// when `replaced` is missing or `replacement` cannot be changed.
bool keepPermissions(const std::filesystem::path& replaced, const std::filesystem::path& replacement);

// A new file in `folder` holding `bytes`, the user's alone (0600) and made
// exclusively: never an existing file, never through a link. Its name is
// `stem`, ".", this process's id and start time, six random characters and
// `suffix`, so that nobody can know it beforehand; files of that pattern
// whose process has ended (it was killed before it removed them) are
// removed first. Nullopt, with `ec` telling why, when it cannot be made.
std::optional<std::filesystem::path> createPrivateFile(const std::filesystem::path& folder,
                                                       std::string_view stem, std::string_view suffix,
                                                       std::string_view bytes, std::error_code& ec);

// A name beside `path` for a file that another writer (a server that saves
// it) makes in full before it replaces `path` by a rename: a short hidden
// name (".~." and this process's id and start time, six random characters
// and the extension of `path`; its stem stays under 30 characters), which
// no file has yet. Such files in the folder whose process has ended are
// removed first. Empty when the folder cannot be written.
std::filesystem::path replacementPath(const std::filesystem::path& path);

}  // namespace platform::files
