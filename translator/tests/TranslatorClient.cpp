/*
 * Runs the registration tool as a child process and drives the translation control through its
 * dispatch interface. The control must be registered before a client is constructed, because the
 * constructor makes it by class id. The typed helpers convert what Call or Get returns, and those
 * two and Put all end in Invoke, where the result code is checked. A failed call is recorded as a
 * test failure and the helper still returns a value, so the calling test runs on.
 */
#include "translator/tests/TranslatorClient.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QTest>

#include "platform/com/Creation.h"
#include "testing/TestRoot.h"
#include "translator/KSTranslator.h"

extern char** environ;

namespace com = platform::com;

namespace translatortest {

int RunRegTool(std::vector<std::string> args) {
    const std::string program = (kivo::testing::binDir() / "kivoregsvr").string();
    args.insert(args.begin(), program);
    // The pointers lead into the strings of `args`, which must not change until the child is
    // started. The list ends with a null pointer, as posix_spawn expects.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A child ended by a signal has no exit status and gives -1, which no real status (0 to 255)
    // can be mistaken for.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TranslatorClient::TranslatorClient() {
    const com::HRESULT hr = com::createInstance(kstranslator::CLSID_KSTranslator, m_control);
    QTest::qVerify(hr == com::S_OK, "createInstance", "the control is made by class id", __FILE__, __LINE__);
}

com::Variant TranslatorClient::Invoke(com::DispId id, com::InvokeKind kind, std::vector<Variant> args) {
    Variant result;
    const com::HRESULT hr = m_control->Invoke(id, kind, args, &result, nullptr);
    // qVerify is called directly because the QVERIFY macro contains a plain return, which does not
    // compile in a function that returns a value.
    QTest::qVerify(hr == com::S_OK, "Invoke",
                   qPrintable(QStringLiteral("dispatch id %1 answered 0x%2")
                                  .arg(id)
                                  .arg(static_cast<uint32_t>(hr), 8, 16, QChar('0'))),
                   __FILE__, __LINE__);
    return result;
}

com::Variant TranslatorClient::Call(com::DispId id, std::vector<Variant> args) {
    return Invoke(id, com::InvokeKind::Method, std::move(args));
}

com::Variant TranslatorClient::Get(com::DispId id) {
    return Invoke(id, com::InvokeKind::PropertyGet, {});
}

void TranslatorClient::Put(com::DispId id, Variant value) {
    Invoke(id, com::InvokeKind::PropertyPut, {std::move(value)});
}

bool TranslatorClient::CallBool(com::DispId id, std::vector<Variant> args) {
    bool value = false;
    Call(id, std::move(args)).toBool(value);
    return value;
}

int32_t TranslatorClient::CallInt(com::DispId id, std::vector<Variant> args) {
    int32_t value = 0;
    Call(id, std::move(args)).toInt32(value);
    return value;
}

std::string TranslatorClient::CallString(com::DispId id, std::vector<Variant> args) {
    std::string value;
    Call(id, std::move(args)).toString(value);
    return value;
}

int32_t TranslatorClient::GetInt(com::DispId id) {
    int32_t value = 0;
    Get(id).toInt32(value);
    return value;
}

}  // namespace translatortest
