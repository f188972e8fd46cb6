#pragma once

// The middleware's resource library and help file. They are found through
// the middleware's settings (HKLM SOFTWARE\Vantrel\RLY20\SYSTEM: PATH, the
// middleware's folder, and HELPFILE, its help folder), loaded for the first
// client instance of the process and freed with the last.
//
// Thread-safe: one process-wide state under one lock.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/process/Forked.h"

namespace rly {

// A value of the middleware's settings (PATH, HELPFILE, PLCDATAFILE ...);
// empty when it is missing.
std::string MiddlewareSetting(const char* name);

// Loads the resource library from the middleware's folder (once; later
// calls do nothing while it is loaded) and sets the help file's path. A
// library that does not load leaves the library's own resources in use.
void LoadSystemResources(const std::string& library, const std::string& helpFile);
void FreeSystemResources();
bool AreSystemResourcesLoaded();
// HELPFILE's folder and the help file's name; empty before the first load.
std::filesystem::path SystemHelpFilePath();

class CSystemResources {
public:
    CSystemResources(std::string library, std::string helpFile);

    // Counts a user in, loading the resources for the first; the new count.
    int Acquire();
    // Counts a user out, freeing the resources after the last; the new count.
    int Release();

private:
    const std::string m_strLibrary;
    const std::string m_strHelpFile;
    platform::process::ForkSafeMutex m_lock;  // guards the first load and the last release
    std::atomic<int> m_nUses{0};
};

}  // namespace rly
