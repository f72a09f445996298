#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vxhost {

enum class TokenKind {
    Word,     // a name: letters, digits and "_", starting with a letter or "_",
              // optionally ending in "#" or "$"; kept in upper case
    Integer,  // 123
    Float,    // 1.5  .5  2.  1e3  2.5E-2
    String,   // "text" (no escapes; the text is everything between the quotes)
    Symbol,   // + - * / = <> < > <= >= ( ) , ;
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;    // the word (upper case), the symbol, or the string's text
    int64_t integer = 0;
    float real = 0.0f;

    bool is(TokenKind k, const char* t) const { return kind == k && text == t; }
    bool isSymbol(const char* symbol) const { return is(TokenKind::Symbol, symbol); }
    bool isWord(const char* word) const { return is(TokenKind::Word, word); }
};

class SyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Splits one script line into tokens, the last of which is End. A line
// whose first word is REM, and everything from a "'" outside a string to
// the end of the line, is a comment. Throws SyntaxError.
std::vector<Token> tokenizeLine(const std::string& line);

}  // namespace vxhost
