#pragma once

// The main of a program's text check test. The test is a Qt Test object
// whose functions open the program's windows and hand them to session():
//
//     class StudioTextCheck : public QObject {
//         Q_OBJECT
//     private slots:
//         void aboutBox() { ...; kivo::textcheck::session().check(&dialog); }
//     };
//     KIVO_TEXT_CHECK_MAIN(StudioTextCheck, "studio")
//
// The test program runs itself twice, side by side: once in English and
// once in German (the German system locale, Qt's own texts in German;
// session().german() tells the test to set its program's language too).
// Each run has a KIVO_ROOT of its own, and a screen of 1024 x 768. Then it
// reports, one line each, every window larger than that screen or lying
// partly off it (or outside the client area it lies in), every text that
// does not fit its room or overlaps another, every text
// with letters that is the same in German as in English, and every dialog
// template that was not checked, except what the allowance file
// (testing/text-allowance.txt) allows for this program, and fails when
// there is any.

#include <QApplication>
#include <QtTest>
#include <functional>

#include "framework/modal/ModalScript.h"
#include "testing/TextCheck.h"

class CPropertySheet;

namespace kivo::textcheck {

// The session of the language this process checks.
Session& session();

// A dialog script's step that checks the dialog as it opens and ends it
// with Cancel.
framework::ModalScript::DialogCallback checkAndCancel(const QString& state = QString());
// Checks every page of a sheet in turn.
void checkPages(CPropertySheet& sheet, const QString& state = QString());
// Ends a test function's script: every modal it met was meant and every
// answer used, and the message boxes it answered are checked as shown
// (Session::checkModals, under the test function's name).
void finishScript(const framework::ModalScript& script);

// `program` names the lines of the allowance file that apply; `runTests`
// runs the Qt Test object with the arguments given.
int run(int argc, char** argv, const QString& program, const std::function<int(int, char**)>& runTests);

}  // namespace kivo::textcheck

#define KIVO_TEXT_CHECK_MAIN(TestObject, program)                                            \
    int main(int argc, char* argv[]) {                                                       \
        return kivo::textcheck::run(argc, argv, program, [](int testArgc, char** testArgv) { \
            TestObject test;                                                                 \
            QTEST_SET_MAIN_SOURCE_PATH                                                       \
            return QTest::qExec(&test, testArgc, testArgv);                                  \
        });                                                                                  \
    }
