#pragma once

// A motor's characteristics as the motor setting page holds them, one text
// per item (1 to 15 the motor data, 16 to 20 the overload thresholds), and
// what follows from them: the drive parameter values of the motor
// definition file and the file's text.
//
// Rotary and linear motors share item numbers but not titles and units;
// rotary motors have no items 1 and 2, linear ones no item 7.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

enum MotorType : int {
    MOTOR_ROTARY = 1,
    MOTOR_LINEAR = 2,
};

inline constexpr int kFirstMotorItem = 1;
inline constexpr int kLastMotorItem = 15;
inline constexpr int kFirstOverloadItem = 16;
inline constexpr int kLastOverloadItem = 20;
// The overload items in the order the file lists them and Finish checks them.
inline constexpr int kOverloadOrder[] = {16, 17, 19, 18, 20};

// Whether the motor type has the item.
bool MotorItemShown(MotorType type, int item);
// The item's title and unit as they stand (before translation); empty for an
// item the motor type does not have.
QString MotorItemTitle(MotorType type, int item);
QString MotorItemUnit(MotorType type, int item);
// Whether the unit text is shown translated.
bool MotorItemUnitTranslated(MotorType type, int item);
// An item's value before the user changes it.
QString MotorItemDefault(int item);
// The key of an overload item in [Over Load Detections].
QString OverloadKey(int item);

// The drive value of one item and whether it lies in the item's range (and
// is not 0). Item 9 is a percentage of item 8 as entered (`ratedValue`); it
// is out of range when that is 0.
bool ConvertMotorValue(bool bLinear, int item, double value, double ratedValue, double& result);

// The texts of items 1 to 20 (index 0 unused).
using MotorItemValues = std::array<QString, kLastOverloadItem + 1>;

// A decimal text as a double: its leading number, 0 for none.
double MotorItemNumber(const QString& text);

struct MotorDefinition {
    MotorType type = MOTOR_ROTARY;
    bool serialEncoder = false;
    MotorItemValues values;
    QString series;
};

// The text of a motor definition file (lines ending in CR LF). The keys of
// [Motor Data] are each shown item's title and unit as the page shows them:
// `shown` gives that form of a text (the translation).
QString MotorFileText(const MotorDefinition& motor, const std::function<QString(const QString&)>& shown);
// The key of a motor item in [Motor Data], from the texts as shown.
QString MotorDataKey(MotorType type, int item, const std::function<QString(const QString&)>& shown);
// The keys a motor item may have in [Motor Data], each once: first the one
// written from the texts as shown, then the one of the texts untranslated
// (the shipped files'), then those of the texts in each of `languages` (a
// file saved while another language was shown).
QStringList MotorDataKeys(MotorType type, int item, const std::function<QString(const QString&)>& shown,
                          const std::vector<std::function<QString(const QString&)>>& languages);
