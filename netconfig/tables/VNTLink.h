#pragma once

// A VEXTOR NET data-link table: for each node that takes part, the first
// area (LR in K-mode, CIO in RV-mode) and the second area (IR, HR or DM in
// K-mode; DM or an EM bank in RV-mode) of PLC memory that it sends to the
// others. The arrays always hold 32 entries; the first `count` are valid,
// the others keep their values and travel with the table all the same.
// Its logical check, and its files (common/datalink/VnTableFile.h), whose
// writes replace a file whole or leave it as it was.
//
// No window: the dialog that uses the table shows what the results say.
// One thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/datalink/VnTableFile.h"

class CVNTLink {
public:
    static constexpr int kMaxEntries = rly::datalink::kMaxEntries;
    static constexpr uint8_t kFormatRV = rly::datalink::kFormatRV;
    static constexpr uint8_t kFormatK = rly::datalink::kFormatK;
    // Second-area types.
    static constexpr uint8_t kIR = 0, kHR = 1, kDM = 2;  // K-mode
    static constexpr uint8_t kRvDM = 0, kFirstEM = 16;   // RV-mode: DM, EM0 to EM7 from 16 on

    enum class ReadResult {
        Read,
        NotOpened,    // no message: the caller shows nothing new
        WrongFormat,  // extension and size do not fit; the table is unchanged
    };

    CVNTLink();

    // Back to a new table: 2 entries, node i+1 for entry i, areas 0, no
    // texts. The format stays.
    void Reset();

    uint8_t GetNode(uint8_t i) const { return m_data.entries[i].node; }
    void SetNode(uint8_t i, uint8_t v) { m_data.entries[i].node = v; }
    uint16_t GetFirstStart(uint8_t i) const { return m_data.entries[i].firstStart; }
    void SetFirstStart(uint8_t i, uint16_t v) { m_data.entries[i].firstStart = v; }
    uint8_t GetSecondType(uint8_t i) const { return m_data.entries[i].secondType; }
    void SetSecondType(uint8_t i, uint8_t v) { m_data.entries[i].secondType = v; }
    uint16_t GetSecondStart(uint8_t i) const { return m_data.entries[i].secondStart; }
    void SetSecondStart(uint8_t i, uint16_t v) { m_data.entries[i].secondStart = v; }
    uint8_t GetFirstSize(uint8_t i) const { return m_data.entries[i].firstSize; }
    void SetFirstSize(uint8_t i, uint8_t v) { m_data.entries[i].firstSize = v; }
    uint8_t GetSecondSize(uint8_t i) const { return m_data.entries[i].secondSize; }
    void SetSecondSize(uint8_t i, uint8_t v) { m_data.entries[i].secondSize = v; }
    uint8_t GetCount() const { return m_data.count; }
    void SetCount(uint8_t v) { m_data.count = v; }
    uint8_t GetFormat() const { return m_data.format; }
    void SetFormat(uint8_t v) { m_data.format = v; }
    std::string GetAuthor() const { return m_data.author; }
    void SetAuthor(const std::string& v) { m_data.author = v; }
    std::string GetTitle() const { return m_data.title; }
    void SetTitle(const std::string& v) { m_data.title = v; }
    std::string GetComment() const { return m_data.comment; }
    void SetComment(const std::string& v) { m_data.comment = v; }

    // The same entries (valid or not), format and texts.
    bool operator==(const CVNTLink& other) const;

    // True when the table holds a logical error.
    bool LogicalCheck() const;

    // `extension` without its dot, in any case.
    ReadResult ReadTableFile(const std::filesystem::path& path, const std::string& extension);
    // The VN3 layout; false (and why in `ec`) when the file could not be
    // replaced, which then keeps its old bytes, or when the table would not
    // read back from it (rly::datalink::vnTableFits). A working copy,
    // rewritten at every change, is not flushed to the disk each time.
    bool WriteTableFile(const std::filesystem::path& path, std::error_code& ec,
                        bool workingCopy = false) const;
    // The bytes a title can take beside the author and the comment.
    std::size_t TitleRoom() const;

private:
    int ValidCount() const;
    bool SharedCheck() const;
    bool KModeCheck() const;
    bool RVModeCheck() const;

    rly::datalink::VnTable m_data;
};
