/*
 * Splits a Jet statement into names, texts, numbers, words and symbols. The first character of a
 * token picks the function that reads it; that function starts at pos_ and must leave pos_ just
 * past the token, where the loop goes on. Keywords are not told apart here: a word keeps its
 * spelling, and JetToken::is compares without regard to case. Text that fits no token throws a
 * SyntaxError with a position counted from 1.
 */
#include "platform/database/JetTokenizer.h"

#include "platform/database/DatabaseError.h"
#include "platform/text/Text.h"

namespace platform::database {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes of multi-byte UTF-8 characters count as letters: names may hold them.
bool isWordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isWordPart(char c) {
    return isWordStart(c) || isDigit(c);
}

class Tokenizer {
public:
    explicit Tokenizer(std::string_view s) : s_(s) {}

    std::vector<JetToken> run() {
        std::vector<JetToken> tokens;
        while (skipBlanks()) tokens.push_back(next());
        return tokens;
    }

private:
    bool skipBlanks() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
            ++pos_;
        return pos_ < s_.size();
    }

    [[noreturn]] void fail(const std::string& reason) const { failAt(pos_, reason); }

    // SQLite would end a name or text at a NUL and read what follows as
    // more of the statement.
    [[noreturn]] void failAt(std::size_t pos, const std::string& reason) const {
        throw DatabaseError(DatabaseError::SyntaxError,
                            "Syntax error: " + reason + " at position " + std::to_string(pos + 1),
                            std::string(s_));
    }

    JetToken next() {
        const char c = s_[pos_];
        if (c == '[') return bracketed();
        if (c == '"' || c == '\'') return quoted(c);
        // A point begins a number only when a digit follows: .5 is a number, but the point in
        // T.Name is a symbol.
        if (isDigit(c) || (c == '.' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1]))) return number();
        if (isWordStart(c)) return word();
        return symbol();
    }

    // A doubled ']' inside stands for one, so that any name can be written
    // in brackets (names read from a database are quoted that way).
    JetToken bracketed() {
        std::string name;
        for (std::size_t i = pos_ + 1; i < s_.size(); ++i) {
            if (s_[i] == '\0') failAt(i, "NUL inside a name");
            if (s_[i] != ']') {
                name += s_[i];
            } else if (i + 1 < s_.size() && s_[i + 1] == ']') {
                name += ']';
                // Skips the second bracket of the pair, which would otherwise end the name: [a]]b]
                // gives a]b.
                ++i;
            } else {
                if (text::trim(name).empty()) fail("empty name '[]'");
                // pos_ moves only once the name is complete, so an empty or unclosed name is
                // reported at its opening bracket.
                pos_ = i + 1;
                return {JetToken::Kind::Name, std::move(name)};
            }
        }
        fail("unclosed '['");
    }

    // A doubled quote inside stands for one quote character.
    JetToken quoted(char quote) {
        std::string value;
        for (std::size_t i = pos_ + 1; i < s_.size(); ++i) {
            if (s_[i] == '\0') failAt(i, "NUL inside a text");
            if (s_[i] != quote) {
                value += s_[i];
            } else if (i + 1 < s_.size() && s_[i + 1] == quote) {
                value += quote;
                ++i;
            } else {
                // As with names, an unclosed text is reported where it opens. Unlike a name, a
                // text may be empty.
                pos_ = i + 1;
                return {JetToken::Kind::Text, std::move(value)};
            }
        }
        fail(std::string("unclosed ") + quote);
    }

    JetToken number() {
        const std::size_t start = pos_;
        auto digits = [&] {
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        };
        digits();
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            // Digits after the point are optional, so "5." is a number too.
            digits();
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            // An exponent needs at least one digit: "1e+" is an error.
            if (pos_ >= s_.size() || !isDigit(s_[pos_])) fail("malformed number");
            digits();
        }
        // Without this check "12abc" would pass as the number 12 followed by the word abc.
        if (pos_ < s_.size() && isWordStart(s_[pos_])) fail("malformed number");
        return {JetToken::Kind::Number, std::string(s_.substr(start, pos_ - start))};
    }

    JetToken word() {
        const std::size_t start = pos_;
        while (pos_ < s_.size() && isWordPart(s_[pos_])) ++pos_;
        return {JetToken::Kind::Word, std::string(s_.substr(start, pos_ - start))};
    }

    JetToken symbol() {
        // The pairs are tried first, or "<=" would come out as "<" and "=". At the end of the
        // statement substr returns a single character, which matches none of them.
        for (std::string_view two : {"<=", ">=", "<>"}) {
            if (s_.substr(pos_, 2) == two) {
                pos_ += 2;
                return {JetToken::Kind::Symbol, std::string(two)};
            }
        }
        constexpr std::string_view kSingles = "(),.*=<>+-/!;";
        if (kSingles.find(s_[pos_]) == std::string_view::npos)
            fail(std::string("unexpected '") + s_[pos_] + "'");
        return {JetToken::Kind::Symbol, std::string(1, s_[pos_++])};
    }

    // Only a view: the statement must outlive the tokenizer. The tokens hold their own copies of
    // the text.
    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

bool JetToken::is(Kind k, std::string_view t) const {
    return kind == k && text::equalsNoCase(text, t);
}

std::vector<JetToken> tokenizeJet(std::string_view statement) {
    return Tokenizer(statement).run();
}

}  // namespace platform::database
