/*
 * Turns one script line into tokens in a single left-to-right scan, upper-casing words and
 * converting numeric literals to 64-bit integers or 32-bit floats. A REM line yields only the End
 * token, and a quote character outside a string ends the scan early. Every returned vector ends in
 * an End token, and errors are thrown as SyntaxError quoting the offending text.
 */
#include "lexer.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vxhost {
namespace {

bool isWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isWordPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// True when the line, past leading blanks, begins with the word REM.
bool isRemark(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    // At least three characters must follow the leading blanks, so an empty or all-blank line is
    // not a remark.
    if (i == std::string::npos || line.size() - i < 3) return false;
    for (size_t k = 0; k < 3; ++k) {
        if (std::toupper(static_cast<unsigned char>(line[i + k])) != "REM"[k]) return false;
    }
    // REM must stand as a whole word: REMARK is not a remark, but REM alone or REM: is.
    return i + 3 == line.size() || !isWordPart(line[i + 3]);
}

// Scans digits, an optional fraction and an optional exponent, leaving i just past the literal. An
// e not followed by digits is left unconsumed, so the word-character check below fails: 1e is
// reported as a malformed number.
Token readNumber(const std::string& line, size_t& i) {
    size_t start = i;
    bool isFloat = false;
    while (i < line.size() && isDigit(line[i])) ++i;
    if (i < line.size() && line[i] == '.') {
        isFloat = true;
        ++i;
        while (i < line.size() && isDigit(line[i])) ++i;
    }
    if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
        size_t exponent = i + 1;
        if (exponent < line.size() && (line[exponent] == '+' || line[exponent] == '-')) ++exponent;
        if (exponent < line.size() && isDigit(line[exponent])) {
            isFloat = true;
            i = exponent;
            while (i < line.size() && isDigit(line[i])) ++i;
        }
    }
    // A letter, digit or underscore right after the literal is an error; the message includes that
    // one extra character, for example 12a from 12abc.
    if (i < line.size() && isWordPart(line[i])) {
        throw SyntaxError("malformed number \"" + line.substr(start, i + 1 - start) + "\"");
    }
    Token token;
    token.text = line.substr(start, i - start);
    // errno is cleared so that an ERANGE afterwards can only come from this conversion.
    errno = 0;
    if (isFloat) {
        token.kind = TokenKind::Float;
        token.real = std::strtof(token.text.c_str(), nullptr);
        // Overflow to infinity is rejected, while an underflow to zero is accepted as it is.
        if (std::isinf(token.real)) throw SyntaxError("float literal " + token.text + " is too large for a 32-bit float");
    } else {
        token.kind = TokenKind::Integer;
        // Literals carry no sign, because - is a separate symbol, so 9223372036854775808 is
        // rejected even though its negation would fit.
        token.integer = std::strtoll(token.text.c_str(), nullptr, 10);
        if (errno == ERANGE) throw SyntaxError("integer literal " + token.text + " is too large for 64 bits");
    }
    return token;
}

}  // namespace

std::vector<Token> tokenizeLine(const std::string& line) {
    std::vector<Token> tokens;
    if (isRemark(line)) {
        tokens.push_back(Token{});
        return tokens;
    }
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A carriage return is skipped like a blank, so lines ending in CR LF give the same
        // tokens.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '\'') {
            break;
        } else if (isWordStart(c)) {
            size_t start = i;
            while (i < line.size() && isWordPart(line[i])) ++i;
            // One # or $ directly after the name becomes part of the word, so a$ gives the word
            // A$.
            if (i < line.size() && (line[i] == '#' || line[i] == '$')) ++i;
            Token token;
            token.kind = TokenKind::Word;
            for (size_t k = start; k < i; ++k) token.text += static_cast<char>(std::toupper(static_cast<unsigned char>(line[k])));
            tokens.push_back(token);
        } else if (isDigit(c) || (c == '.' && i + 1 < line.size() && isDigit(line[i + 1]))) {
            tokens.push_back(readNumber(line, i));
        } else if (c == '"') {
            // Strings have no escapes and cannot contain a quote; the text between the quotes is
            // kept as written, without upper-casing.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) throw SyntaxError("unterminated string");
            Token token;
            token.kind = TokenKind::String;
            token.text = line.substr(i + 1, end - i - 1);
            tokens.push_back(token);
            i = end + 1;
        } else {
            // The two-character symbols are listed first, so <= is not taken as < followed by =.
            static const char* const symbols[] = {"<>", "<=", ">=", "+", "-", "*", "/", "=", "<", ">", "(", ")", ",", ";"};
            const char* found = nullptr;
            for (const char* symbol : symbols) {
                if (line.compare(i, std::char_traits<char>::length(symbol), symbol) == 0) {
                    found = symbol;
                    break;
                }
            }
            if (!found) throw SyntaxError(std::string("unexpected character '") + c + "'");
            Token token;
            token.kind = TokenKind::Symbol;
            token.text = found;
            tokens.push_back(token);
            i += token.text.size();
        }
    }
    tokens.push_back(Token{});
    return tokens;
}

}  // namespace vxhost
