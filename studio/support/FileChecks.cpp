/*
 * Answers whether a file exists and whether it can be opened for reading undisturbed. IsFileInUse
 * gets a cause code from OpenFailure, 0 meaning no obstacle, and words its message by that code.
 */
#include "studio/support/FileChecks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "framework/dialogs/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

// The cause codes the file errors are reported with.
constexpr unsigned kFileNotFound = 2;
constexpr unsigned kAccessDenied = 5;
constexpr unsigned kSharingViolation = 11;

// Why the file cannot be opened for reading on its own; 0 when it can.
unsigned OpenFailure(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // Failures other than these two count as not found, whatever errno says.
    if (fd < 0) return errno == EACCES || errno == EISDIR ? kAccessDenied : kFileNotFound;
    ::close(fd);
    // The descriptor is closed by now, so this function's own opening is over before the check for
    // other users.
    return platform::files::isFileInUse(file) ? kSharingViolation : 0;
}

}  // namespace

bool FileExists(const QString& path) {
    return platform::files::fileExists(platform::files::toPath(path.toStdString()));
}

bool IsFileInUse(const QString& path, bool report) {
    const unsigned cause = OpenFailure(platform::files::toPath(path.toStdString()));
    if (cause == 0) return false;
    if (report) {
        // A sharing conflict has a text of its own; other causes show their number, so a missing
        // file reads "Error = 2".
        const QString text =
            cause == kSharingViolation
                ? FormatText(TranslateString("Can't open file %s.\nIt is already open by another program"),
                             {path})
                : FormatText(TranslateString("Can't open file %s.(Error = %u)"),
                             {path, QString::number(cause)});
        AfxMessageBox(text, MB_ICONERROR | MB_OK);
    }
    return true;
}
