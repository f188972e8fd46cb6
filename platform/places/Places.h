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

namespace platform::places {

// Folder of the installed binaries and shipped (read-only) data files.
std::filesystem::path installDir();

// The writable program folder.
std::filesystem::path homeDir();

std::filesystem::path registryDir();

// Scratch files.
std::filesystem::path tempDir();

// FIFOs and lock files of named objects.
std::filesystem::path runtimeDir();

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
