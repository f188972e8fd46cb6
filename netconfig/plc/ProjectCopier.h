#pragma once

// Save As of a middleware project: a new project file made through the
// middleware, with a copy of every PLC definition of the open project.
// A named file is made beside its place and takes its name only when the
// copy is complete, so that an existing file there (the open project's own
// included) is replaced as a whole or, when the copy fails, left as it was.
// A name that is a symbolic link stays one: the file it names is replaced,
// and keeps its permissions. Links that name no file (a loop, or a chain
// longer than the system follows) are refused.
//
// GUI thread only.

#include <cstdint>
#include <string>

class CProjectCopier {
public:
    explicit CProjectCopier(intptr_t hWnd = 0) : m_hWnd(hWnd) {}

    // Copies the definitions of `hSource` into the project file `fileName`
    // (an empty name: the middleware asks the user, and the chosen name
    // comes back; a link: the full name of the file it names comes back).
    // False when the file could not be made or a definition could not be
    // added: nothing is left of the copy and the name is emptied.
    bool Copy(uint16_t hSource, std::string& fileName);
    // The last copy failed because its name's links lead to no file.
    bool NoFileNamed() const { return m_bNoFileNamed; }

private:
    // The copy into the file `made`, which the middleware creates.
    bool Make(uint16_t hSource, std::string& made);
    static int32_t EnumPLCsHelper(const char* key, const char* name, const char* config, const char* comment,
                                  intptr_t lParam);
    bool Fail(std::string& fileName);

    intptr_t m_hWnd;
    uint16_t m_hProject = 0;
    bool m_bAddFailed = false;
    bool m_bNoFileNamed = false;
};
