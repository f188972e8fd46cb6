/*
 * Starts a program by its absolute path and, when that fails, picks one of two message texts by
 * the error code.
 */
#include "support/RunProgram.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>

#include "framework/window/Wnd.h"
#include "platform/process/Process.h"

pid_t RunProgram(const QString& program, CWnd& owner, const std::vector<std::string>& arguments) {
    // Set beforehand so that a relative or empty path, for which nothing is started, gets the text
    // about the moved file.
    std::error_code ec = std::make_error_code(std::errc::no_such_file_or_directory);
    const std::filesystem::path path = program.toStdString();
    // A pid of 0 stands for failure in both cases and leads on to the message box.
    const pid_t pid = path.is_absolute() ? platform::process::start({path, arguments, {}, {}}, ec) : 0;
    if (pid) return pid;
    const QString text =
        ec == std::errc::no_such_file_or_directory
            ? QCoreApplication::translate("RunProgram",
                                          "A QF-Server executable file has been moved from the "
                                          "install directory. Reinstall to fix this problem.")
            : QCoreApplication::translate("RunProgram", "Winexe failed:  error code %1").arg(ec.value());
    owner.MessageBox(text, QCoreApplication::translate("RunProgram", "Windows Error"), MB_ICONERROR);
    return 0;
}
