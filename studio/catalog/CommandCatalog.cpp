#include "studio/catalog/CommandCatalog.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "studio/catalog/DatabaseText.h"
#include "studio/support/Conversions.h"
#include "studio/support/DaoReport.h"

namespace database = platform::database;

namespace {

QString Text(const database::Recordset& rs, const char* field) {
    return VariantToText(rs.value(field));
}

// An empty number or boolean field reads as 0, as the catalog's readers
// always took it.
int32_t Long(const database::Recordset& rs, const char* field) {
    const database::Value& value = rs.value(field);
    return value.isNull() ? 0 : value.toLong();
}

bool Bool(const database::Recordset& rs, const char* field) {
    return Long(rs, field) != 0;
}

std::string ArgColumn(int j) {
    return "Arg" + std::to_string(j);
}

// A text value of a Jet statement: in double quotes, an inner quote doubled,
// so that no name can change what the statement does.
QString QuotedText(const QString& text) {
    QString quoted = text;
    return '"' + quoted.replace('"', QStringLiteral("\"\"")) + '"';
}

CCommandArg ReadArgument(const database::Recordset& rs) {
    CCommandArg arg;
    arg.m_strArgName = Text(rs, "ArgName");
    arg.m_strPhysicalType = Text(rs, "Physical Type");
    arg.m_strLogicalType = Text(rs, "Logical Type");
    arg.m_strDescription = Text(rs, "Description");
    arg.m_strUnits = Text(rs, "Units");
    arg.m_bRequired = Bool(rs, "Required");
    arg.m_strList = Text(rs, "List");
    arg.m_nMin = Long(rs, "Min");
    arg.m_nMax = Long(rs, "Max");
    ParseArgumentList(arg);
    return arg;
}

// An argument name as the catalog compares names: letters A to Z without
// regard to case, everything else as it is.
QString NameKey(const QString& name) {
    QString key = name;
    for (QChar& c : key)
        if (c >= 'A' && c <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

// Every argument description by name, read in one statement: what a look-up
// of each name would give (of several rows of a name, the last of the first
// `maxRows`). After a database error, reported, the descriptions read so far.
std::map<QString, CCommandArg> ReadArguments(database::Database& db, int maxRows) {
    std::map<QString, CCommandArg> arguments;
    std::map<QString, int> rowsOfName;
    try {
        database::Recordset rs = db.openRecordset("Select * From [Command Arguments]");
        for (; !rs.isEOF(); rs.moveNext()) {
            if (rs.value("ArgName").isNull()) continue;
            const QString key = NameKey(Text(rs, "ArgName"));
            if (rowsOfName[key]++ < maxRows) arguments[key] = ReadArgument(rs);
        }
    } catch (const database::DatabaseError& e) {
        ReportDaoException(e);
    }
    return arguments;
}

CCommandDef ReadCommand(const database::Recordset& rs, const std::map<QString, CCommandArg>& arguments) {
    CCommandDef def;
    def.m_strName = Text(rs, "Name");
    def.m_nOpCode = Long(rs, "Op-Code");
    def.m_strGroup = Text(rs, "Group");
    def.m_strDescription = Text(rs, "Description");
    def.m_nArgNumber = std::clamp(Long(rs, "ArgNumber"), 0, kMaxCommandArgs);
    def.m_bImmediate = Bool(rs, "Immediate");
    def.m_bProgram = Bool(rs, "Program");
    def.m_bSequential = Bool(rs, "Sequential");
    for (int j = 1; j <= kMaxCommandArgs; ++j)
        def.m_strArg[static_cast<size_t>(j - 1)] = Text(rs, ArgColumn(j).c_str());
    def.m_nColor = Long(rs, "Color");
    // An argument without a description gets an empty one.
    for (int j = 1; j <= def.m_nArgNumber; ++j) {
        const auto found = arguments.find(NameKey(def.m_strArg[static_cast<size_t>(j - 1)]));
        if (found != arguments.end()) def.m_args[static_cast<size_t>(j)] = found->second;
    }
    return def;
}

}  // namespace

int LoadCommandCatalog(database::Database& db, const QString& fields, int maxRows, CommandList& list) {
    list.clear();
    const std::map<QString, CCommandArg> arguments = ReadArguments(db, maxRows);
    try {
        database::Recordset rs = db.openRecordset(
            ("Select " + fields + " From [" + "Commands" + "]" + "ORDER BY Commands.Name;").toStdString());
        for (int seen = 0; !rs.isEOF(); rs.moveNext(), ++seen)
            if (seen < maxRows) list.emplace_back(ReadCommand(rs, arguments));
    } catch (const database::DatabaseError& e) {
        ReportDaoException(e);
    }
    return static_cast<int>(list.size());
}

bool LoadCommandArgument(database::Database& db, const QString& name, int maxRows, CCommandArg& arg) {
    arg = CCommandArg();
    try {
        database::Recordset rs =
            db.openRecordset(("Select *" + QStringLiteral(" From [") + "Command Arguments" +
                              "] WHERE ArgName=" + QuotedText(name))
                                 .toStdString());
        for (int seen = 0; !rs.isEOF() && seen < maxRows; rs.moveNext(), ++seen) arg = ReadArgument(rs);
        return true;
    } catch (const database::DatabaseError& e) {
        ReportDaoException(e);
        return false;
    }
}

void ParseArgumentList(CCommandArg& arg) {
    if (arg.m_strLogicalType != kArgTypeList) return;
    QString rest = arg.m_strList;
    arg.m_strList.clear();
    arg.m_listEntries.clear();
    qsizetype start = 0;
    while (start < rest.size() && rest[start].isSpace()) ++start;
    rest = rest.mid(start);
    if (rest.startsWith('|')) rest.remove(0, 1);

    while (static_cast<int>(arg.m_listEntries.size()) < kMaxArgListEntries) {
        qsizetype separator = rest.indexOf('=');
        if (separator < 0) return;
        // The last of a run of equals signs separates; the others belong to the name.
        while (separator + 1 < rest.size() && rest[separator + 1] == '=') ++separator;
        CArgListEntry entry;
        entry.m_strName = rest.left(separator);
        arg.m_strList += entry.m_strName;
        const qsizetype bar = rest.indexOf('|', separator + 1);
        entry.m_nValue = LeadingInteger(rest.mid(separator + 1, bar < 0 ? -1 : bar - separator - 1));
        arg.m_listEntries.push_back(entry);
        if (bar < 0) return;
        arg.m_strList += '|';
        rest = rest.mid(bar + 1);
    }
}

bool FindCommandByOpCode(const CommandList& list, SharedCommandDef& def, int nOpCode) {
    const auto it = std::find_if(list.begin(), list.end(), [nOpCode](const SharedCommandDef& entry) {
        return entry->m_nOpCode == nOpCode;
    });
    if (it == list.end()) return false;
    def = *it;
    return true;
}
