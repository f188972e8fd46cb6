#pragma once

// The file of the broadcast test's temporary project: a name of its own
// ("EthernetBroadcast.tmp.<process id>-<its start time>-<six characters>")
// made exclusively in the user's private temporary folder, so that neither
// another user nor another QF-Net can reach it or take it over. A file left
// behind by a QF-Net that has gone (killed, crashed) is removed when the
// next one is made. The middleware takes a project's title, the name before
// its last dot, of 33 characters at most: here it is "EthernetBroadcast.tmp",
// whatever follows.
//
// One thread.

#include <filesystem>

class CBroadcastTempFile {
public:
    CBroadcastTempFile() = default;
    ~CBroadcastTempFile() { Remove(); }
    CBroadcastTempFile(const CBroadcastTempFile&) = delete;
    CBroadcastTempFile& operator=(const CBroadcastTempFile&) = delete;

    // The user's private temporary folder (the user's alone, mode 0700),
    // made when missing; empty when it cannot be made or is not the user's
    // alone.
    static std::filesystem::path PrivateFolder();

    // Removes stale files, then makes an empty file of a new name; false
    // (and no file) when that fails.
    bool Create();
    // Removes the file made; nothing when there is none.
    void Remove();
    // Empty while there is no file.
    const std::filesystem::path& Path() const { return m_path; }

    static constexpr const char* kPrefix = "EthernetBroadcast.tmp.";

private:
    std::filesystem::path m_path;
};
