#pragma once

// Splits a statement in the Jet dialect into tokens. Throws DatabaseError
// (SyntaxError) for a character or a construct the dialect does not have here:
// an unclosed bracket or quote, an empty name, '#' dates, '&', '?' and the like.

#include <string>
#include <string_view>
#include <vector>

namespace platform::database {

struct JetToken {
    enum class Kind {
        Word,  // a bare word: keyword or name
        Name,  // a name in square brackets; text is what stands between them ("]]" is one ']')
        Text,  // a text value in single or double quotes; text is the value
        Number,
        Symbol,  // ( ) , . * = < > <= >= <> + - / ! ;
    };
    Kind kind;
    std::string text;

    bool is(Kind k, std::string_view t) const;  // t compared without regard to case
    bool isSymbol(std::string_view t) const { return is(Kind::Symbol, t); }
    bool isWord(std::string_view t) const { return is(Kind::Word, t); }
    bool isName() const { return kind == Kind::Word || kind == Kind::Name; }
};

std::vector<JetToken> tokenizeJet(std::string_view statement);

}  // namespace platform::database
