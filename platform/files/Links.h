#pragma once

namespace platform::files {

// Whether a link at a file's name is followed (a document of the user's may
// be one), or refused: the files of the programs' own folders (the runtime
// folder's locks, tables and records) are never links, and one found there
// was planted.
enum class Links { Follow, Refuse };

}  // namespace platform::files
