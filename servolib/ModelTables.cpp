/*
 * Answers lookups about a drive from constant tables, with no state of its own. A model lookup
 * asks GetModelFamily for the axis's family on each call, tests it against a bit mask or a short
 * list, and then indexes or scans a table. Text lookups go through pick(), which also refuses an
 * unknown language. The count functions set the bounds for their index functions, so a table, its
 * count and its index arithmetic must change together.
 */
#include "servolib/ModelTables.h"

#include <cstring>
#include <initializer_list>

#include "platform/text/Text.h"
#include "servolib/LibraryState.h"

namespace tvz {
namespace {

constexpr const char* kHelpPrefix = "zeltawin.chm::/";

// Model families as bits.
constexpr uint32_t familyBits(std::initializer_list<int32_t> families) {
    // Each family number becomes a bit position, so {0, 1, 2} gives 1 + 2 + 4 = 0x7. A number must
    // lie in 0 to 31 for the shift to be valid.
    uint32_t bits = 0;
    for (const int32_t f : families) bits |= 1u << f;
    return bits;
}
// This gives 0x38F. Families 4, 5 and 6 are not in the set, so lookups gated by it refuse them.
constexpr uint32_t kAll = familyBits({0, 1, 2, 3, 7, 8, 9});
constexpr uint32_t k012 = familyBits({0, 1, 2});

bool inFamilies(uint32_t bits, int32_t family) {
    // The range test has to come before the shift, because shifting by a negative count or by 32
    // and more is undefined. A family outside the range simply belongs to no set.
    return family >= 0 && family < 32 && ((bits >> family) & 1u);
}

bool hasFamily(std::initializer_list<int32_t> families, int32_t family) {
    for (const int32_t f : families)
        if (f == family) return true;
    return false;
}

// A text of one of the two languages.
int32_t pick(int16_t language, const char* japanese, const char* english, std::string& text) {
    // The language is tested before the text is assigned, so a refused language leaves the
    // caller's string as it was. Both candidates must be non-null, since the chosen one is
    // assigned to a std::string.
    if (language != TV_LANGUAGE_JAPANESE && language != TV_LANGUAGE_ENGLISH) return TV_ERR_LANGUAGE;
    text = language == TV_LANGUAGE_JAPANESE ? japanese : english;
    return TV_OK;
}

struct Texts {
    const char* english;
    const char* japanese;
};

// The position in the table is the signal number. AnalogMonitorSignalText tests for 0 to 7 with
// literal numbers, so a new row also needs a wider test there.
constexpr Texts kAnalogSignals[] = {
    {"Motor speed : 1V/1000r/min", "モータ回転速度：1V/1000r/min"},
    {"Speed reference : 1V/1000r/min", "速度指令：1V/1000r/min"},
    {"Torque reference : 1V/100%", "トルク指令：1V/100%"},
    {"Position error : 0.05V/1 reference unit", "位置偏差：0.05V/1指令単位"},
    {"Position error : 0.05V/100 reference unit", "位置偏差：0.05V/100指令単位"},
    {"Reference pulse frequency(converted to r/min)：1V/1000r/min",
     "指令パルス周波数[r/min換算]：1V/1000r/min"},
    {"Motor speed x 4 : 1V/250r/min", "モータ回転速度×4：1V/250r/min"},
    {"Motor speed x 8 : 1V/125r/min", "モータ回転速度×8：1V/125r/min"},
};
constexpr Texts kReservedSignal{"Reserved monitor signal", "予約モニタ信号"};

// Rows stand in level order, index 0 being level 1. The size comes from the header: a surplus row
// does not compile, but a missing one would leave null texts for pick().
constexpr Texts kRigidityLevels[kRigidityLevelCount] = {
    {"Low Rigidity[1/10]", "低剛性[1/10]"},    {"Low Rigidity[2/10]", "低剛性[2/10]"},
    {"Low Rigidity[3/10]", "低剛性[3/10]"},    {"Medium Rigidity[4/10]", "中剛性[4/10]"},
    {"Medium Rigidity[5/10]", "中剛性[5/10]"}, {"Medium Rigidity[6/10]", "中剛性[6/10]"},
    {"Medium Rigidity[7/10]", "中剛性[7/10]"}, {"High Rigidity[8/10]", "高剛性[8/10]"},
    {"High Rigidity[9/10]", "高剛性[9/10]"},   {"High Rigidity[10/10]", "高剛性[10/10]"},
};

constexpr Texts kInertiaReferences[kInertiaReferenceTypeCount] = {
    {"±1000r/min(4 turns MAX)", "±1000[r/min](最大4回転)"},
    {"±500r/min(2 turns MAX)", "±500[r/min](最大2回転)"},
    {"±250r/min(1 turns MAX)", "±250[r/min](最大1回転)"},
};

struct ControlModeEntry {
    Texts texts;
    int32_t code;
};
// The code of a switched pair is the sum of its two single modes: 8 + 2 = 10, 8 + 4 = 12, 4 + 1 =
// 5. The last two rows reuse 2 and 4, so a code alone does not identify a row; callers select by
// index.
constexpr ControlModeEntry kControlModes[kControlModeCount] = {
    {{"Speed Control", "速度制御"}, 2},
    {{"Position Control", "位置制御"}, 4},
    {{"Torque Control", "トルク制御"}, 1},
    {{"Internal Setting Speed Control", "内部設定速度制御"}, 8},
    {{"Internal Setting Speed Control<->Speed Control", "内部設定速度制御<->速度制御"}, 10},
    {{"Internal Setting Speed Control<->Position Control", "内部設定速度制御<->位置制御"}, 12},
    {{"Internal Setting Speed Control<->Torque Control", "内部設定速度制御<->トルク制御"}, 9},
    {{"Position Control<->Speed Control", "位置制御<->速度制御"}, 6},
    {{"Position Control<->Torque Control", "位置制御<->トルク制御"}, 5},
    {{"Torque Control<->Speed Control", "トルク制御<->速度制御"}, 3},
    {{"Speed Control<->Zero Clamp", "速度制御<->ゼロクランプ"}, 2},
    {{"Position Control<->Inhibit", "位置制御<->インヒビット"}, 4},
};

// 21 ids. Their order is what callers see through the index of NctParameterId and GainParameterId.
constexpr int32_t kNct38[] = {0x802, 0x803, 0x804, 0x805, 0x806, 0x808, 0x809, 0x80A, 0x80B, 0x80C, 0x80D,
                              0x80E, 0x80F, 0x810, 0x811, 0x812, 0x813, 0x814, 0x816, 0x818, 0x819};
// 26 ids: those of kNct38 plus 0x807 and 0x81B to 0x81E. As 0x807 sits in the middle, the two
// tables differ from index 5 on, where one gives 0x808 and the other 0x807.
constexpr int32_t kNct79[] = {0x802, 0x803, 0x804, 0x805, 0x806, 0x807, 0x808, 0x809, 0x80A,
                              0x80B, 0x80C, 0x80D, 0x80E, 0x80F, 0x810, 0x811, 0x812, 0x813,
                              0x814, 0x816, 0x818, 0x819, 0x81B, 0x81C, 0x81D, 0x81E};
constexpr int32_t kGain12[] = {0x119, 0x100, 0x101, 0x102, 0x401};

// Id 2 is left out for families outside k012, so an index into the visible list is not always the
// id minus one.
constexpr TraceQuantity kTraceQuantities[] = {
    {1, "トルク指令", "[%]", 1000},          {2, "速度指令", "[r/min]", 10000},
    {3, "指令パルス速度", "[r/min]", 10000}, {4, "フィードバック速度", "[r/min]", 10000},
    {5, "位置偏差", "[指令単位]", 35000},
};
// Ids and register codes are numbered differently: id 4 has register code 1, while id 2 has code
// 2. That is why there is one lookup by id and another by code.
constexpr TraceObject kTraceObjects[] = {{1, 0, 1}, {2, 2, 2}, {3, 3, 3}, {4, 1, 2}, {5, 4, 4}};

// Ties a signal to the families that have it. Lookups copy out just the signal; the mask stays
// here.
struct SignalRow {
    TraceSignal signal;
    uint32_t families;
};
// Rows must stay in ascending id order, because IoTraceSignal numbers them by position after
// leaving out the rows of other families. Ids 18 and 19 are not used, so neither id nor position
// can be computed from the other.
constexpr SignalRow kSignals[] = {
    {{1, "/S-ON", 0, 0}, kAll},
    {{2, "/P-CON", 1, 0}, kAll},
    {{3, "/ALRST", 6, 0}, kAll},
    {{4, "P-OT", 2, 0}, kAll},
    {{5, "N-OT", 3, 0}, kAll},
    {{6, "/P-CL", 4, 0}, kAll},
    {{7, "/N-CL", 5, 0}, kAll},
    {{8, "ALM", 128, 1}, kAll},
    {{9, "SEN", 7, 0}, familyBits({0, 1, 2, 7, 9})},
    {{10, "/BK", 135, 1}, kAll},
    {{11, "/S-RDY", 132, 0}, kAll},
    {{12, "/V-CMP", 130, 0}, k012},
    {{13, "/COIN", 129, 0}, kAll},
    {{14, "/TGON", 131, 0}, kAll},
    {{15, "ALO1", 139, 0}, kAll},
    {{16, "ALO2", 140, 0}, kAll},
    {{17, "ALO3", 141, 0}, kAll},
    {{20, "/SPD-D", 8, 0}, k012},
    {{21, "/SPD-A", 9, 0}, k012},
    {{22, "/SPD-B", 10, 0}, k012},
    {{23, "/ZCLAMP", 12, 0}, k012},
    {{24, "/INHIBIT", 13, 0}, kAll},
    {{25, "/G-SEL", 14, 0}, kAll},
    {{26, "/DEC", 15, 0}, familyBits({2})},
    {{27, "/CLT", 133, 0}, kAll},
    {{28, "/WARN", 136, 0}, kAll},
    {{29, "/NEAR", 137, 0}, kAll},
    {{30, "/C-PHASE", 138, 0}, k012},
    {{31, "C-SEL", 11, 0}, kAll},
    {{32, "VLT", 134, 0}, k012},
};

// These texts exist in Japanese only, which is why TriggerKindText takes no language.
constexpr const char* kTriggerKinds[] = {"エッジなし", "立ち上がり", "立ち下がり", "立ち上がり／立ち下がり"};

struct HelpTopic {
    int16_t topic;
    const char* page;
};
// Scanned from the top for an exact topic number. Several topics may share a page, as 1700 to 2000
// do.
constexpr HelpTopic kHelpTopics[] = {
    {100, "maindis.htm"},
    {110, "start_cone.htm"},
    {120, "start_selc.htm"},
    {200, "ope_edit.htm#edit_prmtr"},
    {210, "ope_edit.htm#edit_prmtr_off"},
    {300, "ope_alm.htm"},
    {400, "ope_mni.htm#prdinfo"},
    {500, "ope_set.htm#abs_encdr"},
    {600, "ope_set.htm#ol_auttng_store"},
    {700, "ope_set.htm#origin_srch"},
    {800, "ope_trctng.htm#trace_func"},
    {900, "ope_trctng.htm#prmtr_autset"},
    {1000, "ope_jog.htm"},
    {1100, "ope_sltn_inr.htm"},
    {1200, "ope_sltn_mca.htm"},
    {1300, "ope_sltn_gin.htm"},
    {1400, "ope_set.htm#ol_auttng_rigset"},
    {1500, "tecsapport.htm"},
    {1600, "ope_edit.htm#online_edit"},
    {1700, "ope_mni.htm#monitor"},
    {1800, "ope_mni.htm#monitor"},
    {1900, "ope_mni.htm#monitor"},
    {2000, "ope_mni.htm#monitor"},
    {2100, "ope_set.htm#offset_adjst_spdtrq"},
    {2200, "ope_set.htm#offset_adjst_anlgmni"},
    {2300, "ope_set.htm#offset_adjst_mtrcrnt"},
};

bool traceQuantityIn(int32_t id, int32_t family) {
    // Only id 2 depends on the family. Other ids pass for any family, even an unsupported one, so
    // callers test kAll first. Trace quantities and trace objects both use this rule and must
    // therefore agree on what id 2 is.
    return id != 2 || inFamilies(k012, family);
}

// Families 3 and 8 share one table, 7 and 9 another.
bool isFamily38(int32_t family) {
    return family == 3 || family == 8;
}
bool isFamily79(int32_t family) {
    return family == 7 || family == 9;
}

}  // namespace

int32_t AnalogMonitorSignalText(int16_t language, int32_t signal, std::string& text) {
    // Any signal number gets a text, so the language is the only thing that can make this lookup
    // fail.
    const Texts& t = signal >= 0 && signal <= 7 ? kAnalogSignals[signal] : kReservedSignal;
    return pick(language, t.japanese, t.english, text);
}

int32_t RigidityLevel(int16_t language, int index, int32_t* level, std::string& text) {
    // The index is tested before the language, so a call with both wrong gets TV_ERR_NOT_FOUND.
    // The level is written last, after the text was accepted: index 3 gives level 4 and "Medium
    // Rigidity[4/10]".
    if (index < 0 || index >= kRigidityLevelCount) return TV_ERR_NOT_FOUND;
    if (const int32_t code =
            pick(language, kRigidityLevels[index].japanese, kRigidityLevels[index].english, text))
        return code;
    *level = index + 1;
    return TV_OK;
}

int32_t OnlineInertiaMonitor(int16_t language, TvMonitorInfo* info) {
    std::string category, name, on, off;
    // This first call settles whether the language is valid. The next three use the same language
    // and cannot fail, so their results are not checked.
    if (const int32_t code = pick(language, "カテゴリ", "Category", category)) return code;
    pick(language, "同定イナーシャ比", "Identified Inertia Ratio", name);
    pick(language, "ON時の内容", "Content when ON", on);
    pick(language, "OFF時の内容", "Content when OFF", off);
    // Clears the record only after the language was accepted, so a refused call leaves it
    // untouched. Fields not set below stay zero.
    std::memset(info, 0, sizeof *info);
    using platform::text::copyToField;
    info->monitor_id = -1;
    copyToField(info->user_constant, sizeof info->user_constant, "Fn007");
    copyToField(info->category_name, sizeof info->category_name, category);
    copyToField(info->monitor_name, sizeof info->monitor_name, name);
    info->display_type = 1;
    copyToField(info->on_content, sizeof info->on_content, on);
    copyToField(info->off_content, sizeof info->off_content, off);
    info->size = 2;
    copyToField(info->unit, sizeof info->unit, "%");
    info->unit_multiplier = 1.0f;
    copyToField(info->unit_name, sizeof info->unit_name, "%");
    info->address = kOnlineInertiaRegister;
    info->user_level = 7;
    info->control_mode = 15;
    return TV_OK;
}

int32_t InertiaReferenceType(int16_t language, int index, int32_t* type, std::string& text) {
    // Unlike RigidityLevel, which returns the index plus one, this returns the index itself as the
    // type.
    if (index < 0 || index >= kInertiaReferenceTypeCount) return TV_ERR_NOT_FOUND;
    if (const int32_t code =
            pick(language, kInertiaReferences[index].japanese, kInertiaReferences[index].english, text))
        return code;
    *type = index;
    return TV_OK;
}

int32_t ControlMode(int16_t language, int index, std::string& text, int32_t* code) {
    if (index < 0 || index >= kControlModeCount) return TV_ERR_NOT_FOUND;
    const ControlModeEntry& entry = kControlModes[index];
    // The local is named `result` because `code` is the output pointer here. That output is
    // written only once the text has been picked.
    if (const int32_t result = pick(language, entry.texts.japanese, entry.texts.english, text)) return result;
    *code = entry.code;
    return TV_OK;
}

int32_t ExcitationSignalKind(int16_t language, int index, std::string& text, std::string& unit) {
    // Both candidates are the same text, so the call serves to refuse other languages. The index
    // is tested afterwards: a wrong index returns TV_ERR_NOT_FOUND with the text already set and
    // the unit untouched.
    if (const int32_t code = pick(language, "トルク指令", "トルク指令", text)) return code;
    if (index != 0) return TV_ERR_NOT_FOUND;
    unit = "[%]";
    return TV_OK;
}

int32_t CommandWaveform(int16_t language, int index, std::string& text) {
    // Same order as in ExcitationSignalKind: the language decides first, and the text is set even
    // when the index is then refused.
    if (const int32_t code = pick(language, "周期波   [低→高：振幅一定]", "周期波   [低→高：振幅一定]", text))
        return code;
    return index == 0 ? TV_OK : TV_ERR_NOT_FOUND;
}

int32_t InertiaTuningWizard(int16_t axis, int32_t* wizard) {
    // Family 0 has no entry in either group and gets TV_ERR_NOT_FOUND, with the output left as it
    // was.
    const int32_t family = GetModelFamily(axis);
    if (family == 1 || family == 2)
        *wizard = 0;
    else if (hasFamily({3, 7, 8, 9}, family))
        *wizard = 1;
    else
        return TV_ERR_NOT_FOUND;
    return TV_OK;
}

int32_t InertiaHelpPath(int16_t axis, int page, std::string& path) {
    const int32_t family = GetModelFamily(axis);
    // The family chooses the end of the file name and the page its start. Family 8 with page 1
    // gives "zeltawin.chm::/inr_slc_p.htm". Family 0 has no suffix and is refused, as is a page
    // other than 0 or 1.
    const char* suffix = family == 1          ? "m"
                         : family == 2        ? "h"
                         : isFamily38(family) ? "p"
                         : isFamily79(family) ? "pa"
                                              : nullptr;
    if (!suffix || (page != 0 && page != 1)) return TV_ERR_NOT_FOUND;
    path = std::string(kHelpPrefix) + (page == 0 ? "inr_set_" : "inr_slc_") + suffix + ".htm";
    return TV_OK;
}

int32_t NctParameterCount(int16_t axis, int32_t* count) {
    // The sizes come from the arrays, 21 for families 3 and 8 and 26 for 7 and 9, so adding an id
    // to a table needs no change here.
    const int32_t family = GetModelFamily(axis);
    if (isFamily38(family))
        *count = std::size(kNct38);
    else if (isFamily79(family))
        *count = std::size(kNct79);
    else
        return TV_ERR_NOT_FOUND;
    return TV_OK;
}

int32_t NctParameterId(int16_t axis, int index, int32_t* id) {
    int32_t count = 0;
    // The count lookup also filters the family. Once it succeeds the family is 3, 7, 8 or 9, so
    // whatever is not 3 or 8 below must use the other table.
    if (const int32_t code = NctParameterCount(axis, &count)) return code;
    if (index < 0 || index >= count) return TV_ERR_NOT_FOUND;
    *id = isFamily38(GetModelFamily(axis)) ? kNct38[index] : kNct79[index];
    return TV_OK;
}

int32_t NctHelpPath(int16_t axis, std::string& path) {
    const int32_t family = GetModelFamily(axis);
    if (!isFamily38(family) && !isFamily79(family)) return TV_ERR_NOT_FOUND;
    path = std::string(kHelpPrefix) + (isFamily38(family) ? "inr_exp_p.htm" : "inr_exp_pa.htm");
    return TV_OK;
}

int32_t GainParameterCount(int16_t axis, int32_t* count) {
    // The added 2 stands for the two ids that GainParameterId puts ahead of the shared table,
    // giving 23 for families 3 and 8 and 28 for 7 and 9. Families 1 and 2 have their own list of
    // five.
    const int32_t family = GetModelFamily(axis);
    if (family == 1 || family == 2)
        *count = std::size(kGain12);
    else if (isFamily38(family))
        *count = 2 + std::size(kNct38);
    else if (isFamily79(family))
        *count = 2 + std::size(kNct79);
    else
        return TV_ERR_NOT_FOUND;
    return TV_OK;
}

int32_t GainParameterId(int16_t axis, int index, int32_t* id) {
    int32_t count = 0;
    if (const int32_t code = GainParameterCount(axis, &count)) return code;
    if (index < 0 || index >= count) return TV_ERR_NOT_FOUND;
    const int32_t family = GetModelFamily(axis);
    // Outside families 1 and 2, indexes 0 and 1 are the fixed ids 0x103 and 0x119, and the table
    // follows, shifted by two. In family 3, index 2 gives kNct38[0] = 0x802 and the last index,
    // 22, gives kNct38[20] = 0x819.
    if (family == 1 || family == 2)
        *id = kGain12[index];
    else if (index < 2)
        *id = index == 0 ? 0x103 : 0x119;
    else
        *id = isFamily38(family) ? kNct38[index - 2] : kNct79[index - 2];
    return TV_OK;
}

int32_t GainParameterOfKind(int16_t axis, int kind, int32_t* id) {
    // Indexed by kind, with 0 marking a kind the family lacks. Kind 1 is 0x401 here and 0x804 in
    // the table below; kind 7 exists only here.
    static constexpr int32_t kKinds12[] = {0x119, 0x401, 0x102, 0, 0, 0x100, 0x101, 0x103};
    static constexpr int32_t kKinds3789[] = {0x119, 0x804, 0x809, 0x808, 0x802, 0x80B, 0, 0};
    const int32_t family = GetModelFamily(axis);
    const int32_t* kinds = family == 1 || family == 2        ? kKinds12
                           : hasFamily({3, 7, 8, 9}, family) ? kKinds3789
                                                             : nullptr;
    // An unsupported family and a missing kind give different codes, so the family is settled
    // first.
    if (!kinds) return TV_ERR_NO_DATABASE_FUNCTION;
    // The range test must stand before the array access. Its 0 to 7 matches the eight entries of
    // both tables.
    if (kind < 0 || kind > 7 || kinds[kind] == 0) return TV_ERR_NOT_FOUND;
    *id = kinds[kind];
    return TV_OK;
}

int32_t GainHelpPath(int16_t axis, std::string& path) {
    const int32_t family = GetModelFamily(axis);
    // Families 1 and 2 share the "_p" page with 3 and 8, although InertiaHelpPath gives each of
    // them a page of its own.
    if (!hasFamily({1, 2, 3, 7, 8, 9}, family)) return TV_ERR_NO_DATABASE_FUNCTION;
    path = std::string(kHelpPrefix) + (isFamily79(family) ? "gin_slc_pa.htm" : "gin_slc_p.htm");
    return TV_OK;
}

int32_t TraceTypeCount(int16_t axis, int32_t* count) {
    const int32_t family = GetModelFamily(axis);
    // The 5 and 4 below are written out rather than counted. They must match what traceQuantityIn
    // lets through from kTraceQuantities: all five rows for families 0 to 2, and all but id 2 for
    // the rest.
    if (!inFamilies(kAll, family)) return TV_ERR_NO_DATABASE_FUNCTION;
    *count = inFamilies(k012, family) ? 5 : 4;
    return TV_OK;
}

int32_t TraceType(int16_t axis, int channel, int index, TraceQuantity* out) {
    int32_t count = 0;
    if (const int32_t code = TraceTypeCount(axis, &count)) return code;
    // The channel is only checked; channels 1 and 2 get the same list.
    if ((channel != 1 && channel != 2) || index < 0 || index >= count) return TV_ERR_NOT_FOUND;
    const int32_t family = GetModelFamily(axis);
    int seen = 0;
    // `seen` advances only for rows the family has, because && skips the increment otherwise. For
    // family 3 and index 1, id 1 uses up position 0, id 2 is passed over, and id 3 is returned.
    for (const TraceQuantity& q : kTraceQuantities)
        if (traceQuantityIn(q.id, family) && seen++ == index) {
            *out = q;
            return TV_OK;
        }
    return TV_ERR_NOT_FOUND;
}

namespace {

// The first of the family's trace objects that `match` takes.
template <typename Match>
int32_t findTraceObject(int16_t axis, Match&& match, TraceObject* out) {
    // An unsupported family gives TV_ERR_NOT_FOUND here, where findSignal gives
    // TV_ERR_NO_DATABASE_FUNCTION. Id 2 is likewise not found in families 3, 7, 8 and 9.
    const int32_t family = GetModelFamily(axis);
    if (!inFamilies(kAll, family)) return TV_ERR_NOT_FOUND;
    for (const TraceObject& o : kTraceObjects)
        if (match(o) && traceQuantityIn(o.id, family)) {
            *out = o;
            return TV_OK;
        }
    return TV_ERR_NOT_FOUND;
}

// The family's signals in id order; id 30 is spelt "/CPHASE" in family 0.
template <typename Match>
int32_t findSignal(int16_t axis, Match&& match, TraceSignal* out) {
    const int32_t family = GetModelFamily(axis);
    if (!inFamilies(kAll, family)) return TV_ERR_NO_DATABASE_FUNCTION;
    int index = 0;
    for (const SignalRow& row : kSignals) {
        // Rows of other families are skipped before the index moves on, so positions have no gaps.
        // Index 8 is "SEN" in family 0, but "/BK" in family 3, which lacks "SEN".
        if (!inFamilies(row.families, family)) continue;
        if (match(row.signal, index++)) {
            *out = row.signal;
            // Only the caller's copy is renamed; the shared table stays constant.
            if (row.signal.id == 30 && family == 0) out->name = "/CPHASE";
            return TV_OK;
        }
    }
    return TV_ERR_NOT_FOUND;
}

}  // namespace

int32_t TraceObjectById(int16_t axis, int32_t id, TraceObject* out) {
    return findTraceObject(
        axis, [id](const TraceObject& o) { return o.id == id; }, out);
}

int32_t TraceObjectByCode(int16_t axis, int32_t code, TraceObject* out) {
    // Goes from the register code back to the object: code 1 finds id 4, the reverse of
    // TraceObjectById.
    return findTraceObject(
        axis, [code](const TraceObject& o) { return o.registerCode == code; }, out);
}

int32_t IoTraceSignalCount(int16_t axis, int32_t* count) {
    const int32_t family = GetModelFamily(axis);
    // The count uses the same mask test as findSignal, so indexes 0 to count - 1 are those
    // IoTraceSignal accepts. It comes to 29 for families 0 and 1, 30 for 2, 21 for 3 and 8, and 22
    // for 7 and 9.
    if (!inFamilies(kAll, family)) return TV_ERR_NO_DATABASE_FUNCTION;
    *count = 0;
    for (const SignalRow& row : kSignals)
        if (inFamilies(row.families, family)) ++*count;
    return TV_OK;
}

int32_t IoTraceSignal(int16_t axis, int index, TraceSignal* out) {
    // Needs no range test: a negative or too large index matches no row and ends as
    // TV_ERR_NOT_FOUND.
    return findSignal(
        axis, [index](const TraceSignal&, int i) { return i == index; }, out);
}

int32_t TraceSignalById(int16_t axis, int32_t id, TraceSignal* out) {
    const int32_t code = findSignal(
        axis, [id](const TraceSignal& s, int) { return s.id == id; }, out);
    // Lookups by id and by code report an unsupported family as not found, while IoTraceSignal
    // passes findSignal's code on unchanged.
    return code == TV_ERR_NO_DATABASE_FUNCTION ? TV_ERR_NOT_FOUND : code;
}

int32_t TraceSignalByCode(int16_t axis, int32_t registerCode, TraceSignal* out) {
    // Register codes are unique in kSignals, so the first match is the only one: 135 finds "/BK",
    // id 10.
    const int32_t code = findSignal(
        axis, [registerCode](const TraceSignal& s, int) { return s.registerCode == registerCode; }, out);
    return code == TV_ERR_NO_DATABASE_FUNCTION ? TV_ERR_NOT_FOUND : code;
}

int32_t TriggerKindText(int index, std::string& text) {
    if (index < 0 || index >= static_cast<int>(std::size(kTriggerKinds))) return TV_ERR_NOT_FOUND;
    text = kTriggerKinds[index];
    return TV_OK;
}

int32_t HelpTopicPath(int16_t topic, std::string& path) {
    for (const HelpTopic& t : kHelpTopics)
        if (t.topic == topic) {
            path = std::string(kHelpPrefix) + t.page;
            return TV_OK;
        }
    // These four topics have no page but are told apart from unknown numbers by their own code.
    if (topic == 2400 || topic == 2500 || topic == 2600 || topic == 2700) return TV_ERR_NO_DATABASE_FUNCTION;
    return TV_ERR_NOT_FOUND;
}

}  // namespace tvz
