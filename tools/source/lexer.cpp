/*
 * Cuts source text into tokens and gives the compilers typed, range-checked access to them.
 * LineTokenizer::next resumes at the saved position and fills one SourceLine per call; a
 * LineReader then walks that line, and its word, number and text calls consume one token each
 * through take. Failures leave as a SourceError thrown by sourceError, so callers test no error
 * codes. The reader keeps references to the line and the file name, so both must outlive it.
 */
#include "source/lexer.h"

#include <cstdlib>

namespace tool {

void sourceError(const std::string& file, int line, const std::string& message) {
    if (line > 0) throw SourceError(file + ":" + std::to_string(line) + ": " + message);
    throw SourceError(file + ": " + message);
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Digits with an optional sign, at most 18 of them (no overflow on the way).
bool parseNumber(const std::string& s, long long& value) {
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size() || s.size() - i > 18) return false;
    long long v = 0;
    for (size_t k = i; k < s.size(); ++k) {
        // A sign past the first character ends up here: next() takes "1-2" for numeric, and this
        // refuses it as a bad number.
        if (s[k] < '0' || s[k] > '9') return false;
        v = v * 10 + (s[k] - '0');
    }
    value = s[0] == '-' ? -v : v;
    return true;
}

}  // namespace

bool LineTokenizer::next(SourceLine& current) {
    const std::string& text = text_;
    const std::string& file = file_;
    size_t& i = at_;
    int& number = number_;
    current = SourceLine{number, {}};
    while (i <= text.size()) {
        // A virtual newline at the end of the text closes a last line that lacks one. The <=
        // admits that pass once; i is then size + 1 and the next call returns false.
        const char c = i < text.size() ? text[i] : '\n';
        if (c == '\n') {
            // The counter moves on before the return, while current keeps the number of the line
            // just finished.
            ++number;
            ++i;
            if (!current.tokens.empty()) return true;
            current = SourceLine{number, {}};
        } else if (isBlank(c)) {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '"') {
            // The token holds the text without its quotes. There are no escapes, and a '#' inside
            // the quotes does not start a comment.
            const size_t start = ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n') ++i;
            if (i >= text.size() || text[i] != '"') sourceError(file, number, "unterminated text");
            current.tokens.push_back({Token::kText, text.substr(start, i - start), 0});
            ++i;
        } else if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) {
            sourceError(file, number,
                        "unexpected character (code " +
                            std::to_string(static_cast<unsigned char>(c)) + ")");
        } else {
            const size_t start = i;
            // A '#' or a quote ends the word even without a blank before it, so a#b gives the word
            // a and a comment.
            while (i < text.size() && text[i] > ' ' && text[i] <= '~' && text[i] != '#' &&
                   text[i] != '"')
                ++i;
            Token t{Token::kWord, text.substr(start, i - start), 0};
            const bool numeric = (t.text[0] >= '0' && t.text[0] <= '9') ||
                                 ((t.text[0] == '-' || t.text[0] == '+') && t.text.size() > 1 &&
                                  t.text[1] >= '0' && t.text[1] <= '9');
            // Starting like a number is not enough: "3d" and "1.5" contain other characters and
            // stay words.
            if (numeric && t.text.find_first_not_of("+-0123456789") == std::string::npos) {
                if (!parseNumber(t.text, t.value))
                    sourceError(file, number, "bad number '" + t.text + "'");
                t.kind = Token::kNumber;
            }
            current.tokens.push_back(std::move(t));
        }
    }
    return false;
}

bool LineReader::peekWord(const char* word) const {
    const Token* t = peek();
    return t && t->kind == Token::kWord && t->text == word;
}

// Consumes the token before the caller checks its kind; a mismatch throws, so no caller goes on
// from the moved position.
const Token& LineReader::take(const char* what) {
    if (done()) error(std::string("missing ") + what);
    return line_.tokens[next_++];
}

const std::string& LineReader::word(const char* what) {
    const Token& t = take(what);
    if (t.kind != Token::kWord) error(std::string("expected ") + what + ", found '" + t.text + "'");
    return t.text;
}

long long LineReader::number(const char* what, long long low, long long high) {
    const Token& t = take(what);
    if (t.kind != Token::kNumber)
        error(std::string("expected a number for ") + what + ", found '" + t.text + "'");
    if (t.value < low || t.value > high)
        error(std::string(what) + " " + t.text + " is outside " + std::to_string(low) + ".." +
              std::to_string(high));
    return t.value;
}

std::string LineReader::text(const char* what) {
    const Token& t = take(what);
    if (t.kind != Token::kText) error(std::string("expected a quoted ") + what);
    return t.text;
}

void LineReader::expectEnd() {
    if (!done()) error("unexpected '" + line_.tokens[next_].text + "'");
}

void LineReader::error(const std::string& message) const {
    sourceError(file_, line_.number, message);
}

}  // namespace tool
