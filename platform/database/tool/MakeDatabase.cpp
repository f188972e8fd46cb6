// kivo-mkdb OUTPUT (SCRIPT | --each QUERY TEMPLATE)...
//
// Makes the database file OUTPUT from SQL text: each SCRIPT runs in turn;
// "--each QUERY TEMPLATE" runs the TEMPLATE file once per row of QUERY with
// "{column}" replaced by the row's values (the tables that every servo model
// has under its own name). The result is read-only: shipped databases are
// never written. A failure leaves no OUTPUT behind.

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/database/Database.h"
#include "platform/files/Files.h"
#include "platform/process/BrokenPipes.h"

namespace fs = std::filesystem;
using platform::database::Database;

namespace {

struct Step {
    std::optional<std::string> query;  // set for --each
    fs::path file;
};

std::string readScript(const fs::path& file) {
    auto text = platform::files::readFile(file);
    if (!text) throw std::runtime_error("cannot read " + file.string());
    return *text;
}

void build(const fs::path& output, const std::vector<Step>& steps) {
    Database db;
    db.open(output, Database::OpenMode::Create);
    for (const auto& step : steps) {
        try {
            if (step.query)
                db.runScriptForEach(*step.query, readScript(step.file));
            else
                db.runScript(readScript(step.file));
        } catch (const std::exception& e) {
            throw std::runtime_error(step.file.string() + ": " + e.what());
        }
    }
}

bool parse(int argc, char** argv, std::vector<Step>& steps) {
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) != "--each") {
            steps.push_back({std::nullopt, argv[i]});
        } else if (i + 2 < argc) {
            steps.push_back({std::string(argv[i + 1]), argv[i + 2]});
            i += 2;
        } else {
            return false;
        }
    }
    return !steps.empty();
}

}  // namespace

int main(int argc, char** argv) {
    platform::process::ignoreBrokenPipes();
    std::vector<Step> steps;
    if (argc < 3 || !parse(argc, argv, steps)) {
        std::fprintf(stderr, "usage: kivo-mkdb OUTPUT (SCRIPT | --each QUERY TEMPLATE)...\n");
        return 2;
    }
    const fs::path output = argv[1];
    const fs::path part = output.string() + ".part";
    std::error_code ec;
    try {
        fs::remove(part, ec);
        build(part, steps);
        if (::chmod(part.c_str(), S_IRUSR | S_IRGRP | S_IROTH) != 0)
            throw std::runtime_error("cannot make it read-only");
        fs::rename(part, output);
    } catch (const std::exception& e) {
        fs::remove(part, ec);
        std::fprintf(stderr, "kivo-mkdb: %s: %s\n", output.c_str(), e.what());
        return 1;
    }
    return 0;
}
