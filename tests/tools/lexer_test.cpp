/*
 * Checks the line tokenizer against tables of lines. Each well-formed line is rendered by show as
 * one string of tokens and compared with the expected text. Each malformed line must throw a
 * SyntaxError whose message contains the expected phrase.
 */
#include <gtest/gtest.h>

#include "lexer.h"

namespace vxhost {
namespace {

// The tokens of a line written as one string: words and symbols as they
// are, integers as I<n>, floats as F<n>, strings in quotes, End left out.
std::string show(const std::string& line) {
    std::string text;
    for (const Token& token : tokenizeLine(line)) {
        std::string item;
        switch (token.kind) {
            case TokenKind::Word:
            case TokenKind::Symbol: item = token.text; break;
            case TokenKind::Integer: item = "I" + std::to_string(token.integer); break;
            // std::to_string writes six decimal places, so ".5" is expected as F0.500000 rather
            // than F.5.
            case TokenKind::Float: item = "F" + std::to_string(token.real); break;
            case TokenKind::String: item = "\"" + token.text + "\""; break;
            // The continue applies to the for loop, so End adds no item and a line holding only a
            // comment or whitespace shows as the empty string.
            case TokenKind::End: continue;
        }
        // Items are joined by single spaces with none before the first, so the result has no
        // leading or trailing space.
        text += (text.empty() ? "" : " ") + item;
    }
    return text;
}

TEST(Lexer, SplitsLinesIntoTokens) {
    struct Case {
        const char* line;
        const char* tokens;
    };
    const Case cases[] = {
        {"AL LOAD SOUND 1, \"music.ogg\", 0", "AL LOAD SOUND I1 , \"music.ogg\" , I0"},
        {"print al version$()", "PRINT AL VERSION$ ( )"},
        {"v# = .5 + 2. * 1e3 - 2.5E-1", "V# = F0.500000 + F2.000000 * F1000.000000 - F0.250000"},
        {"a<>b<=c>=d<e>f", "A <> B <= C >= D < E > F"},
        {"PRINT 1; 2, \"a 'b' c\" ' a comment", "PRINT I1 ; I2 , \"a 'b' c\""},
        {"  REM anything \"at all", ""},
        {"rem", ""},
        {"REMAINING = 3", "REMAINING = I3"},
        {"x_1 = 9223372036854775807", "X_1 = I9223372036854775807"},
        {"1e+2 2.5e-1", "F100.000000 F0.250000"},
        {"\t\r", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(show(c.line), c.tokens) << c.line;
}

TEST(Lexer, ReportsMalformedLines) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"PRINT \"open", "unterminated string"},
        {"PRINT 3e", "malformed number \"3e\""},
        {"PRINT 12abc", "malformed number \"12a\""},
        {"PRINT 1 & 2", "unexpected character '&'"},
        {"PRINT 9223372036854775808", "too large for 64 bits"},
        {"PRINT 1e39", "too large for a 32-bit float"},
    };
    for (const Case& c : cases) {
        try {
            tokenizeLine(c.line);
            // Reached only when tokenizeLine returns normally, which fails the case. The message
            // check is a substring match, so the lexer may add context around the expected phrase.
            ADD_FAILURE() << "accepted " << c.line;
        } catch (const SyntaxError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.line << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace vxhost
