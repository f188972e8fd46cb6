#pragma once

// The tables a build makes on its way. When the build fails, they go again,
// so that a failure leaves no scratch table and no half-built working table
// behind, and the next build with the same key starts from the masters' tables.

#include <string>
#include <string_view>
#include <vector>

namespace tvdb {

class BuildCleanup {
public:
    BuildCleanup() = default;
    BuildCleanup(const BuildCleanup&) = delete;
    BuildCleanup& operator=(const BuildCleanup&) = delete;
    // Drops every table still listed.
    ~BuildCleanup();

    void made(std::string_view table);
    // The build dropped the table itself, or keeps it.
    void dropped(std::string_view table);
    void kept(std::string_view table) { dropped(table); }

private:
    std::vector<std::string> tables_;
};

}  // namespace tvdb
