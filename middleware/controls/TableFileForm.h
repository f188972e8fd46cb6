#pragma once

// The form of a table file that the controls' editors keep when they save
// the file again: its encoding and its line ends. The editor holds UTF-8
// text whose lines end in LF. A file read is UTF-8 (after a byte-order
// mark or not) or, when it is not valid UTF-8, Windows-1252 from an older
// installation; its lines end in CR LF, LF, a lone CR or another character
// the editor breaks lines at (U+2029, and U+FDD0 and U+FDD1, which it takes
// for frame marks). Saved, the file keeps its mark and encoding, and each
// line end is written as the line end of that place was read (further ones
// as the last one read): a file saved unchanged keeps its bytes. Text with
// a character that Windows-1252 has no byte for is saved as UTF-8, which
// reads back the same.
//
// Bytes only; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace middleware::controls {

class TableFileForm {
public:
    // A new file: UTF-8 without a mark, lines ending in LF.
    TableFileForm() = default;

    // The form of the file of `bytes`; `text` gets its text in UTF-8, each
    // line ending in LF.
    static TableFileForm Read(std::string_view bytes, std::string& text);
    // The file of `text` (UTF-8, lines ending in LF) in this form.
    std::string Write(std::string_view text) const;

private:
    // How line `line` (from 0) ends when written.
    uint8_t EndOfLine(std::size_t line) const;

    bool m_bMark = false;
    bool m_bCp1252 = false;
    std::vector<uint8_t> m_ends;  // each line end read, as its place in the list of line ends
};

}  // namespace middleware::controls
