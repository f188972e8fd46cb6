#include <QProcess>
#include <QProcessEnvironment>

#include "testing/ExitProbe.h"
#include "testing/TestRoot.h"

namespace kivo::testing {
namespace {

constexpr int kLimitMs = 60000;
// A sanitizer's report ends the program with this code rather than with 1,
// which is Qt's own.
constexpr int kSanitizerExitCode = 66;

void AppendOption(QProcessEnvironment& environment, const QString& name, const QString& option) {
    const QString options = environment.value(name);
    environment.insert(name, options.isEmpty() ? option : options + ':' + option);
}

}  // namespace

QString runExitProbe(const QString& program, const QStringList& arguments, const QString& when) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kExitProbeVariable, when);
    // Its modal windows are real ones, as a user's.
    environment.remove("KIVO_NO_REAL_MODALS");
    const QString exitCode = "exitcode=" + QString::number(kSanitizerExitCode);
    AppendOption(environment, "ASAN_OPTIONS", exitCode);
    AppendOption(environment, "UBSAN_OPTIONS", exitCode);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(testRoot().string()));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QString::fromStdString((binDir() / program.toStdString()).string()), arguments);
    if (!process.waitForFinished(kLimitMs)) {
        process.kill();
        process.waitForFinished(kLimitMs);
        return "no end within 60 s";
    }
    // A crash's code is the number of its signal.
    if (process.exitStatus() == QProcess::CrashExit) return "signal " + QString::number(process.exitCode());
    if (process.exitCode() == kSanitizerExitCode) return "sanitizer report";
    return "exit " + QString::number(process.exitCode());
}

}  // namespace kivo::testing
