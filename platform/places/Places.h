#pragma once

// Where the suite keeps things. Shipped files stay read-only beside the
// binaries; everything the programs write lives in the writable program folder.
//
//   KIVO_HOME      writable program folder
//                  (default ${XDG_DATA_HOME:-~/.local/share}/KivoStudio)
//   KIVO_REGISTRY  registry hives (default ${XDG_CONFIG_HOME:-~/.config}/KivoStudio/registry)
//   KIVO_ROOT      puts all of the above, the temporary and runtime folders and
//                  the named-object namespace under one folder (tests use it)
//
// An explicit KIVO_HOME or KIVO_REGISTRY wins over KIVO_ROOT. Folders are
// created on first use.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform::places {

// Folder of the installed binaries and shipped (read-only) data files.
std::filesystem::path installDir();

// The writable program folder.
std::filesystem::path homeDir();

std::filesystem::path registryDir();

// Scratch files: a folder of the user's alone (0700, made so when missing,
// and closed again when it was opened wider). Empty, after a line on the
// standard error that says why, when it cannot be had so: it is a link or
// no folder, or another user's, so that someone else could read or plant
// files in it.
std::filesystem::path tempDir();

// FIFOs, lock files, sockets and tables of the user's running programs: a
// folder of the user's own that only the user may change (made so when
// missing, and closed again when it was opened wider). Empty, after a line
// on the standard error that says why, when it cannot be had so (as
// tempDir()): files in another user's folder could be planted or read.
// Whatever is made in it is opened without following a link. It is checked
// once per process (the first call, from any thread), and again only when
// it has changed since. Thread-safe.
std::filesystem::path runtimeDir();

// Whether `folder` is a folder (not a link) of the user's own whose mode
// has none of the bits `closedBits`: a missing one is made (0700), one of
// ours that has some of them is closed. When it is refused, a line on the
// standard error names the folder, says why, and what is therefore not
// done (`refusal`, e.g. "no server is reached through it"): the callers'
// result codes cannot.
bool checkOwnFolder(const std::filesystem::path& folder, unsigned closedBits, std::string_view refusal);

// Prefix of POSIX named objects (shared memory, semaphores): carries the user
// id and, under KIVO_ROOT, a hash of that folder. Starts with '/'.
std::string objectPrefix();

// What seedHome does with a copy that is already there.
enum class SeedPolicy {
    KeepCopy,       // the user's copy is theirs (settings, motor files)
    FollowInstall,  // replaced when the installed file changed since it was copied
                    // (program data such as dictionaries; single files only)
};

// Copies each shipped file or folder (relative to installDir()) into homeDir()
// unless it is already there (see SeedPolicy); copies are writable by the
// user. Returns false when a shipped item is missing or cannot be copied; the
// others are still copied.
bool seedHome(std::span<const std::filesystem::path> shipped, SeedPolicy policy = SeedPolicy::KeepCopy);

}  // namespace platform::places
