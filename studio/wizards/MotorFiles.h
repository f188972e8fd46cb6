#pragma once

// The motor library: motor definition files (".KSM", INI text) in the
// folder Motors of the writable program folder, one sub-folder per motor
// series ([GENERAL] MOTOR_SERIES of the file). A motor's name is its file
// name up to the first "."; file names match without regard to case.
//
// A file's [AutoSetting] section marks motors whose characteristics the
// drive takes from the motor itself (SerialMotor=1, Linear=1).

#include <QString>
#include <QStringList>
#include <filesystem>

inline constexpr const char* kMotorsFolder = "Motors";
inline constexpr const char* kUnknownMotorSeries = "Unknown";
inline constexpr const char* kMotorFileExtension = ".ksm";

// A name that can stand as one folder or file name: not empty, no separator,
// no control character, not "." or "..".
bool IsPlainFileName(const QString& name);

// A series that can name a new motor: a plain file name that [GENERAL]
// MOTOR_SERIES gives back as written, so without blanks at its ends and not
// wrapped in a pair of quotes (the profile reader takes both off).
bool IsStorableMotorSeries(const QString& series);

// The sub-folder for a series: the series itself when it is one plain folder
// name, else "Unknown". A series read from a file must not lead the import
// out of the Motors folder ("..", separators, an absolute path).
QString MotorSeriesFolder(const QString& series);

// Copies every motor file shipped with the program into the writable
// program folder's library, unless the user has that file already.
void SeedMotorLibrary();

// <program folder>/Motors.
std::filesystem::path MotorLibraryFolder(const QString& appDir);
// The series' folders, unsorted; none when the library cannot be listed.
QStringList MotorSeriesNames(const QString& appDir);
// The names of the motor files in a folder, unsorted.
QStringList MotorModelNames(const std::filesystem::path& seriesFolder);
// The file of a motor: the library's file of that name in any case, or the
// name with ".ksm" when there is none.
std::filesystem::path MotorFilePath(const QString& appDir, const QString& series, const QString& model);

// The [AutoSetting] flags of a motor file.
bool IsSerialMotorFile(const std::filesystem::path& file);
bool IsLinearMotorFile(const std::filesystem::path& file);

// What [Parameters] Pn190 of a motor file says: a value exactly six
// characters long counts; character 3 is the encoder ('0' the serial
// encoder), character 5 the motor ('3' linear).
struct MotorFilePn190 {
    QString value;  // empty when the file gives none that counts
    bool serialEncoder = false;
    bool linear = false;
};
MotorFilePn190 ReadMotorFilePn190(const std::filesystem::path& file);
// The file's Pn190 merged into the map's: characters 3 to 5 replace the
// map's, character 2 only when it is not '0'. A map value of another form
// than "0x" and four digits counts as "0x0000".
QString MergePn190(const QString& mapValue, const QString& fileValue);

// A value of a motor file as the motor wizard's pages take it: as their
// buffer of 128 bytes would hold it, up to a NUL the value holds.
QString ReadMotorFileValue(const std::filesystem::path& file, const char* section, const QString& key,
                           const char* fallback);
// The value of a motor item in [Motor Data], as ReadMotorFileValue takes it,
// under the first of `keys` the section has; "1" when it has none of them.
QString ReadMotorDataValue(const std::filesystem::path& file, const QStringList& keys);
// Whether a motor file is whole: every line a section, a comment or a
// key=value line, every [Parameters] entry a parameter ID with a value of
// the parameter forms within 16 bits, and [GENERAL] MOTOR_SERIES, the line
// written last, present. A missing or unreadable file counts as not whole.
bool IsWholeMotorFile(const std::filesystem::path& file);
