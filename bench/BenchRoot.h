#pragma once

// Everything a benchmark's code writes (registry, settings, working copies)
// goes under a folder of the benchmark's own, removed at its end.

#include <stdlib.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <system_error>

namespace kivo::bench {

struct BenchRoot {
    std::filesystem::path folder;
    BenchRoot() {
        std::string name = (std::filesystem::temp_directory_path() / "kivo-bench-root-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            throw std::filesystem::filesystem_error("cannot make a benchmark root", name,
                                                    std::error_code(errno, std::generic_category()));
        folder = name;
        ::setenv("KIVO_ROOT", folder.c_str(), 1);
    }
    ~BenchRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    BenchRoot(const BenchRoot&) = delete;
    BenchRoot& operator=(const BenchRoot&) = delete;
};

}  // namespace kivo::bench
