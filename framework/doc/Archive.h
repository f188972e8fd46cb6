#pragma once

// What a document serialises into or from: the bytes of one file, held in
// memory, so that a save replaces the file whole or not at all.

#include <QString>
#include <string>
#include <string_view>

class CArchive {
public:
    enum Mode { load, store };

    explicit CArchive(Mode mode, std::string bytes = {}) : m_mode(mode), m_bytes(std::move(bytes)) {}

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // Writes the text as it is (UTF-8); no line end is added.
    void WriteString(std::string_view text) { m_bytes += text; }
    void WriteString(const QString& text) { m_bytes += text.toStdString(); }
    // The next line without its LF or CR LF; false at the end.
    bool ReadString(std::string& line);

    const std::string& GetBytes() const { return m_bytes; }

private:
    Mode m_mode;
    std::string m_bytes;
    std::size_t m_readPos = 0;
};
