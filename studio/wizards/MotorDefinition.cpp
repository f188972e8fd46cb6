/*
 * Turns the motor characteristics entered in the wizard into the text of a motor definition file.
 * Constant tables hold the titles, units and overload defaults, and small lookups over them decide
 * what a motor type shows. ConvertMotorValue scales an entered number to the drive's unit and
 * judges its range; MotorFileText takes scaled numbers through Drive for [Parameters] and copies
 * the entered texts unchanged into the other sections. Since Drive drops the range verdict, the
 * items have to be checked before the text is built.
 */
#include "studio/wizards/MotorDefinition.h"

#include <cmath>
#include <cstdlib>

#include "studio/support/Conversions.h"

namespace {

// Wording of one motor item for both motor types. Empty texts stand where a type lacks the item,
// in step with MotorItemShown; a false translated flag puts the unit into the file key as it
// stands.
struct ItemText {
    const char* linearTitle;
    const char* linearUnit;
    bool linearUnitTranslated;
    const char* rotaryTitle;
    const char* rotaryUnit;
    bool rotaryUnitTranslated;
};

// Items 1 to 15.
constexpr ItemText kItems[] = {
    {"Magnetic Pitch - North to South", "mm", false, "", "", false},
    {"Linear Scale Pitch", "µm", false, "", "", false},
    {"Counts per Scale Pitch", "Counts/Scale Pitch", true, "Encoder Resolution", "Counts/Rev", true},
    {"Rated Speed", "m/sec", true, "Rated Speed", "rpm", true},
    {"Maximum Speed", "m/sec", true, "Maximum Speed", "rpm", true},
    {"Over Speed Detect Level", "% of Maximum Speed", true, "Over Speed Detect Level", "% of Maximum Speed",
     true},
    {"", "", false, "Number of Poles-pairs", "-", false},
    {"Rated Force", "N", false, "Rated Torque", "Nm", true},
    {"Peak Force", "N", false, "Peak Torque", "Nm", false},
    {"Rated Current", "Arms", true, "Rated Current", "Arms", true},
    {"Peak Current", "Ao-p", true, "Peak Current", "Ao-p", true},
    {"Back EMF Constant between two phases", "Vrms/(m/sec)", true, "Back EMF Constant between two phases",
     "Vrms/rpm", true},
    {"Moving Mass (Without load)", "Kg", true, "Motor Inertia", "Kg cm^2", true},
    {"Resistance between two phases", "ohm", false, "Resistance between two phases", "ohm", false},
    {"Inductance between two phases", "mH", false, "Inductance between two phases", "mH", false},
};

struct OverloadText {
    int item;
    const char* key;
    const char* value;
};

constexpr OverloadText kOverloads[] = {
    {16, "OL Detect Base Torque[%]", "115"},  {17, "OL Detect Medium Torque[%]", "200"},
    {18, "OL Detect Medium Time[sec]", "10"}, {19, "OL Detect High Torque[%]", "250"},
    {20, "OL Detect High Time[sec]", "3"},
};

// The table starts at item 1, so item 3 is kItems[2]; a number outside 1 to 15 gives null, which
// callers test.
const ItemText* Item(int item) {
    return item >= kFirstMotorItem && item <= kLastMotorItem ? &kItems[item - kFirstMotorItem] : nullptr;
}

const OverloadText* Overload(int item) {
    for (const OverloadText& overload : kOverloads)
        if (overload.item == item) return &overload;
    return nullptr;
}

constexpr double kWordMax = 65535;

// The drive value of item i, truncated toward zero.
long long Drive(const MotorDefinition& motor, int item) {
    double result = 0;
    // The verdict is ignored, so a refused value is still passed on as computed. Item 8 goes along
    // every time, though only item 9 divides by it. A rated current of 2.8 gives 39.598 and so 39.
    ConvertMotorValue(motor.type == MOTOR_LINEAR, item, MotorItemNumber(motor.values[item]),
                      MotorItemNumber(motor.values[8]), result);
    return static_cast<long long>(std::trunc(result));
}

// The low byte of the drive value, two hexadecimal digits.
QString LowByte(const MotorDefinition& motor, int item) {
    return DecToHex4(QString::number(Drive(motor, item))).right(2);
}

QString Untranslated(const QString& text) {
    return text;
}

}  // namespace

bool MotorItemShown(MotorType type, int item) {
    if (item >= kFirstOverloadItem && item <= kLastOverloadItem) return true;
    if (!Item(item)) return false;
    return type == MOTOR_LINEAR ? item != 7 : item > 2;
}

QString MotorItemTitle(MotorType type, int item) {
    const ItemText* text = Item(item);
    if (!text || !MotorItemShown(type, item)) return QString();
    return QString::fromUtf8(type == MOTOR_LINEAR ? text->linearTitle : text->rotaryTitle);
}

QString MotorItemUnit(MotorType type, int item) {
    const ItemText* text = Item(item);
    if (!text || !MotorItemShown(type, item)) return QString();
    return QString::fromUtf8(type == MOTOR_LINEAR ? text->linearUnit : text->rotaryUnit);
}

bool MotorItemUnitTranslated(MotorType type, int item) {
    const ItemText* text = Item(item);
    return text && (type == MOTOR_LINEAR ? text->linearUnitTranslated : text->rotaryUnitTranslated);
}

QString MotorItemDefault(int item) {
    if (const OverloadText* overload = Overload(item)) return overload->value;
    return item == 6 ? "10" : "1";
}

QString OverloadKey(int item) {
    const OverloadText* overload = Overload(item);
    return overload ? QString::fromLatin1(overload->key) : QString();
}

bool ConvertMotorValue(bool bLinear, int item, double value, double ratedValue, double& result) {
    // Set before any check, so the caller gets a number even when the answer is false; item 9 with
    // a rated value of 0 hands back the entered value.
    result = value;
    double low = 0;
    double high = kWordMax;
    switch (item) {
        case 1:
        case 11:
            result = value * 10;
            break;
        case 3:
            // 49380 counts per revolution give 12345. The rotary limit exceeds one word because
            // MotorFileText spreads this value over two parameters.
            result = bLinear ? value : value / 4;
            high = bLinear ? 256 : 4199999;
            break;
        case 4:
        case 5:
            // The result must fit one byte, as MotorFileText packs items 4 to 7 in pairs: 3000 rpm
            // gives 30, 1.5 m/sec gives 15.
            result = bLinear ? value * 10 : value / 100;
            high = 255;
            break;
        case 6:
            low = 1;
            high = 15;
            break;
        case 7:
            // Pole pairs become poles, so 4 gives 8; a linear motor has no such entry and gets the
            // fixed 2 that its PnF06 line needs.
            result = bLinear ? 2 : value * 2;
            low = 1;
            high = 255;
            break;
        case 8:
            result = bLinear ? value : value * 100;
            break;
        case 9:
            if (ratedValue == 0) return false;
            result = value / ratedValue * 100;
            break;
        case 10:
            // The square root of 2 turns the rms entry into a peak value, the form in which item
            // 11 is entered already.
            result = std::sqrt(2.0) * value * 10;
            break;
        case 12:
            result = bLinear ? value * 10 / std::sqrt(3.0) : value * 10000 / std::sqrt(3.0);
            break;
        case 13:
            result = value * 100;
            break;
        case 14:
            // Half the resistance between two phases is that of one phase: 3 ohm gives 1500. Item
            // 15 is halved likewise.
            result = value * 1000 / 2;
            break;
        case 15:
            result = value * 100 / 2;
            break;
        case 18:
            result = value / 10;
            break;
        default:  // 2, 16, 17, 19, 20: as entered
            break;
    }
    // A result of 0 fails even where low is 0. The test sees the fraction that Drive later cuts
    // off.
    return result != 0 && result >= low && result <= high;
}

double MotorItemNumber(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    return std::strtod(bytes.constData(), nullptr);
}

QString MotorDataKey(MotorType type, int item, const std::function<QString(const QString&)>& shown) {
    const QString unit = MotorItemUnit(type, item);
    return shown(MotorItemTitle(type, item)) + "[" +
           (MotorItemUnitTranslated(type, item) ? shown(unit) : unit) + "]";
}

QStringList MotorDataKeys(MotorType type, int item, const std::function<QString(const QString&)>& shown,
                          const std::vector<std::function<QString(const QString&)>>& languages) {
    // The order is a priority, because ReadMotorDataValue stops at the first key it finds;
    // removeDuplicates keeps the first of equal texts and so preserves it.
    QStringList keys{MotorDataKey(type, item, shown), MotorDataKey(type, item, Untranslated)};
    for (const auto& language : languages) keys << MotorDataKey(type, item, language);
    keys.removeDuplicates();
    return keys;
}

QString MotorFileText(const MotorDefinition& motor, const std::function<QString(const QString&)>& shown) {
    const bool linear = motor.type == MOTOR_LINEAR;
    QString text;
    const auto line = [&text](const QString& key, const QString& value) {
        text += key + "=" + value + "\r\n";
    };
    const auto drive = [&motor](int item) { return QString::number(Drive(motor, item)); };

    text += "[Parameters]\r\n";
    // Six characters, as ReadMotorFilePn190 expects: a linear motor without serial encoder gives
    // 0x0103.
    line("Pn190", QString("0x0") + (motor.serialEncoder ? '0' : '1') + '0' + (linear ? '3' : '2'));
    if (!linear) {
        // Split in decimal, not by words: 12345 becomes Pn192=2345 and Pn193=1.
        line("Pn192", QString::number(Drive(motor, 3) % 10000));
        line("Pn193", QString::number(Drive(motor, 3) / 10000));
    } else {
        line("Pn199", drive(3));
        line("Pn280", drive(2));
        line("PnEA0", "0x0010");
    }
    if (motor.serialEncoder) line("PnF03", linear ? "0x4408" : "0x5014");
    // Two bytes share a word: 4500 rpm maximum and 3000 rpm rated give 45 and 30, so 0x2D1E.
    line("PnF05", "0x" + LowByte(motor, 5) + LowByte(motor, 4));
    line("PnF06", "0x" + LowByte(motor, 7) + LowByte(motor, 6));
    static const char* const kItemParameters[] = {"PnF07", "PnF08", "PnF09", "PnF0A", "PnF0B",
                                                  "PnF0C", "PnF0D", "PnF0E", "PnF0F", "PnF10",
                                                  "PnF11", "PnF12", "PnF13"};
    // The names stand for items 8 to 20 in order, PnF07 for item 8 up to PnF13 for item 20, so the
    // list and this range must change together.
    for (int item = 8; item <= kLastOverloadItem; ++item) line(kItemParameters[item - 8], drive(item));
    if (linear) line("PnF15", drive(1));

    text += "[Motor Data]\r\n";
    for (int item = kFirstMotorItem; item <= kLastMotorItem; ++item)
        if (MotorItemShown(motor.type, item)) line(MotorDataKey(motor.type, item, shown), motor.values[item]);

    text += "[Over Load Detections]\r\n";
    for (const int item : kOverloadOrder) line(OverloadKey(item), motor.values[item]);

    text += "[GENERAL]\r\n";
    // Has to stay the last line: IsWholeMotorFile takes its absence as the sign of a file cut
    // short.
    line("MOTOR_SERIES", motor.series);
    return text;
}
