/*
 * Turns trace calls into lines of the shared ring. A printf-style or hex dump call tests the
 * mapped flag and the switch without a lock, then takes the writer lock, copies the enabled
 * letters under the channel's mutex, and formats with that mutex released. Store takes the mutex
 * again for each line, so lines of other processes can fall between the rows of one dump. The
 * mapped flag gates it all: MapTraceOutput sets it once the memory is open, and a writer that
 * finds the viewer gone clears it.
 */
#include "common/trace/TraceWriter.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/process/ProcessEnd.h"
#include "platform/text/Text.h"

namespace rly {
namespace {

using Clock = std::chrono::steady_clock;

// Cuts at the last dot only, so "tool.v2.bin" becomes "tool.v2". An unreadable link gives an empty
// name, not an exception.
std::string programName() {
    std::error_code ec;
    const std::string file = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    const std::size_t dot = file.rfind('.');
    return platform::text::toLowerAscii(dot == std::string::npos ? file : file.substr(0, dot));
}

bool hasLetter(std::string_view letters, char letter) {
    return letters.find(letter) != std::string_view::npos;
}

// For short pieces only: the result must fit in 31 characters, because snprintf returns the length
// it wanted, not the length it wrote.
std::string formatted(const char* format, auto... args) {
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string hexRow(std::string_view prefix, const unsigned char* bytes, std::size_t offset,
                   std::size_t count) {
    constexpr std::size_t kRow = 16;
    std::string row(prefix);
    row += formatted("%04X: ", static_cast<unsigned>(offset));
    for (std::size_t i = 0; i < count; ++i) row += formatted("%02x ", bytes[i]);
    // Three blanks stand in for each missing byte, so that the character column lines up: a last
    // row of 5 bytes gets 33. `count` must not exceed 16, or the unsigned subtraction wraps.
    row.append(3 * (kRow - count), ' ');
    row += "  : ";
    for (std::size_t i = 0; i < count; ++i) row += std::isprint(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
    row += '\n';
    return row;
}

}  // namespace

// Only the category is raised to upper case; the letters are compared as they are stored. Category
// "ab" needs both 'A' and 'B', and an empty category is enabled by any letters.
bool TraceLettersEnable(std::string_view letters, std::string_view category) {
    for (const char c : category)
        if (!hasLetter(letters, static_cast<char>(std::toupper(static_cast<unsigned char>(c))))) return false;
    return true;
}

CTraceWriter::CTraceWriter(std::chrono::milliseconds maxWait)
    : m_maxWait(maxWait), m_strProgram(programName()), m_pFormat(new char[kFormatBufferSize]) {}

CTraceWriter::~CTraceWriter() {
    UnmapTraceOutput();
}

// Left in place as the process ends, for the calls that may still trace then.
CTraceWriter& CTraceWriter::Process() {
    static platform::process::LeftAtExit<CTraceWriter> writer;
    return writer.get();
}

void CTraceWriter::MapTraceOutput() {
    std::lock_guard guard(m_writerLock);
    m_bMapped = false;
    // Nothing of the channel is made unless a viewer has made its memory:
    // the library maps it as it is loaded, before its program may have set
    // up its folders (a test its own), and must not leave the channel's
    // event in the user's runtime folder then.
    if (m_channel.OpenMemory()) return;
    m_bStalled = false;
    // Set last, with release order: a thread that sees true in IsMapped also sees the opened
    // memory.
    m_bMapped.store(true, std::memory_order_release);
}

void CTraceWriter::UnmapTraceOutput() {
    std::lock_guard guard(m_writerLock);
    CTraceChannel::Lock lock(m_channel, m_maxWait);
    m_bMapped = false;
    m_channel.CloseMemory();
}

bool CTraceWriter::IsActive() const {
    return IsMapped() && m_channel.IsOn();
}

// No value means that the channel is not mapped or its mutex did not come in time; an empty string
// means that no letter is enabled.
std::optional<std::string> CTraceWriter::CopyLetters() {
    if (!IsMapped()) return std::nullopt;
    CTraceChannel::Lock lock(m_channel, m_maxWait);
    if (!lock.Owns()) return std::nullopt;
    return m_channel.Letters();
}

bool CTraceWriter::IsTraceCategoryEnabled(std::string_view category) {
    std::lock_guard guard(m_writerLock);
    const std::optional<std::string> letters = CopyLetters();
    return letters && TraceLettersEnable(*letters, category);
}

std::string CTraceWriter::BuildTracePrefix() {
    std::lock_guard guard(m_writerLock);
    return Prefix(CopyLetters().value_or(std::string()));
}

std::string CTraceWriter::Prefix(std::string_view letters) const {
    std::string prefix;
    if (hasLetter(letters, '@')) prefix += m_strProgram;
    if (hasLetter(letters, 'I')) prefix += formatted("(%02X)", static_cast<unsigned>(gettid()));
    if (hasLetter(letters, 'N')) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
        // Milliseconds modulo 10000, so the figure wraps every ten seconds: 123456789 prints as
        // "(06789)".
        prefix += formatted("(%05d)", static_cast<int>(ms.count() % 10000));
    }
    if (!prefix.empty()) prefix += ": ";
    return prefix;
}

void CTraceWriter::WriteTraceLine(const char* category, const char* format, va_list args) {
    if (!IsActive()) return;
    std::lock_guard guard(m_writerLock);
    // One copy serves both the category test and the prefix, so the two agree even if the viewer
    // changes the letters meanwhile.
    const std::optional<std::string> letters = CopyLetters();
    if (!letters || !TraceLettersEnable(*letters, category)) return;
    std::vsnprintf(m_pFormat.get(), kFormatBufferSize, format, args);
    std::string line = Prefix(*letters);
    // Looks at a lower-case 'e' in first place only; category "E" needs the same letter enabled
    // but gets no mark.
    if (category[0] == 'e') line += "ERROR: ";
    line += m_pFormat.get();
    Store(line);
}

void CTraceWriter::AppendTraceLine(std::string_view line) {
    std::lock_guard guard(m_writerLock);
    Store(line);
}

void CTraceWriter::TraceHexDump(const char* category, const void* data, std::size_t count, int request) {
    if (!IsActive()) return;
    std::lock_guard guard(m_writerLock);
    const std::optional<std::string> letters = CopyLetters();
    if (!letters || !TraceLettersEnable(*letters, category)) return;
    Store(Prefix(*letters) + ((request & 0xFF) ? "REQUEST\n" : "RESPONSE\n"));
    const auto* bytes = static_cast<const unsigned char*>(data);
    // 20 bytes give rows of 16 and 4, and no bytes leave the header alone. Each row builds its
    // prefix afresh, so its time is its own.
    for (std::size_t offset = 0; offset < count; offset += 16)
        Store(hexRow(Prefix(*letters), bytes + offset, offset, std::min<std::size_t>(16, count - offset)));
}

// Under the writer lock.
void CTraceWriter::Store(std::string_view line) {
    if (line.size() > static_cast<std::size_t>(kTraceMaxLine) || !IsMapped()) return;
    CTraceChannel::Lock lock(m_channel, m_maxWait);
    if (!lock.Owns() || !WaitForRoom(lock)) return;
    m_channel.StoreLine(line);
}

// Waits, with the mutex given up meanwhile, until the viewer has made room.
// False drops the line: the wait ran out, the viewer switched tracing off,
// or the viewer is gone (then this writer stops for good).
bool CTraceWriter::WaitForRoom(CTraceChannel::Lock& lock) {
    if (m_channel.PendingCount() <= kTraceWaitThreshold) {
        m_bStalled = false;
        return true;
    }
    // Tested before the stall flag, so that a viewer that has gone is noticed even while lines are
    // being dropped at once.
    if (!m_channel.IsViewerAlive()) {
        m_bMapped = false;
        return false;
    }
    if (m_bStalled) return false;
    const Clock::time_point deadline = Clock::now() + m_maxWait;
    while (m_channel.PendingCount() > kTraceWaitThreshold) {
        // Rounded up, so that a remainder of 0.3 ms still counts as 1 ms and only a deadline
        // really reached ends the wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            m_bStalled = true;
            return false;
        }
        // The viewer needs the mutex to drain the ring; keeping it here would make the wait
        // pointless.
        lock.Unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!lock.Relock(left) || !m_channel.IsOn()) return false;
    }
    m_bStalled = false;
    return true;
}

}  // namespace rly
