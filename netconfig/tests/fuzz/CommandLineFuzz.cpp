// Any bytes as QF-Net's command line, one argument a line: the switches are
// read, the file to open is the whole text, and a file the framework's
// reading takes is one of the arguments.

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/NetCommandLineInfo.h"
#include "testing/Fuzz.h"

using kivo::testing::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList arguments =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\n');
    CNetCommandLineInfo net;
    net.ParseArguments(arguments);
    fuzzCheck(net.m_strWholeText == arguments.join(' '), "the file to open is not the whole text");
    CCommandLineInfo framework;
    framework.ParseArguments(arguments);
    fuzzCheck(framework.m_strFileName.isEmpty() || arguments.contains(framework.m_strFileName),
              "the file to open is none of the arguments");
    return 0;
}
