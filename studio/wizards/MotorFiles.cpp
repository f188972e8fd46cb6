/*
 * Finds, reads and checks the motor definition files that MotorFileText describes, stored below
 * the Motors folder. Listings and lookups walk the folders with error codes instead of exceptions,
 * so an unreadable folder ends in an empty list or in a path built from the name. Single values
 * come through the profile reader; Pn190 is decoded by character position and can be merged into
 * the wizard's value. IsWholeMotorFile is the strict check of raw bytes and lines, which the
 * reading functions do not run themselves.
 */
#include "studio/wizards/MotorFiles.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "studio/wizards/ParamText.h"

namespace fs = std::filesystem;
namespace profile = platform::profile;

namespace {

// Character positions in a Pn190 value of a motor file.
constexpr int kMergedFrom = 3;
// Positions count the "0x" prefix: in 0x0103 character 3 is the second 1-or-0 after it, here 1,
// and character 5 is the 3.
constexpr int kEncoderChar = 3;
constexpr int kMotorChar = 5;
constexpr int kTypeChar = 2;
constexpr qsizetype kPn190Length = 6;
// Includes the terminating NUL, so 127 bytes of text remain.
constexpr std::size_t kValueBuffer = 128;
constexpr const char* kMotorData = "Motor Data";

bool IsSet(const fs::path& file, const char* key) {
    return QString::fromStdString(profile::readString(file, "AutoSetting", key))
               .compare("1", Qt::CaseInsensitive) == 0;
}

bool IsParameterLine(const QString& line) {
    static const QRegularExpression form("^Pn[0-9A-Fa-f]{3}\\s*=\\s*(0x[0-9A-Fa-f]{4}|[0-9]{1,5})$");
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch()) return false;
    const QString value = match.captured(1);
    // Four hexadecimal digits cannot exceed 16 bits, but five decimal ones can: the pattern lets
    // 99999 through and this test refuses it.
    return value.startsWith("0x") || value.toInt() <= 0xFFFF;
}

// Every line of the text is a section header, a comment, blank or key=value.
bool HasOnlyIniLines(const std::string& bytes) {
    if (bytes.find('\0') != std::string::npos) return false;
    const QString text = QString::fromStdString(platform::text::decodeStored(bytes));
    for (QString line : text.split('\n')) {
        // Trimming also takes off the CR that splitting at LF leaves.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || (line.startsWith('[') && line.endsWith(']'))) continue;
        // An equals sign in first place means an empty key, refused like a line without one.
        if (line.indexOf('=') <= 0) return false;
    }
    return true;
}

}  // namespace

bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c == '/' || c == '\\' || c.unicode() < 0x20; });
}

bool IsStorableMotorSeries(const QString& series) {
    // A lone quote character is no pair, hence the length test, which also keeps front() and
    // back() off an empty text.
    const bool quoted = series.size() >= 2 && (series.front() == '"' || series.front() == '\'') &&
                        series.back() == series.front();
    return IsPlainFileName(series) && series.trimmed() == series && !quoted;
}

QString MotorSeriesFolder(const QString& series) {
    return IsPlainFileName(series) ? series : QString::fromLatin1(kUnknownMotorSeries);
}

void SeedMotorLibrary() {
    std::vector<fs::path> shipped;
    const fs::path installed = platform::places::installDir();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(installed / kMotorsFolder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) shipped.push_back(it->path().lexically_relative(installed));
    // The paths are relative to the installation, so each begins with Motors and keeps its series
    // folder. If the walk stops on an error, the files found so far are still passed on.
    platform::places::seedHome(shipped, platform::places::SeedPolicy::KeepCopy);
}

fs::path MotorLibraryFolder(const QString& appDir) {
    return fs::path(appDir.toStdString()) / kMotorsFolder;
}

QStringList MotorSeriesNames(const QString& appDir) {
    QStringList names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(MotorLibraryFolder(appDir), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_directory(ec)) names << QString::fromStdString(it->path().filename().string());
    return names;
}

QStringList MotorModelNames(const fs::path& seriesFolder) {
    QStringList names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(seriesFolder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const QString name = QString::fromStdString(it->path().filename().string());
        if (it->is_regular_file(ec) && name.endsWith(kMotorFileExtension, Qt::CaseInsensitive))
            names << name.section('.', 0, 0);
    }
    return names;
}

fs::path MotorFilePath(const QString& appDir, const QString& series, const QString& model) {
    const fs::path folder = MotorLibraryFolder(appDir) / series.toStdString();
    // A direct lookup of M100.ksm would miss M100.KSM on a case-sensitive file system, so the
    // folder is scanned. Without a match the result is a path at which the scan found no file.
    const QString wanted = model + kMotorFileExtension;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (QString::fromStdString(it->path().filename().string()).compare(wanted, Qt::CaseInsensitive) == 0)
            return it->path();
    return folder / wanted.toStdString();
}

bool IsSerialMotorFile(const fs::path& file) {
    return IsSet(file, "SerialMotor");
}

bool IsLinearMotorFile(const fs::path& file) {
    return IsSet(file, "Linear");
}

MotorFilePn190 ReadMotorFilePn190(const fs::path& file) {
    MotorFilePn190 result;
    const QString value = QString::fromStdString(profile::readString(file, "Parameters", "Pn190"));
    // Any other length leaves both flags false, just like a rotary motor without serial encoder;
    // only the empty value tells the two apart.
    if (value.size() != kPn190Length) return result;
    result.value = value;
    result.serialEncoder = value[kEncoderChar] == '0';
    result.linear = value[kMotorChar] == '3';
    return result;
}

QString MergePn190(const QString& mapValue, const QString& fileValue) {
    QString merged = IsBitFieldText(mapValue) ? mapValue : QString(kZeroBitField);
    // fileValue is indexed without a check, so it needs the six characters that a non-empty value
    // from ReadMotorFilePn190 has. Map 0x1234 with file 0x0103 gives 0x1103; with file 0x2103 it
    // gives 0x2103.
    for (int i = kMergedFrom; i < kPn190Length; ++i) merged[i] = fileValue[i];
    if (fileValue[kTypeChar] != '0') merged[kTypeChar] = fileValue[kTypeChar];
    return merged;
}

QString ReadMotorFileValue(const fs::path& file, const char* section, const QString& key,
                           const char* fallback) {
    // A buffer's text ends at its first NUL: a NUL the file holds must not
    // reach the grid, whose values the wizard writes into a new motor file.
    std::string value = profile::readString(file, section, key.toStdString(), fallback);
    // Without a NUL, find gives npos, the largest size, and min then keeps the whole text.
    value.resize(std::min(value.find('\0'), value.size()));
    return QString::fromStdString(std::string(platform::text::truncateUtf8(value, kValueBuffer - 1)));
}

QString ReadMotorDataValue(const fs::path& file, const QStringList& keys) {
    // Looking at the key names first tells a missing key from one whose value happens to be 1: the
    // latter ends the search.
    const std::vector<std::string> present = profile::readKeyNames(file, kMotorData);
    for (const QString& key : keys) {
        const std::string name = key.trimmed().toStdString();
        if (std::any_of(present.begin(), present.end(),
                        [&name](const std::string& p) { return platform::text::equalsNoCase(p, name); }))
            return ReadMotorFileValue(file, kMotorData, key, "1");
    }
    return QStringLiteral("1");
}

bool IsWholeMotorFile(const fs::path& file) {
    const std::optional<std::string> bytes = platform::files::readFile(file);
    if (!bytes || !HasOnlyIniLines(*bytes)) return false;
    const std::vector<std::string> parameters = profile::readSectionLines(file, "Parameters");
    if (parameters.empty()) return false;
    for (const std::string& line : parameters)
        if (!IsParameterLine(QString::fromStdString(line))) return false;
    // MotorFileText writes this line last, so a file cut off earlier lacks it; an empty series
    // fails too.
    return !profile::readString(file, "GENERAL", "MOTOR_SERIES").empty();
}
