// Any bytes as a motor definition file of the library: its checks and flags
// read it without fault, its series never names a folder outside the
// library, and its motor, read as the motor wizard reads it, written and
// read again, has the same data.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/profile/Profile.h"
#include "studio/wizards/MotorDefinition.h"
#include "studio/wizards/MotorFiles.h"
#include "testing/Fuzz.h"

namespace fs = std::filesystem;
using kivo::testing::fuzzCheck;

namespace {

QString shown(const QString& text) {
    return text;
}

// The motor as the wizard's pages take it from a file.
MotorDefinition readMotor(const fs::path& file) {
    MotorDefinition motor;
    const MotorFilePn190 pn190 = ReadMotorFilePn190(file);
    motor.type = pn190.linear ? MOTOR_LINEAR : MOTOR_ROTARY;
    motor.serialEncoder = pn190.serialEncoder;
    motor.series = QString::fromStdString(platform::profile::readString(file, "GENERAL", "MOTOR_SERIES"));
    for (int item = kFirstMotorItem; item <= kLastOverloadItem; ++item)
        motor.values[item] = MotorItemDefault(item);
    for (int item = kFirstMotorItem; item <= kLastMotorItem; ++item)
        if (MotorItemShown(motor.type, item))
            motor.values[item] = ReadMotorDataValue(file, MotorDataKeys(motor.type, item, shown, {}));
    for (int item = kFirstOverloadItem; item <= kLastOverloadItem; ++item)
        motor.values[item] = ReadMotorFileValue(file, "Over Load Detections", OverloadKey(item),
                                                MotorItemDefault(item).toLatin1().constData());
    return motor;
}

// The wizard writes a motor only once every item it shows is in range.
bool writable(const MotorDefinition& motor) {
    for (int item = kFirstMotorItem; item <= kLastOverloadItem; ++item) {
        double result = 0;
        if (MotorItemShown(motor.type, item) &&
            !ConvertMotorValue(motor.type == MOTOR_LINEAR, item, MotorItemNumber(motor.values[item]),
                               MotorItemNumber(motor.values[8]), result))
            return false;
    }
    return IsStorableMotorSeries(motor.series);
}

// Values compare without blanks at their ends, which no profile file keeps
// (a quoted value read may have them).
bool sameMotor(const MotorDefinition& a, const MotorDefinition& b) {
    if (a.type != b.type || a.serialEncoder != b.serialEncoder || a.series != b.series) return false;
    for (int item = kFirstMotorItem; item <= kLastOverloadItem; ++item)
        if (MotorItemShown(a.type, item) && a.values[item].trimmed() != b.values[item].trimmed())
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = kivo::testing::fuzzFile(data, size, "MOTOR.KSM");
    IsWholeMotorFile(file);
    IsSerialMotorFile(file);
    IsLinearMotorFile(file);
    const MotorFilePn190 pn190 = ReadMotorFilePn190(file);
    if (!pn190.value.isEmpty()) MergePn190("0x1234", pn190.value);

    const MotorDefinition read = readMotor(file);
    const QString folder = MotorSeriesFolder(read.series);
    fuzzCheck(IsPlainFileName(folder), "a series names a folder outside the library");
    if (!writable(read)) return 0;
    const QByteArray text = MotorFileText(read, shown).toUtf8();
    const fs::path written = kivo::testing::fuzzFile(reinterpret_cast<const uint8_t*>(text.constData()),
                                                     text.size(), "WRITTEN.KSM");
    fuzzCheck(IsWholeMotorFile(written), "a motor file written is not whole");
    fuzzCheck(sameMotor(readMotor(written), read), "read -> write -> read changed the motor");
    return 0;
}
