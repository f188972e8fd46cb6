/*
 * Rewrites one Jet statement as SQLite text by rearranging tokens, without building a syntax tree.
 * run() drops a closing semicolon, checks the parentheses, turns "= ANY (" into "IN (" and then
 * picks a handler by the first word. Each handler checks the shape it accepts, edits or copies the
 * token list and passes it to emit(), which quotes names, replaces words and symbols and leaves
 * the spacing to Output. The parentheses have to be checked first, because the handlers find their
 * clauses by counting depth. A shape that a handler does not accept ends in refuse(), which throws
 * with the whole source statement.
 */
#include "platform/database/JetTranslator.h"

#include <optional>
#include <set>
#include <vector>

#include "platform/database/DatabaseError.h"
#include "platform/database/JetTokenizer.h"
#include "platform/text/Text.h"

namespace platform::database {
namespace {

using Tokens = std::vector<JetToken>;
using Kind = JetToken::Kind;

// Words written bare and in upper case. They also cannot serve as unbracketed table names:
// expectName() refuses Order but takes [Order]. A word that is in none of these three sets is
// quoted as a name by emitWord(), so a new keyword has to be entered here before a statement can
// use it.
const std::set<std::string, std::less<>> kKeywords = {
    "AND",  "AS",    "ASC",    "BETWEEN", "BY",    "COLUMN", "DELETE", "DESC",  "DISTINCT", "DROP",
    "FROM", "IN",    "INNER",  "INSERT",  "INTO",  "IS",     "JOIN",   "NOT",   "NULL",     "ON",
    "OR",   "ORDER", "SELECT", "SET",     "TABLE", "UPDATE", "VALUES", "WHERE", "ALTER",
};

// Aggregates that both dialects read alike.
const std::set<std::string, std::less<>> kFunctions = {"AVG", "COUNT", "MAX", "MIN", "SUM"};

// Words of the dialect that SQLite reads differently or that we have not
// needed. Words that can only begin a statement (TRANSFORM, PARAMETERS ...)
// are refused with the kind of statement.
const std::set<std::string, std::less<>> kRefused = {
    "ALL", "ANY",   "CROSS",       "DISTINCTROW", "EQV",   "EXISTS", "FULL", "HAVING", "IMP",  "LEFT", "LIKE",
    "MOD", "OUTER", "OWNERACCESS", "PERCENT",     "RIGHT", "SOME",   "TOP",  "UNION",  "WITH", "XOR",
};

// Text that came in double quotes leaves in single ones too, since SQLite reads double quotes as a
// name. An inner quote is doubled: it's becomes 'it''s'.
std::string quoteText(std::string_view value) {
    std::string out = "'";
    for (char c : value) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// Writes tokens as SQLite text with one space between tokens, none inside
// "a.b", "f(", "(x)" and before commas.
class Output {
public:
    // The part a piece plays in spacing. Name and Value are kept apart from Keyword and Op because
    // a sign after the former is binary and after the latter is unary.
    enum class Cls { Keyword, Name, Value, Open, Close, Comma, Dot, Op, Unary, Func };

    // Only the piece before a sign tells whether it is unary, so pieces must be added in output
    // order. In "a - -1" the first minus follows a Name and stays Op, the second follows an Op and
    // becomes Unary, which keeps it tight against the 1.
    void add(std::string text, Cls cls) {
        if ((text == "-" || text == "+") && (pieces_.empty() || isOperandStart(pieces_.back().cls)))
            cls = Cls::Unary;
        pieces_.push_back({std::move(text), cls});
    }

    std::string str() const {
        std::string out;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            if (i > 0 && needsSpace(pieces_[i - 1].cls, pieces_[i].cls)) out += ' ';
            out += pieces_[i].text;
        }
        return out;
    }

private:
    struct Piece {
        std::string text;
        Cls cls;
    };
    static bool isOperandStart(Cls c) {
        return c == Cls::Open || c == Cls::Comma || c == Cls::Op || c == Cls::Keyword || c == Cls::Unary;
    }
    // Two signs stay apart: "--" would start a comment in SQLite.
    static bool needsSpace(Cls before, Cls c) {
        if (before == Cls::Unary && c == Cls::Unary) return true;
        return !noSpaceBefore(c) && !noSpaceAfter(before);
    }
    // These two rules give "COUNT(*)" but "IN (1, 2)": Func takes no space after it, while a
    // Keyword before an Open keeps one.
    static bool noSpaceBefore(Cls c) { return c == Cls::Comma || c == Cls::Close || c == Cls::Dot; }
    static bool noSpaceAfter(Cls c) {
        return c == Cls::Open || c == Cls::Dot || c == Cls::Func || c == Cls::Unary;
    }

    std::vector<Piece> pieces_;
};

// Good for one run() only, since the handlers cut and replace t_ in place.
class Translation {
public:
    // Keeps its own copy of the source text, so that errors can quote the full statement after
    // tokens have been removed.
    explicit Translation(std::string_view statement) : statement_(statement), t_(tokenizeJet(statement)) {}

    JetStatement run() {
        // Takes off a single semicolon. Another one, at the end or in the middle, is refused by
        // checkParentheses().
        if (!t_.empty() && t_.back().isSymbol(";")) t_.pop_back();
        if (t_.empty()) refuse("empty statement");
        checkParentheses();
        // A lone name stands for the table itself. Brackets decide for keywords: [Order] is a
        // table here, while a bare ORDER goes on and is refused as an unknown kind of statement.
        if (t_.size() == 1 && t_[0].isName() && !isKeyword(t_[0]))
            return {JetStatement::Kind::Table, {}, t_[0].text};
        // Replaces the whole of t_, so it has to come before first is bound to one of its
        // elements.
        rewriteEqualsAny();
        const JetToken& first = t_[0];
        if (first.isWord("SELECT")) return select();
        if (first.isWord("INSERT")) return insert();
        if (first.isWord("UPDATE")) return update();
        if (first.isWord("DELETE")) return remove();
        if (first.isWord("DROP")) return drop();
        if (first.isWord("ALTER")) return alter();
        refuse("unknown kind of statement '" + first.text + "'");
    }

private:
    [[noreturn]] void refuse(const std::string& reason) const {
        throw DatabaseError(DatabaseError::SyntaxError, "Statement not supported: " + reason, statement_);
    }

    static bool isKeyword(const JetToken& tk) {
        return tk.kind == Kind::Word && kKeywords.count(text::toUpperAscii(tk.text)) > 0;
    }

    // Checks kKeywords only. A word from kRefused, such as TOP, passes as a name here and is
    // stopped when emitWord() meets it without brackets or a qualifier.
    static bool isPlainName(const JetToken& tk) { return tk.isName() && !isKeyword(tk); }

    // A word next to a '.' or '!' qualifier is a name, whatever else it could be.
    static bool inNamePosition(const Tokens& ts, std::size_t i) {
        // Looks at both sides, so Order counts as a name in "Order.x" as well as in "t.Order".
        auto qualifier = [&](std::size_t j) { return ts[j].isSymbol(".") || ts[j].isSymbol("!"); };
        return (i > 0 && qualifier(i - 1)) || (i + 1 < ts.size() && qualifier(i + 1));
    }

    // Handlers read fixed positions through this check, so a statement that is cut short, such as
    // "DROP TABLE", gives an error instead of a read past the end.
    const JetToken& at(std::size_t i) const {
        if (i >= t_.size()) refuse("statement ends too early");
        return t_[i];
    }

    void expectWord(std::size_t i, std::string_view word) const {
        if (!at(i).isWord(word)) refuse("expected " + std::string(word) + " before '" + at(i).text + "'");
    }

    // The reference points into t_. Callers that go on to erase tokens or return the name copy it
    // first.
    const std::string& expectName(std::size_t i) const {
        if (!isPlainName(at(i))) refuse("expected a name before '" + at(i).text + "'");
        return at(i).text;
    }

    void expectEnd(std::size_t i) const {
        if (i < t_.size()) refuse("unexpected '" + t_[i].text + "'");
    }

    // Index of the first word `word` outside parentheses at or after `from`.
    std::optional<std::size_t> findTopLevel(std::size_t from, std::string_view word) const {
        // Depth counts from zero at `from`, so the search has to start outside parentheses. A
        // WHERE inside a subquery is passed over, and so is a column written as t.Set.
        int depth = 0;
        for (std::size_t i = from; i < t_.size(); ++i) {
            if (t_[i].isSymbol("(")) ++depth;
            if (t_[i].isSymbol(")")) --depth;
            if (depth == 0 && t_[i].isWord(word) && !inNamePosition(t_, i)) return i;
        }
        return std::nullopt;
    }

    // The translation groups conditions in parentheses of its own (UPDATE ...
    // INNER JOIN): a statement whose parentheses do not pair could close such
    // a group early and change which rows it touches.
    void checkParentheses() const {
        int depth = 0;
        for (const auto& tk : t_) {
            if (tk.isSymbol(";")) refuse("more than one statement");
            if (tk.isSymbol("(")) ++depth;
            // Tested at each ')' and not just at the end, so ")(" is refused although its counts
            // balance.
            if (tk.isSymbol(")") && --depth < 0) refuse("')' without its '('");
        }
        if (depth != 0) refuse("'(' without its ')'");
    }

    // "x = ANY (SELECT ...)" reads as "x IN (SELECT ...)"; other uses of ANY
    // are refused. One pass, however long the statement.
    void rewriteEqualsAny() {
        Tokens out;
        out.reserve(t_.size());
        for (std::size_t i = 0; i < t_.size(); ++i) {
            // Swaps two tokens for one: "x = ANY (" becomes "x IN (", and the parenthesis is
            // copied on the next turn. The test looks only at tokens from i onwards, never at
            // those already moved out. An ANY in another setting stays and is refused by
            // emitWord().
            if (i + 2 < t_.size() && t_[i].isSymbol("=") && t_[i + 1].isWord("ANY") &&
                t_[i + 2].isSymbol("(")) {
                out.push_back({Kind::Word, "IN"});
                ++i;
            } else {
                out.push_back(std::move(t_[i]));
            }
        }
        t_ = std::move(out);
    }

    // SQLite has no SELECT ... INTO, so the target is taken out and returned beside the query.
    // "SELECT a INTO t FROM s" gives the query "SELECT a FROM s" and the table t, which the caller
    // has to create.
    JetStatement select() {
        const auto into = findTopLevel(1, "INTO");
        if (!into) return {JetStatement::Kind::Select, emit(t_), {}};
        const std::string target = expectName(*into + 1);
        // Exactly two tokens go, INTO and the name; target was copied above because this erase
        // overwrites it.
        t_.erase(t_.begin() + static_cast<std::ptrdiff_t>(*into),
                 t_.begin() + static_cast<std::ptrdiff_t>(*into) + 2);
        return {JetStatement::Kind::SelectInto, emit(t_), target};
    }

    JetStatement insert() {
        expectWord(1, "INTO");
        const std::string target = expectName(2);
        // Only a SELECT right behind the table name is handed back as a query for matching by
        // column name. With a column list, "INSERT INTO t (a) SELECT ...", the statement stays a
        // Command and SQLite matches by position.
        if (at(3).isWord("SELECT"))
            return {JetStatement::Kind::InsertSelect, emit(Tokens(t_.begin() + 3, t_.end())), target};
        if (!at(3).isSymbol("(") && !at(3).isWord("VALUES")) refuse("INSERT INTO needs VALUES or a SELECT");
        return {JetStatement::Kind::Command, emit(t_), {}};
    }

    // UPDATE a INNER JOIN b ON c SET a.x = b.y WHERE w
    //   -> UPDATE a SET x = b.y FROM b WHERE (c) AND (w)
    JetStatement update() {
        // Positions in the join form are UPDATE 0, a 1, INNER 2, JOIN 3, b 4, ON 5, so the
        // condition starts at 6, which is join + 2, and ends before SET.
        const std::string target = expectName(1);
        std::size_t set = 2;
        std::optional<std::size_t> join;
        if (at(2).isWord("INNER")) {
            expectWord(3, "JOIN");
            expectName(4);
            expectWord(5, "ON");
            join = 4;
            const auto found = findTopLevel(6, "SET");
            if (!found) refuse("UPDATE without SET");
            set = *found;
        }
        expectWord(set, "SET");
        // Without a WHERE this is the end of the list, so the assignments run to the end and the
        // copy of the tail below adds nothing.
        const std::size_t where = findTopLevel(set + 1, "WHERE").value_or(t_.size());

        Tokens out(t_.begin(), t_.begin() + 2);
        out.push_back(t_[set]);
        appendAssignments(out, set + 1, where, target);
        if (join) {
            out.push_back({Kind::Word, "FROM"});
            out.push_back(t_[*join]);
            out.push_back({Kind::Word, "WHERE"});
            // Both conditions need their own parentheses because AND binds tighter than OR. ON c
            // with WHERE p OR q must become (c) AND (p OR q); without them, rows where q holds
            // would change even if they do not join.
            appendGroup(out, *join + 2, set);
            if (where < t_.size()) {
                out.push_back({Kind::Word, "AND"});
                appendGroup(out, where + 1, t_.size());
            }
        } else {
            out.insert(out.end(), t_.begin() + static_cast<std::ptrdiff_t>(where), t_.end());
        }
        return {JetStatement::Kind::Command, emit(out), {}};
    }

    void appendGroup(Tokens& out, std::size_t from, std::size_t to) const {
        // Catches "ON SET" and a WHERE with nothing after it, which would otherwise leave "()".
        if (from >= to) refuse("empty condition");
        out.push_back({Kind::Symbol, "("});
        out.insert(out.end(), t_.begin() + static_cast<std::ptrdiff_t>(from),
                   t_.begin() + static_cast<std::ptrdiff_t>(to));
        out.push_back({Kind::Symbol, ")"});
    }

    // SQLite's SET takes bare column names: "[a].[x] =" loses its qualifier,
    // which must name the updated table.
    void appendAssignments(Tokens& out, std::size_t from, std::size_t to, const std::string& target) const {
        // True until the column name of an assignment has been copied, so only the left side loses
        // its qualifier: "a.x = b.y" becomes "x = b.y". Commas inside parentheses do not start a
        // new assignment, hence the depth.
        bool startOfAssignment = true;
        int depth = 0;
        for (std::size_t i = from; i < to; ++i) {
            const JetToken& tk = t_[i];
            if (startOfAssignment && i + 2 < to && tk.isName() &&
                (t_[i + 1].isSymbol(".") || t_[i + 1].isSymbol("!"))) {
                if (!text::equalsNoCase(tk.text, target)) refuse("SET may change only columns of " + target);
                // Steps over the qualifier, and the loop's own step passes the dot or '!'. The
                // flag stays true, so the column that follows is still treated as the left side.
                i += 1;
                continue;
            }
            startOfAssignment = false;
            if (tk.isSymbol("(")) ++depth;
            if (tk.isSymbol(")")) --depth;
            if (depth == 0 && tk.isSymbol(",")) startOfAssignment = true;
            out.push_back(tk);
        }
    }

    JetStatement remove() {
        // Removing the star puts FROM at position 1 in both spellings, which the checks below
        // count on.
        if (at(1).isSymbol("*")) t_.erase(t_.begin() + 1);
        expectWord(1, "FROM");
        expectName(2);
        // After the table name only a WHERE may follow, so an alias or a join is refused.
        if (t_.size() > 3) expectWord(3, "WHERE");
        return {JetStatement::Kind::Command, emit(t_), {}};
    }

    JetStatement drop() {
        expectWord(1, "TABLE");
        expectName(2);
        expectEnd(3);
        return {JetStatement::Kind::Command, emit(t_), {}};
    }

    JetStatement alter() {
        expectWord(1, "TABLE");
        expectName(2);
        expectWord(3, "DROP");
        expectWord(4, "COLUMN");
        expectName(5);
        // Stops lists such as "DROP COLUMN a, b", which would pass the checks on the first six
        // tokens.
        expectEnd(6);
        return {JetStatement::Kind::Command, emit(t_), {}};
    }

    // Takes the list as rearranged by the handler, not t_, because symbols and words are judged by
    // their neighbours in the output.
    std::string emit(const Tokens& ts) const {
        Output out;
        for (std::size_t i = 0; i < ts.size(); ++i) {
            const JetToken& tk = ts[i];
            switch (tk.kind) {
                case Kind::Name:
                    out.add(quoteName(tk.text), Output::Cls::Name);
                    break;
                case Kind::Text:
                    out.add(quoteText(tk.text), Output::Cls::Value);
                    break;
                case Kind::Number:
                    out.add(tk.text, Output::Cls::Value);
                    break;
                case Kind::Symbol:
                    emitSymbol(ts, i, out);
                    break;
                case Kind::Word:
                    emitWord(ts, i, out);
                    break;
            }
        }
        return out.str();
    }

    void emitSymbol(const Tokens& ts, std::size_t i, Output& out) const {
        const std::string& s = ts[i].text;
        if (s == "!") {
            // Stricter than '.', which may also stand before a star. [a]![x] becomes "a"."x".
            if (i == 0 || i + 1 >= ts.size() || !isPlainName(ts[i - 1]) || !isPlainName(ts[i + 1]))
                refuse("'!' outside a column qualifier");
            out.add(".", Output::Cls::Dot);
        } else if (s == ".") {
            out.add(s, Output::Cls::Dot);
        } else if (s == "(") {
            out.add(s, Output::Cls::Open);
        } else if (s == ")") {
            out.add(s, Output::Cls::Close);
        } else if (s == ",") {
            out.add(s, Output::Cls::Comma);
        } else {
            out.add(s, Output::Cls::Op);
        }
    }

    // The order of the tests matters. A qualified word is a name before all else, so t.Yes stays a
    // column while a bare Yes becomes 1. COUNT is a function only in front of '('; elsewhere it
    // ends up quoted as a name.
    void emitWord(const Tokens& ts, std::size_t i, Output& out) const {
        const JetToken& tk = ts[i];
        if (inNamePosition(ts, i)) return out.add(quoteName(tk.text), Output::Cls::Name);
        const std::string upper = text::toUpperAscii(tk.text);
        const bool call = i + 1 < ts.size() && ts[i + 1].isSymbol("(");
        if (upper == "YES" || upper == "TRUE") return out.add("1", Output::Cls::Value);
        if (upper == "NO" || upper == "FALSE") return out.add("0", Output::Cls::Value);
        // Refused only together with BY, so that Group can still name a table or column.
        if (upper == "GROUP" && i + 1 < ts.size() && ts[i + 1].isWord("BY")) refuse("GROUP BY");
        if (call && kFunctions.count(upper)) return out.add(upper, Output::Cls::Func);
        if (kKeywords.count(upper)) return out.add(upper, Output::Cls::Keyword);
        if (kRefused.count(upper)) refuse("'" + tk.text + "'");
        // In "INSERT INTO t (a, b)" the table name stands before '(' without being a call.
        if (call && !(i > 0 && ts[i - 1].isWord("INTO"))) refuse("unknown function '" + tk.text + "'");
        out.add(quoteName(tk.text), Output::Cls::Name);
    }

    std::string statement_;
    Tokens t_;
};

}  // namespace

// Also used by Recordset for the SQL it builds. A name a"b comes out as "a""b".
std::string quoteName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

JetStatement translateJet(std::string_view statement) {
    return Translation(statement).run();
}

}  // namespace platform::database
