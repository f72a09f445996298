/*
 * Parses a script one line at a time into a Program of Statements whose expressions are trees with
 * a known ValueType. parseScript tokenizes each line and hands it to a new LineParser. Every
 * line's parser shares the catalog and one set of variable names that have been given a value so
 * far. A SyntaxError on one line is recorded with its line number, and parsing goes on with the
 * next line. A statement is PRINT, WAIT, WAIT WHILE, an assignment or a command call. Multi-word
 * names are matched against the catalog, and entries sharing a name are told apart by their number
 * of arguments.
 */
#include "parser.h"

#include <set>
#include <sstream>

#include "lexer.h"

namespace vxhost {
namespace {

// Words that cannot name a variable.
const std::set<std::string> kReservedWords = {"PRINT", "WAIT", "WHILE", "REM", "AND", "OR", "NOT"};

// Words that end a run of words in an expression: the operators.
bool isOperatorWord(const Token& token) {
    return token.kind == TokenKind::Word && (token.text == "AND" || token.text == "OR" || token.text == "NOT");
}

// A variable's type comes from its name: "$" string, "#" float, else integer.
ValueType variableType(const std::string& name) {
    // The last character picks the type. For example, A$ is a string, X# is a float, and N is an
    // integer.
    switch (name.back()) {
        case '$': return ValueType::String;
        case '#': return ValueType::Float;
        default: return ValueType::Integer;
    }
}

// Joins the first count words with single spaces. For example, {"A","B","C"} with a count of 2
// gives "A B".
std::string joinWords(const std::vector<std::string>& words, size_t count) {
    std::string name;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) name += ' ';
        name += words[i];
    }
    return name;
}

// This text is used only in argument-type error messages, and any other letter reads "a value".
const char* letterMeaning(char letter) {
    switch (letter) {
        case 'L': return "an integer (L)";
        case 'F': return "a float (F)";
        case 'R': return "a 64-bit integer (R)";
        case 'S': return "a string (S)";
    }
    return "a value";
}

std::string describeToken(const Token& token) {
    if (token.kind == TokenKind::End) return "the end of the line";
    return "\"" + token.text + "\"";
}

// Parses the tokens of one line. peek and advance treat the last token as a sentinel: reading at
// or past it returns that token again, and position_ never moves beyond it.
class LineParser {
public:
    LineParser(std::vector<Token> tokens, const CommandCatalog& catalog, std::set<std::string>& assigned)
        : tokens_(std::move(tokens)), catalog_(catalog), assigned_(assigned) {}

    // Returns false for a line without a statement.
    bool parseStatement(Statement& statement) {
        const Token& first = peek();
        // A line with no tokens before the end, such as a blank line, produces no statement.
        if (first.kind == TokenKind::End) return false;
        if (first.kind != TokenKind::Word) {
            throw SyntaxError("a statement begins with a command or a variable, not " + describeToken(first));
        }
        if (first.text == "PRINT") {
            advance();
            parsePrint(statement);
        } else if (first.text == "WAIT") {
            advance();
            if (peek().isWord("WHILE")) {
                advance();
                statement.kind = Statement::Kind::WaitWhile;
                statement.expressions.push_back(numeric(parseExpression(), "WAIT WHILE needs a numeric condition"));
            } else {
                statement.kind = Statement::Kind::Wait;
                // Checked here so that a bare WAIT gets this message instead of parsePrimary's
                // generic one.
                if (peek().kind == TokenKind::End) throw SyntaxError("WAIT needs a number of milliseconds, or WHILE and a condition");
                statement.expressions.push_back(numeric(parseExpression(), "WAIT needs a number of milliseconds"));
            }
        } else if (tokens_.size() > 2 && tokens_[1].isSymbol("=")) {
            parseAssignment(statement);
        } else {
            parseCommand(statement);
        }
        // Only the end of the line may follow a statement. For example, "WAIT 10 20" fails with
        // unexpected "20".
        expect(TokenKind::End, "");
        return true;
    }

private:
    const Token& peek(size_t ahead = 0) const { return tokens_[std::min(position_ + ahead, tokens_.size() - 1)]; }
    const Token& advance() { return tokens_[position_ < tokens_.size() - 1 ? position_++ : position_]; }

    // A Symbol must also match text, while other kinds match on kind alone.
    void expect(TokenKind kind, const char* text) {
        const Token& token = peek();
        if (token.kind == kind && (kind != TokenKind::Symbol || token.text == text)) {
            advance();
            return;
        }
        if (kind == TokenKind::End) throw SyntaxError("unexpected " + describeToken(token));
        throw SyntaxError(std::string("expected \"") + text + "\" but found " + describeToken(token));
    }

    std::unique_ptr<Expression> numeric(std::unique_ptr<Expression> expression, const std::string& message) {
        if (expression->type == ValueType::String) throw SyntaxError(message + ", not a string");
        return expression;
    }

    // separators gains one character per item: the ";" or "," as written, or a space for a final
    // item with no separator. For example, "PRINT A; B" gives ";" then " ", and "PRINT A;" gives
    // just ";".
    void parsePrint(Statement& statement) {
        statement.kind = Statement::Kind::Print;
        while (peek().kind != TokenKind::End) {
            statement.expressions.push_back(parseExpression());
            if (peek().isSymbol(";") || peek().isSymbol(",")) {
                statement.separators += advance().text;
            } else if (peek().kind == TokenKind::End) {
                statement.separators += ' ';
            } else {
                throw SyntaxError("PRINT items are separated by \";\" or \",\", not " + describeToken(peek()));
            }
        }
    }

    void parseAssignment(Statement& statement) {
        // The caller has already seen a word then "=", so both advances are safe.
        const std::string name = advance().text;
        advance();  // "="
        // This check comes before MarkAssigned exists, so a reserved word is never recorded as
        // assigned.
        if (kReservedWords.count(name) != 0) throw SyntaxError(name + " is a reserved word and cannot name a variable");
        statement.kind = Statement::Kind::Assign;
        statement.variable = name;
        // The variable counts as given a value even when its expression is
        // faulty, so that one mistake is reported once.
        struct MarkAssigned {
            std::set<std::string>& assigned;
            const std::string& name;
            // Runs on the normal path and on a throw alike. Because it runs only after
            // parseExpression, "X = X + 1" on the first use of X still reports X as used before it
            // has a value.
            ~MarkAssigned() { assigned.insert(name); }
        } mark{assigned_, name};
        std::unique_ptr<Expression> value = parseExpression();
        const ValueType target = variableType(name);
        // Only string against numeric is checked, so integer and float mix freely. For example, X#
        // = 1 is accepted, while A$ = 1 fails.
        if ((target == ValueType::String) != (value->type == ValueType::String)) {
            throw SyntaxError("cannot assign " + std::string(typeName(value->type)) + " to the " +
                              (target == ValueType::String ? "string" : "numeric") + " variable " + name);
        }
        statement.expressions.push_back(std::move(value));
    }

    void parseCommand(Statement& statement) {
        std::vector<std::string> words;
        // Takes the whole run of words, which may include argument variables, and longestStatement
        // returns how many leading words name a statement.
        for (size_t i = position_; tokens_[i].kind == TokenKind::Word; ++i) words.push_back(tokens_[i].text);

        const size_t count = catalog_.longestStatement(words);
        // When no statement matches, a matching function gets a hint instead of "unknown command".
        if (count == 0) {
            const size_t functionWords = catalog_.longestFunction(words);
            if (functionWords > 0) {
                const std::string name = joinWords(words, functionWords);
                throw SyntaxError(name + " returns a value: use it in an expression, as in PRINT " + name + "(...)");
            }
            throw SyntaxError("unknown command \"" + joinWords(words, words.size()) + "\"");
        }
        const std::string name = joinWords(words, count);
        position_ += count;

        std::vector<std::unique_ptr<Expression>> arguments;
        // Arguments are separated by commas, and a command with nothing after its name has none.
        if (peek().kind != TokenKind::End) {
            arguments.push_back(parseExpression());
            while (peek().isSymbol(",")) {
                advance();
                arguments.push_back(parseExpression());
            }
        }
        statement.kind = Statement::Kind::Call;
        statement.callable = resolve(name, *catalog_.statements(name), arguments);
        statement.expressions = std::move(arguments);
    }

    // Chooses the entry of `name` by the number of arguments, then checks
    // that the library exports it and that the argument types fit.
    const Callable* resolve(const std::string& name, const std::vector<const Callable*>& candidates,
                            const std::vector<std::unique_ptr<Expression>>& arguments) {
        // If several entries share a count, the last one in candidates wins.
        const Callable* chosen = nullptr;
        std::set<size_t> counts;
        for (const Callable* candidate : candidates) {
            counts.insert(candidate->signature.arguments.size());
            if (candidate->signature.arguments.size() == arguments.size()) chosen = candidate;
        }
        // The message lists the counts in ascending order. For example, counts {0, 2, 3} with 1
        // argument gives "X takes 0, 2 or 3 arguments, not 1", and a single count of 1 reads "1
        // argument".
        if (chosen == nullptr) {
            std::ostringstream message;
            message << name << " takes ";
            size_t index = 0;
            for (size_t count : counts) {
                if (index > 0) message << (index + 1 == counts.size() ? " or " : ", ");
                message << count;
                ++index;
            }
            message << (counts.size() == 1 && *counts.begin() == 1 ? " argument" : " arguments") << ", not "
                    << arguments.size();
            throw SyntaxError(message.str());
        }
        // A command whose function pointer is null is rejected here, naming its table row, so the
        // script never reaches a call through it.
        if (chosen->command != nullptr && chosen->command->function == nullptr) {
            throw SyntaxError(name + ": the library does not export " + chosen->command->row->function + " (table row " +
                              std::to_string(chosen->command->row->id) + ")");
        }
        // Only whether a value is a string is checked, so L, F and R letters each accept integer
        // or float expressions.
        for (size_t i = 0; i < arguments.size(); ++i) {
            const char letter = chosen->signature.arguments[i];
            const bool wantsString = letter == 'S';
            if (wantsString != (arguments[i]->type == ValueType::String)) {
                throw SyntaxError("argument " + std::to_string(i + 1) + " of " + name + " must be " + letterMeaning(letter) +
                                  ", not " + typeName(arguments[i]->type));
            }
        }
        return chosen;
    }

    // Expressions, from the loosest binding to the tightest:
    //   OR;  AND;  NOT;  = <> < > <= >=;  + -;  * /;  unary -;  primaries.
    std::unique_ptr<Expression> parseExpression() { return parseOr(); }

    // Each operator level loops to the left, so A OR B OR C parses as (A OR B) OR C.
    std::unique_ptr<Expression> parseOr() {
        auto left = parseAnd();
        while (peek().isWord("OR")) {
            advance();
            left = logical("OR", std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Expression> parseAnd() {
        auto left = parseNot();
        while (peek().isWord("AND")) {
            advance();
            left = logical("AND", std::move(left), parseNot());
        }
        return left;
    }

    // AND and OR always yield an integer, whatever their numeric operand types are.
    std::unique_ptr<Expression> logical(const char* op, std::unique_ptr<Expression> left, std::unique_ptr<Expression> right) {
        if (left->type == ValueType::String || right->type == ValueType::String) {
            throw SyntaxError(std::string(op) + " needs numbers, not strings");
        }
        return binary(op, ValueType::Integer, std::move(left), std::move(right));
    }

    // NOT recurses on itself, so NOT NOT X works. Because NOT sits above comparisons, NOT A = B
    // parses as NOT (A = B).
    std::unique_ptr<Expression> parseNot() {
        if (!peek().isWord("NOT")) return parseComparison();
        advance();
        auto operand = numeric(parseNot(), "NOT needs a number");
        auto expression = std::make_unique<Expression>();
        expression->kind = Expression::Kind::Not;
        expression->type = ValueType::Integer;
        expression->operands.push_back(std::move(operand));
        return expression;
    }

    std::unique_ptr<Expression> parseComparison() {
        auto left = parseAdditive();
        static const char* const operators[] = {"=", "<>", "<", ">", "<=", ">="};
        // Comparisons chain to the left, so A < B < C compares the integer result of A < B with C.
        for (;;) {
            const char* op = nullptr;
            for (const char* candidate : operators) {
                if (peek().isSymbol(candidate)) op = candidate;
            }
            if (op == nullptr) return left;
            advance();
            auto right = parseAdditive();
            // Strings may only be compared with strings and numbers only with numbers, and each
            // comparison yields an integer.
            if ((left->type == ValueType::String) != (right->type == ValueType::String)) {
                throw SyntaxError(std::string("cannot compare ") + typeName(left->type) + " with " + typeName(right->type));
            }
            left = binary(op, ValueType::Integer, std::move(left), std::move(right));
        }
    }

    std::unique_ptr<Expression> parseAdditive() {
        auto left = parseMultiplicative();
        while (peek().isSymbol("+") || peek().isSymbol("-")) {
            const std::string op = advance().text;
            auto right = parseMultiplicative();
            // Two strings joined by + make a string. A string mixed with a number falls through to
            // arithmetic, which throws.
            if (op == "+" && left->type == ValueType::String && right->type == ValueType::String) {
                left = binary("+", ValueType::String, std::move(left), std::move(right));
            } else {
                left = arithmetic(op, std::move(left), std::move(right));
            }
        }
        return left;
    }

    std::unique_ptr<Expression> parseMultiplicative() {
        auto left = parseUnary();
        while (peek().isSymbol("*") || peek().isSymbol("/")) {
            const std::string op = advance().text;
            left = arithmetic(op, std::move(left), parseUnary());
        }
        return left;
    }

    std::unique_ptr<Expression> arithmetic(const std::string& op, std::unique_ptr<Expression> left,
                                           std::unique_ptr<Expression> right) {
        if (left->type == ValueType::String || right->type == ValueType::String) {
            throw SyntaxError("cannot apply " + op + " to " + typeName(left->type) + " and " + typeName(right->type));
        }
        // The result is Float if either side is Float, otherwise Integer. For example, 1 + 2.5 is
        // Float and 7 / 2 is Integer.
        const ValueType type = left->type == ValueType::Float || right->type == ValueType::Float ? ValueType::Float
                                                                                                  : ValueType::Integer;
        return binary(op, type, std::move(left), std::move(right));
    }

    std::unique_ptr<Expression> binary(const std::string& op, ValueType type, std::unique_ptr<Expression> left,
                                       std::unique_ptr<Expression> right) {
        auto expression = std::make_unique<Expression>();
        expression->kind = Expression::Kind::Binary;
        expression->type = type;
        expression->op = op;
        expression->operands.push_back(std::move(left));
        expression->operands.push_back(std::move(right));
        return expression;
    }

    // Unary minus binds tighter than * and /, so -A*B is (-A)*B, and it keeps its operand's type.
    std::unique_ptr<Expression> parseUnary() {
        if (!peek().isSymbol("-")) return parsePrimary();
        advance();
        auto operand = numeric(parseUnary(), "- needs a number");
        auto expression = std::make_unique<Expression>();
        expression->kind = Expression::Kind::Negate;
        expression->type = operand->type;
        expression->operands.push_back(std::move(operand));
        return expression;
    }

    std::unique_ptr<Expression> parsePrimary() {
        const Token token = peek();
        auto expression = std::make_unique<Expression>();
        switch (token.kind) {
            case TokenKind::Integer:
                advance();
                expression->type = ValueType::Integer;
                expression->value = Value::ofInteger(token.integer);
                return expression;
            case TokenKind::Float:
                advance();
                expression->type = ValueType::Float;
                expression->value = Value::ofFloat(token.real);
                return expression;
            case TokenKind::String:
                advance();
                expression->type = ValueType::String;
                expression->value = Value::ofString(token.text);
                return expression;
            case TokenKind::Symbol:
                // Parentheses add no node of their own; the inner expression is returned as is.
                if (token.text == "(") {
                    advance();
                    auto inner = parseExpression();
                    expect(TokenKind::Symbol, ")");
                    return inner;
                }
                throw SyntaxError("expected a value but found " + describeToken(token));
            case TokenKind::End: throw SyntaxError("expected a value but found the end of the line");
            case TokenKind::Word: break;
        }
        // A reserved word in value position fails here. For example, "PRINT WAIT" gives unexpected
        // WAIT.
        if (kReservedWords.count(token.text) != 0) throw SyntaxError("unexpected " + token.text);

        std::vector<std::string> words;
        while (peek().kind == TokenKind::Word && !isOperatorWord(peek())) words.push_back(advance().text);
        const std::string name = joinWords(words, words.size());

        if (peek().isSymbol("(")) {
            advance();
            std::vector<std::unique_ptr<Expression>> arguments;
            if (!peek().isSymbol(")")) {
                arguments.push_back(parseExpression());
                while (peek().isSymbol(",")) {
                    advance();
                    arguments.push_back(parseExpression());
                }
            }
            expect(TokenKind::Symbol, ")");
            // The arguments are parsed before the name is looked up. A name that exists only as a
            // statement gets its own message.
            const auto* candidates = catalog_.functions(name);
            if (candidates == nullptr) {
                if (catalog_.statements(name) != nullptr) throw SyntaxError(name + " does not return a value");
                throw SyntaxError("unknown function " + name);
            }
            expression->kind = Expression::Kind::Call;
            expression->callable = resolve(name, *candidates, arguments);
            // F gives a float, S gives a string, and every other letter, including L and R, gives
            // an integer.
            expression->type = resultType(expression->callable->signature.result);
            expression->operands = std::move(arguments);
            return expression;
        }

        // A function name without "(" is rejected before any variable lookup.
        if (catalog_.functions(name) != nullptr) throw SyntaxError(name + " needs its parentheses: " + name + "()");
        // Only a single word can be a variable, so any longer run of words without "(" is unknown.
        if (words.size() > 1) throw SyntaxError("unknown function or variable \"" + name + "\"");
        // assigned_ holds names given a value on this or earlier lines, in text order, including
        // assignments whose expression failed.
        if (assigned_.count(name) == 0) throw SyntaxError("variable " + name + " is used before it is given a value");
        expression->kind = Expression::Kind::Variable;
        expression->type = variableType(name);
        expression->name = name;
        return expression;
    }

    static ValueType resultType(char letter) {
        switch (letter) {
            case 'F': return ValueType::Float;
            case 'S': return ValueType::String;
            default: return ValueType::Integer;
        }
    }

    std::vector<Token> tokens_;
    size_t position_ = 0;
    const CommandCatalog& catalog_;
    // Owned by parseScript and shared by every line's parser, so an assignment on one line makes
    // the variable usable on later lines.
    std::set<std::string>& assigned_;
};

}  // namespace

// Lines are numbered from 1. errors is only appended to, and the Program holds only lines that
// parsed and contained a statement.
Program parseScript(const std::string& text, const CommandCatalog& catalog, std::vector<ScriptError>& errors) {
    Program program;
    std::set<std::string> assigned;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        try {
            Statement statement;
            statement.line = lineNumber;
            LineParser parser(tokenizeLine(line), catalog, assigned);
            if (parser.parseStatement(statement)) program.statements.push_back(std::move(statement));
        } catch (const SyntaxError& error) {
            // The failing line adds no statement, but any variable it assigned stays marked as
            // assigned.
            errors.push_back(ScriptError{lineNumber, error.what()});
        }
    }
    return program;
}

}  // namespace vxhost
