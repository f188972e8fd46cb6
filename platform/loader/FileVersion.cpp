/*
 * Reads a version text out of an ELF file without loading it. The path goes from the file header
 * to the section table, then to the table of section names, and from the matching section to the
 * text after its key. Sizes and indexes come from the file, so they are checked before they are
 * used to allocate or index, and failed reads end in nullopt.
 */
#include "platform/loader/FileVersion.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace platform::loader {
namespace {

// A short read sets the stream's fail state, so false also covers a range that runs past the end
// of the file.
template <typename T>
bool readAt(std::ifstream& in, std::uint64_t offset, T* out, std::size_t count = 1) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(sizeof(T) * count));
    return static_cast<bool>(in);
}

std::optional<std::string> sectionText(std::ifstream& in, const Elf64_Shdr& section) {
    constexpr std::uint64_t kLargest = 4096;  // a version text is short
    if (section.sh_size == 0 || section.sh_size > kLargest) return std::nullopt;
    std::string bytes(section.sh_size, '\0');
    if (!readAt(in, section.sh_offset, bytes.data(), bytes.size())) return std::nullopt;
    constexpr std::string_view kKey = "FileVersion=";
    const std::size_t at = bytes.find(kKey);
    if (at == std::string::npos) return std::nullopt;
    // For "FileVersion=1, 0, 2, 5" and a NUL, begin is 12 and end is 22, which gives "1, 0, 2, 5".
    // Without a NUL the text runs to the end of the section.
    const std::size_t begin = at + kKey.size();
    const std::size_t end = bytes.find('\0', begin);
    return bytes.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

}  // namespace

std::optional<std::string> readFileVersion(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    Elf64_Ehdr header{};
    // Entries must have exactly the size of Elf64_Shdr, as the table is read straight into an
    // array. The last check also rules out an empty table.
    if (!in || !readAt(in, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!readAt(in, header.e_shoff, sections.data(), sections.size())) return std::nullopt;
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_size > (1u << 20)) return std::nullopt;
    std::string nameTable(names.sh_size, '\0');
    if (!readAt(in, names.sh_offset, nameTable.data(), nameTable.size())) return std::nullopt;
    for (const Elf64_Shdr& section : sections) {
        // With the start inside the table, strcmp stops at the latest at the string's own closing
        // NUL.
        if (section.sh_name >= nameTable.size()) continue;
        if (std::strcmp(nameTable.c_str() + section.sh_name, KIVO_FILE_VERSION_SECTION) == 0)
            return sectionText(in, section);
    }
    return std::nullopt;
}

}  // namespace platform::loader
