/*
 * Reads a configuration string token by token, so that an escaped delimiter counts as an ordinary
 * character. Locator feeds the tokens to a state machine that looks for the section's header, then
 * tries the entries behind it, and notes byte offsets in one ConfigLocation as it goes. It notes a
 * header or key before it knows whether the name matches, so those offsets mean something only
 * with their found flag set. Unescaping and the syntax check use the same tokens.
 */
#include "common/config/ConfigScan.h"

namespace rly::config {
namespace {

enum class Kind { Open, Close, Colon, Semicolon, Ordinary };

struct Token {
    Kind kind;
    char ch;  // the character it stands for (an escape resolved)
    std::size_t begin;
    std::size_t end;
};

// A '/' makes the character after it ordinary; a '/' that ends the string
// stands for itself.
Token tokenAt(std::string_view text, std::size_t pos) {
    const char c = text[pos];
    // Tested before the delimiters, so "/]" is an ordinary ']' two bytes long, which can match a
    // ']' in a name.
    if (c == '/' && pos + 1 < text.size()) return {Kind::Ordinary, text[pos + 1], pos, pos + 2};
    switch (c) {
        case '[':
            return {Kind::Open, c, pos, pos + 1};
        case ']':
            return {Kind::Close, c, pos, pos + 1};
        case ':':
            return {Kind::Colon, c, pos, pos + 1};
        case ';':
            return {Kind::Semicolon, c, pos, pos + 1};
        default:
            return {Kind::Ordinary, c, pos, pos + 1};
    }
}

// Stops at an unescaped '[' even inside a value, while Locator reads a value on past it to its
// ';'. The two can therefore disagree, which is why insertAt is kept beside bodyEnd.
std::size_t bodyEndFrom(std::string_view config, std::size_t pos) {
    while (pos < config.size()) {
        const Token t = tokenAt(config, pos);
        if (t.kind == Kind::Open) return t.begin;
        pos = t.end;
    }
    return config.size();
}

// Walks the string once: finds the first section of the name, then, within
// it, the first entry of the key.
class Locator {
public:
    Locator(std::string_view config, std::string_view section, std::string_view key)
        : m_config(config), m_section(section), m_key(key) {}

    ConfigLocation Run() {
        std::size_t pos = 0;
        while (pos < m_config.size() && m_state != State::Done) {
            const Token t = tokenAt(m_config, pos);
            Step(t);
            pos = t.end;
        }
        if (m_state == State::Value) m_found.valueEnd = m_config.size();
        m_found.endsInName = m_state == State::SectionName;
        m_found.endNameIsSection = m_found.endsInName && m_matched == m_section.size();
        return m_found;
    }

private:
    enum class State { SeekSection, SectionName, KeyStart, Key, Skip, Value, Done };

    void Step(const Token& t) {
        switch (m_state) {
            case State::SeekSection:
                if (t.kind == Kind::Open) Begin(State::SectionName, t.begin);
                break;
            case State::SectionName:
                SectionName(t);
                break;
            case State::KeyStart:
                // Noted for each entry tried; the fall through then matches this same token as the
                // key's first character.
                m_found.keyBegin = t.begin;
                m_state = State::Key;
                [[fallthrough]];
            case State::Key:
                Key(t);
                break;
            case State::Skip:
                // An opening bracket is passed over here too.
                if (t.kind == Kind::Semicolon) Begin(State::KeyStart, t.end);
                break;
            case State::Value:
                if (t.kind == Kind::Semicolon) {
                    m_found.valueEnd = t.begin;
                    m_found.valueClosed = true;
                    m_state = State::Done;
                }
                break;
            case State::Done:
                break;
        }
    }

    void SectionName(const Token& t) {
        if (t.kind == Kind::Close) {
            // A shorter name is refused here, such as "[a]" for the section "ab"; a longer one has
            // already failed in Matches at its extra character.
            if (m_matched != m_section.size()) {
                m_state = State::SeekSection;
                return;
            }
            m_found.sectionFound = true;
            m_found.bodyBegin = t.end;
            // Must be set before Begin, which compares the entry's start with it to place
            // insertAt.
            m_found.bodyEnd = bodyEndFrom(m_config, t.end);
            if (m_key.empty())
                m_state = State::Done;
            else
                Begin(State::KeyStart, t.end);
            return;
        }
        if (!Matches(m_section, t.ch)) m_state = State::SeekSection;
    }

    void Key(const Token& t) {
        if (t.kind == Kind::Colon) {
            if (m_matched == m_key.size()) {
                m_found.entryFound = true;
                m_found.valueBegin = t.end;
                m_state = State::Value;
            } else {
                m_state = State::Skip;
            }
        } else if (t.kind == Kind::Open) {
            m_state = State::Done;  // the section ends without the entry
        } else if (!Matches(m_key, t.ch)) {
            m_state = State::Skip;
        }
    }

    // m_matched is both the number of characters that agree so far and the index of the next one
    // to compare. True means agreement up to here only; the full length is checked when the name
    // closes.
    bool Matches(std::string_view name, char ch) {
        if (m_matched < name.size() && name[m_matched] == ch) {
            ++m_matched;
            return true;
        }
        return false;
    }

    void Begin(State state, std::size_t pos) {
        m_state = state;
        m_matched = 0;
        if (state == State::SectionName) m_found.headerBegin = pos;
        // A start past bodyEnd is not noted, as an entry put there would land behind a later
        // header. In "[a]x[b]j:2;" the body of a runs from 3 to 4; looking for k there, the next
        // start is at 11, so insertAt stays 3.
        if (state == State::KeyStart && pos <= m_found.bodyEnd) m_found.insertAt = pos;
    }

    std::string_view m_config;
    std::string_view m_section;
    std::string_view m_key;
    State m_state = State::SeekSection;
    std::size_t m_matched = 0;
    ConfigLocation m_found;
};

}  // namespace

ConfigLocation LocateConfigEntry(std::string_view config, std::string_view section, std::string_view key) {
    return Locator(config, section, key).Run();
}

bool EndsInLoneEscape(std::string_view config) {
    std::size_t pos = 0;
    while (pos < config.size() && tokenAt(config, pos).end < config.size()) pos = tokenAt(config, pos).end;
    // pos is now the start of the last token: "a//" ends in a two-byte token and gives false, "a/"
    // gives true. An empty string fails the first test, so config[pos] is not read.
    return pos + 1 == config.size() && config[pos] == '/';
}

std::string UnescapeConfigText(std::string_view stored) {
    std::string text;
    text.reserve(stored.size());
    for (std::size_t pos = 0; pos < stored.size();) {
        const Token t = tokenAt(stored, pos);
        text += t.ch;
        pos = t.end;
    }
    return text;
}

std::string EscapeConfigText(std::string_view text) {
    std::string stored;
    stored.reserve(text.size());
    for (const char c : text) {
        if (c == '[' || c == ']' || c == ':' || c == ';' || c == '"' || c == '/') stored += '/';
        stored += c;
    }
    return stored;
}

bool IsConfigSyntaxValid(std::string_view config) {
    enum class State { Before, Name, Entries, Value } state = State::Before;
    for (std::size_t pos = 0; pos < config.size();) {
        const Token t = tokenAt(config, pos);
        pos = t.end;
        if (state == State::Before && t.kind == Kind::Open)
            state = State::Name;
        else if (state == State::Name && t.kind == Kind::Close)
            state = State::Entries;
        else if (state == State::Entries && t.kind == Kind::Colon)
            state = State::Value;
        else if (state == State::Entries && t.kind == Kind::Open)
            state = State::Name;
        else if (state == State::Value && t.kind == Kind::Semicolon)
            state = State::Entries;
    }
    // Text before the first '[' is passed over, but the string must end between entries: "[a]k:1;"
    // is valid, while "[a]k:1" ends in a value and is not. "[a]x" passes, as no ':' has opened a
    // value.
    return config.empty() || state == State::Entries;
}

}  // namespace rly::config
