// Line-based tokenizer shared by the source compilers: one statement per line,
// `#` starts a comment, words and numbers are separated by blanks, texts are in
// double quotes on one line. Errors carry "file:line: message".
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tool {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws SourceError("file:line: message"); line 0 names the file alone.
[[noreturn]] void sourceError(const std::string& file, int line, const std::string& message);

struct Token {
    enum Kind { kWord, kNumber, kText } kind;
    std::string text;  // the word, the number as written, or the quoted text
    long long value;   // kNumber only
};

struct SourceLine {
    int number;  // from 1
    std::vector<Token> tokens;
};

// Splits a source into its non-empty lines, one at a time, so that only the line
// being read is held as tokens. Numbers are decimal with an optional sign; a word
// is any other run of visible characters.
class LineTokenizer {
  public:
    LineTokenizer(const std::string& text, const std::string& file) : text_(text), file_(file) {}
    // The next non-empty line; false at the end of the text.
    bool next(SourceLine& line);

  private:
    const std::string& text_;
    const std::string& file_;
    size_t at_ = 0;
    int number_ = 1;
};

// Reads the tokens of one line in order, with errors that name its line.
class LineReader {
  public:
    LineReader(const SourceLine& line, const std::string& file) : line_(line), file_(file) {}

    bool done() const { return next_ >= line_.tokens.size(); }
    const Token* peek() const { return done() ? nullptr : &line_.tokens[next_]; }
    bool peekWord(const char* word) const;
    const std::string& word(const char* what);
    long long number(const char* what, long long low, long long high);
    std::string text(const char* what);
    void expectEnd();
    [[noreturn]] void error(const std::string& message) const;
    int line() const { return line_.number; }

  private:
    const Token& take(const char* what);
    const SourceLine& line_;
    const std::string& file_;
    size_t next_ = 0;
};

}  // namespace tool
