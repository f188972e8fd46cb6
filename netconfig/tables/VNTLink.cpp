/*
 * Holds one data-link table in m_data, checks it for logical errors and moves it to and from table
 * files. LogicalCheck runs the checks common to both formats first and then those of the table's
 * own format; in all of them true means an error. The checks look at the valid entries only, while
 * comparing and saving take the whole table.
 */
#include "tables/VNTLink.h"

#include <algorithm>
#include <fstream>

namespace {

// K-mode limits: the LR area, and the last word of each second area.
constexpr int kLRWords = 64;
constexpr int kLastWord[] = {252, 99, 4095};  // IR, HR, DM
// RV-mode limits of the first (CIO) and second areas.
constexpr int kCIOEnd = 2556;
constexpr int kSecondEnd = 24576;

bool Inside(int value, int start, int size) {
    return value >= start && value < start + size;
}

}  // namespace

CVNTLink::CVNTLink() {
    // Differs from Reset, which numbers the nodes 1 to 32: here each entry starts as node 1.
    for (auto& e : m_data.entries) e.node = 1;
}

void CVNTLink::Reset() {
    const uint8_t format = m_data.format;
    m_data = {};
    m_data.format = format;
    for (int i = 0; i < kMaxEntries; ++i) m_data.entries[i].node = static_cast<uint8_t>(i + 1);
}

bool CVNTLink::operator==(const CVNTLink& other) const {
    return m_data == other.m_data;
}

// The count is a byte and may exceed the arrays; a count of 40 is checked as 32.
int CVNTLink::ValidCount() const {
    return std::min<int>(m_data.count, kMaxEntries);
}

bool CVNTLink::LogicalCheck() const {
    return SharedCheck() || (m_data.format == kFormatK ? KModeCheck() : RVModeCheck());
}

bool CVNTLink::SharedCheck() const {
    const int n = ValidCount();
    const auto& e = m_data.entries;
    int words = 0;
    for (int i = 0; i < n; ++i) words += e[i].firstSize + e[i].secondSize;
    if (n == 0 || words == 0) return true;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (e[i].node == e[j].node) return true;
    return false;
}

bool CVNTLink::KModeCheck() const {
    const int n = ValidCount();
    const auto& e = m_data.entries;
    for (int i = 0; i < n; ++i)
        if (e[i].firstStart + e[i].firstSize > kLRWords) return true;
    // Two non-empty ranges overlap when the start of one lies in the other, so trying both orders
    // finds every overlap: LR 0 to 9 and 5 to 14 meet at 5.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && Inside(e[i].firstStart, e[j].firstStart, e[j].firstSize)) return true;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && e[i].secondType == e[j].secondType &&
                Inside(e[i].secondStart, e[j].secondStart, e[j].secondSize))
                return true;
    // The type test keeps the index within kLastWord. HR 90 with 10 words ends at 99 and passes;
    // 91 with 10 ends at 100 and is an error.
    for (int i = 0; i < n; ++i)
        if (e[i].secondType <= kDM && e[i].secondStart + e[i].secondSize - 1 > kLastWord[e[i].secondType])
            return true;
    return false;
}

bool CVNTLink::RVModeCheck() const {
    const int n = ValidCount();
    const auto& e = m_data.entries;
    for (int i = 0; i < n; ++i)
        if (e[i].firstStart + e[i].firstSize > kCIOEnd) return true;
    for (int i = 0; i < n; ++i)
        if (e[i].secondStart + e[i].secondSize > kSecondEnd) return true;
    return false;
}

CVNTLink::ReadResult CVNTLink::ReadTableFile(const std::filesystem::path& path,
                                             const std::string& extension) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::NotOpened;
    std::string bytes(rly::datalink::kFileBufferSize, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Cut to the bytes really read, since the parser judges by size too.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return rly::datalink::parseVnTableFile(bytes, extension, m_data) ? ReadResult::Read
                                                                     : ReadResult::WrongFormat;
}

bool CVNTLink::WriteTableFile(const std::filesystem::path& path, std::error_code& ec,
                              bool workingCopy) const {
    return rly::datalink::writeVnTableFile(path, m_data, ec, !workingCopy);
}

std::size_t CVNTLink::TitleRoom() const {
    // Compared before subtracting, as the sizes are unsigned and the difference would wrap to a
    // huge room.
    const std::size_t others = m_data.author.size() + m_data.comment.size();
    return others >= rly::datalink::kTextRoom
               ? 0
               : std::min(rly::datalink::kLongestText, rly::datalink::kTextRoom - others);
}
