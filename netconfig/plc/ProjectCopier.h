#pragma once

// Save As of a middleware project: a new project file made through the
// middleware, with a copy of every PLC definition of the open project.
// A copy that cannot be completed leaves no half-made file behind.
//
// GUI thread only.

#include <cstdint>
#include <string>

class CProjectCopier {
public:
    explicit CProjectCopier(intptr_t hWnd = 0) : m_hWnd(hWnd) {}

    // Copies the definitions of `hSource` into the project file `fileName`
    // (an empty name: the middleware asks the user, and the chosen name
    // comes back). False when the file could not be made or a definition
    // could not be added: the file is then removed and the name emptied.
    bool Copy(uint16_t hSource, std::string& fileName);

private:
    static int32_t EnumPLCsHelper(const char* key, const char* name, const char* config, const char* comment,
                                  intptr_t lParam);
    bool Fail(std::string& fileName);

    intptr_t m_hWnd;
    uint16_t m_hProject = 0;
    bool m_bAddFailed = false;
};
