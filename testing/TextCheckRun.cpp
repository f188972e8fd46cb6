/*
 * Runs a check test once in English and once in German and turns what both runs found into one
 * printed list and an exit code. Called without its two switches, run() is the parent: it starts
 * its own executable again for each language, with a fixed offscreen screen and that language's
 * locale. Each child fills the one Session of its process while the tests run and writes it to a
 * tab-separated file. The parent waits for both, reads the files back, compares the texts seen,
 * drops what the allowance file permits and prints the rest. A child's session has to be set
 * before its first test asks for it.
 */
#include "testing/TextCheckRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/dialogs/Dialog.h"
#include "framework/resource/Translation.h"
#include "platform/process/Process.h"
#include "testing/TestRoot.h"

namespace kivo::textcheck {

namespace {

// Both switches with their values mark a process as one language's run. RunLanguage takes them out
// again, so the test's own argument parser does not meet them.
constexpr const char* kLanguageSwitch = "--text-check-language";
constexpr const char* kOutputSwitch = "--text-check-output";
// A language's run ends well inside the test's own time-out.
constexpr auto kRunLimit = std::chrono::seconds(280);

// The screen the windows are checked on: the smallest the programs are
// made for.
constexpr const char* kScreen =
    R"({"screens": [{"name": "TextCheck", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]})";

// The language names the session, the output file and the report's findings; the locale goes into
// the child's environment, where LANGUAGE is emptied as well because it can take precedence over
// LC_ALL for translations.
struct LanguageRun {
    const char* language;
    const char* locale;
};
// The order counts: RunBoth hands reports[0] to textsAlike as the English texts and reports[1] as
// the German ones.
constexpr LanguageRun kRuns[] = {{"ENG", "en_US.UTF-8"}, {"DEU", "de_DE.UTF-8"}};

// Empty until RunLanguage or session() fills it, so that whoever comes first decides the language.
std::optional<Session>& current() {
    static std::optional<Session> s;
    return s;
}

// --- The lines a language's run hands to the report -----------------------------------------------

QString Escape(QString field) {
    // The backslash goes first. Replaced last, it would double the backslash that a tab had just
    // become part of, and the tab would read back as a backslash and a "t".
    return field.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

// Undoes Escape in one pass from left to right, since replacing sequence by sequence would go
// wrong: two backslashes and a "t" stand for a backslash and a "t", not for a backslash and a tab.
QString Unescape(const QString& field) {
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const QChar next = field[++i];
        // Any other character stands for itself, which also covers the escaped backslash.
        out += next == QLatin1Char('t')   ? QChar('\t')
               : next == QLatin1Char('n') ? QChar('\n')
               : next == QLatin1Char('r') ? QChar('\r')
                                          : next;
    }
    return out;
}

const char* KindName(Finding::Kind kind) {
    switch (kind) {
        case Finding::Kind::Cut:
            return "CUT";
        case Finding::Kind::Overlap:
            return "OVERLAP";
        case Finding::Kind::Same:
            return "SAME";
        case Finding::Kind::Missing:
            return "MISSING";
        case Finding::Kind::Resized:
            return "RESIZED";
        case Finding::Kind::Large:
            return "LARGE";
        case Finding::Kind::Outside:
            return "OUTSIDE";
    }
    return "?";
}

// Searches by way of KindName, so both directions share one spelling. A new kind has to be added
// to this list too, or ReadReport takes it for Missing and the allowance file cannot name it. Case
// is ignored: "cut" in an allowance is Cut.
std::optional<Finding::Kind> KindOf(const QString& name) {
    for (Finding::Kind kind :
         {Finding::Kind::Cut, Finding::Kind::Overlap, Finding::Kind::Same, Finding::Kind::Missing,
          Finding::Kind::Resized, Finding::Kind::Large, Finding::Kind::Outside})
        if (name.compare(QLatin1String(KindName(kind)), Qt::CaseInsensitive) == 0) return kind;
    return std::nullopt;
}

// A finding is a line of seven fields starting with F, a seen text one of four starting with S.
// ReadReport tells them apart by letter and count, so both functions must change together. The
// language is not written; the reader knows whose file it opens.
bool WriteSession(const Session& session, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream out(&file);
    for (const Finding& f : session.findings())
        out << "F\t" << KindName(f.kind) << '\t' << Escape(f.window) << '\t' << Escape(f.control) << '\t'
            << Escape(f.text) << '\t' << Escape(f.needed) << '\t' << Escape(f.given) << '\n';
    for (const Seen& s : session.seen())
        out << "S\t" << Escape(s.window) << '\t' << Escape(s.control) << '\t' << Escape(s.text) << '\n';
    return out.status() == QTextStream::Ok;
}

struct Report {
    std::vector<Finding> findings;
    std::vector<Seen> seen;
};

bool ReadReport(const QString& path, const QString& language, Report& report) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        // Empty parts are kept here, so a finding with an empty text still has its seven fields.
        const QStringList f = in.readLine().split(QLatin1Char('\t'));
        if (f.size() == 7 && f[0] == QLatin1String("F")) {
            // An unknown kind is still reported, as Missing, rather than dropped.
            report.findings.push_back({KindOf(f[1]).value_or(Finding::Kind::Missing), Unescape(f[2]),
                                       Unescape(f[3]), language, Unescape(f[4]), Unescape(f[5]),
                                       Unescape(f[6])});
        } else if (f.size() == 4 && f[0] == QLatin1String("S")) {
            report.seen.push_back({Unescape(f[1]), Unescape(f[2]), Unescape(f[3])});
        }
    }
    return true;
}

// --- The allowance file -------------------------------------------------------------------------

// A line: kind, program ("*" for every one), window pattern, control
// pattern, text pattern and the reason, separated by tabs. Patterns are
// regular expressions that must match the whole field.
struct Allowance {
    Finding::Kind kind;
    QString program;
    QRegularExpression window;
    QRegularExpression control;
    QRegularExpression text;
    int line;
};

// A text of several lines (a message box's) is one field: "." reaches
// across its line breaks.
QRegularExpression Whole(const QString& pattern) {
    // The pattern is anchored as a group: "OK|Cancel" matches "OK" and "Cancel", but not "OK
    // button".
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::DotMatchesEverythingOption);
}

// A bad line is noted in errors and reading goes on, so one run shows them all; any error makes
// RunBoth fail. The reason must be there as the sixth field but is not kept.
std::vector<Allowance> ReadAllowances(const QString& path, const QString& program, QStringList& errors) {
    std::vector<Allowance> allowances;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errors << QStringLiteral("cannot read the allowance file %1").arg(path);
        return allowances;
    }
    QTextStream in(&file);
    // Blank lines and comments are counted too, so the number in a message is the line's number in
    // the file.
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // Several tabs in a row count as one, so columns can be lined up. A field therefore cannot
        // be left empty: an empty text needs a pattern that matches it, such as ".*".
        const QStringList f = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        const auto kind = f.size() == 6 ? KindOf(f[0]) : std::nullopt;
        if (!kind) {
            errors << QStringLiteral("%1:%2: six fields separated by tabs, the first a kind")
                          .arg(path)
                          .arg(number);
            continue;
        }
        // Lines for other programs are dropped before their patterns are compiled, so a broken
        // pattern shows up only in a program the line applies to.
        if (f[1] != QLatin1String("*") && f[1] != program) continue;
        Allowance a{*kind, f[1], Whole(f[2]), Whole(f[3]), Whole(f[4]), number};
        if (!a.window.isValid() || !a.control.isValid() || !a.text.isValid()) {
            errors << QStringLiteral("%1:%2: a pattern that is no regular expression").arg(path).arg(number);
            continue;
        }
        allowances.push_back(std::move(a));
    }
    return allowances;
}

// One matching line is enough. Language and sizes are not compared, so an allowance holds for both
// languages and however much is cut.
bool Allowed(const std::vector<Allowance>& allowances, const Finding& f) {
    return std::any_of(allowances.begin(), allowances.end(), [&](const Allowance& a) {
        return a.kind == f.kind && a.window.match(f.window).hasMatch() &&
               a.control.match(f.control).hasMatch() && a.text.match(f.text).hasMatch();
    });
}

// --- The two runs -------------------------------------------------------------------------------

int RunLanguage(int argc, char** argv, const char* language, const QString& output,
                const std::function<int(int, char**)>& runTests) {
    // The test's own arguments, without the run's.
    std::vector<char*> testArgs;
    // Skips each switch together with its value: "test --text-check-language DEU
    // --text-check-output out -v2" becomes "test -v2".
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], kLanguageSwitch) == 0 || std::strcmp(argv[i], kOutputSwitch) == 0) {
            ++i;
            continue;
        }
        testArgs.push_back(argv[i]);
    }
    // QApplication is shown only the program's name, so it does not act on the test's arguments.
    // It keeps a reference to this count, which must outlive it.
    int programArgc = 1;
    QApplication app(programArgc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    // As a program of the suite starts: Qt's own texts in the system's language.
    AfxLoadSystemToolkitTranslation();
    // Set before the tests run; otherwise session() would make an English one in the German run.
    current().emplace(QString::fromLatin1(language));
    const int result = runTests(static_cast<int>(testArgs.size()), testArgs.data());
    // Written even when tests failed, so the parent can list the findings along with the failure.
    if (!WriteSession(*current(), output)) {
        std::fprintf(stderr, "text check: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return result;
}

void Print(const Finding& f) {
    // Only these two kinds hold a needed and a given size in the last two fields; the others print
    // theirs without the words.
    const bool sizes = f.kind == Finding::Kind::Cut || f.kind == Finding::Kind::Large;
    std::printf("%-8s %s | %s | %s | \"%s\" | %s | %s\n", KindName(f.kind), qPrintable(f.window),
                qPrintable(f.control), qPrintable(f.language),
                qPrintable(QString(f.text).replace(QLatin1Char('\n'), QLatin1String("\\n"))),
                sizes ? qPrintable(QStringLiteral("needs ") + f.needed) : qPrintable(f.needed),
                sizes ? qPrintable(QStringLiteral("given ") + f.given) : qPrintable(f.given));
}

int RunBoth(int argc, char** argv, const QString& program) {
    const std::filesystem::path folder = kivo::testing::testRoot();
    const std::filesystem::path screen = folder / "text-check-screen.json";
    // The file is closed at the end of this if statement, so its content is written out before a
    // child reads it.
    if (QFile file(QString::fromStdString(screen.string()));
        !file.open(QIODevice::WriteOnly) || file.write(kScreen) < 0) {
        std::fprintf(stderr, "text check: cannot write %s\n", screen.c_str());
        return 1;
    }
    pid_t pids[2] = {};
    QString outputs[2];
    for (int i = 0; i < 2; ++i) {
        outputs[i] =
            QString::fromStdString((folder / (std::string("text-check-") + kRuns[i].language)).string());
        platform::process::Command command;
        // The link names the running executable itself, whatever argv[0] says and whatever the
        // working directory is.
        command.program = std::filesystem::read_symlink("/proc/self/exe");
        command.arguments = {kLanguageSwitch, kRuns[i].language, kOutputSwitch, outputs[i].toStdString()};
        for (int a = 1; a < argc; ++a) command.arguments.emplace_back(argv[a]);
        // A root of its own for each run, inside this one.
        command.environment = {{"KIVO_TEST_PROCESS_ROOT", ""},
                               {"QT_QPA_PLATFORM", "offscreen:configfile=" + screen.string()},
                               {"LC_ALL", kRuns[i].locale},
                               {"LANG", kRuns[i].locale},
                               {"LANGUAGE", ""}};
        std::error_code ec;
        pids[i] = platform::process::start(command, ec);
        if (!pids[i]) {
            std::fprintf(stderr, "text check: cannot start the %s run: %s\n", kRuns[i].language,
                         ec.message().c_str());
            return 1;
        }
    }
    int failed = 0;
    Report reports[2];
    // Both children are already running side by side; only the waiting is done in turn.
    for (int i = 0; i < 2; ++i) {
        if (!platform::process::waitForExit(pids[i], kRunLimit)) {
            platform::process::terminate(pids[i]);
            platform::process::waitForExit(pids[i], std::chrono::seconds(5));
            std::printf("text check: the %s run did not end in time\n", kRuns[i].language);
            ++failed;
            continue;
        }
        // A run without an exit code counts as failed. Its report is read all the same, as it may
        // hold findings.
        if (platform::process::exitCode(pids[i]).value_or(1) != 0) {
            std::printf("text check: the %s run failed\n", kRuns[i].language);
            ++failed;
        }
        if (!ReadReport(outputs[i], QString::fromLatin1(kRuns[i].language), reports[i])) {
            std::printf("text check: the %s run wrote no report\n", kRuns[i].language);
            ++failed;
        }
    }

    std::vector<Finding> findings = reports[0].findings;
    findings.insert(findings.end(), reports[1].findings.begin(), reports[1].findings.end());
    for (Finding& same : textsAlike(reports[0].seen, reports[1].seen)) findings.push_back(std::move(same));

    QStringList errors;
    const std::vector<Allowance> allowances =
        ReadAllowances(QStringLiteral(KIVO_TEXT_ALLOWANCE), program, errors);
    for (const QString& error : errors) std::printf("text check: %s\n", qPrintable(error));
    int reported = 0;
    for (const Finding& f : findings) {
        if (Allowed(allowances, f)) continue;
        Print(f);
        ++reported;
    }
    std::printf("text check of %s: %d finding(s)\n", qPrintable(program), reported);
    std::fflush(stdout);
    // Zero needs both runs to succeed, no finding left over and an allowance file without errors.
    return failed || reported || !errors.isEmpty() ? 1 : 0;
}

}  // namespace

// A test started without run() gets an English session on first use.
Session& session() {
    if (!current()) current().emplace(QStringLiteral("ENG"));
    return *current();
}

framework::ModalScript::DialogCallback checkAndCancel(const QString& state) {
    // The state is captured by value because the callback is called after this function has
    // returned. The dialog is measured while still open, then ended as if cancelled.
    return [state](CDialog& dialog) {
        session().check(&dialog, state);
        dialog.EndDialog(IDCANCEL);
    };
}

void checkPages(CPropertySheet& sheet, const QString& state) {
    session().checkPages(sheet, state);
}

void finishScript(const framework::ModalScript& script) {
    QStringList unexpected;
    // Caption and text go in with one arg call, so a "%3" inside a caption is not taken for a
    // placeholder.
    for (const framework::ModalRecord& shown : script.unexpected())
        unexpected << QStringLiteral("%1 %2: %3").arg(shown.dialogId).arg(shown.caption, shown.text);
    // On failure this macro and the next return from finishScript, so the modals are checked only
    // when the script met nothing unexpected and has no answers left.
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QStringLiteral("; "))));
    QCOMPARE(script.pendingAnswers(), std::size_t{0});
    session().checkModals(script, QString::fromLatin1(QTest::currentTestFunction()));
}

int run(int argc, char** argv, const QString& program, const std::function<int(int, char**)>& runTests) {
    const char* language = nullptr;
    QString output;
    // Stops one short of the end because a switch needs a value after it; a switch as the last
    // argument is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], kLanguageSwitch) == 0) language = argv[i + 1];
        if (std::strcmp(argv[i], kOutputSwitch) == 0) output = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (language && !output.isEmpty()) return RunLanguage(argc, argv, language, output, runTests);
    return RunBoth(argc, argv, program);
}

}  // namespace kivo::textcheck
