#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalog.h"
#include "value.h"

namespace vxhost {

// An expression whose type is known before it runs.
struct Expression {
    enum class Kind {
        Literal,   // `value`
        Variable,  // `name`
        Negate,    // - operands[0]
        Not,       // NOT operands[0]
        Binary,    // operands[0] `op` operands[1]
        Call,      // `callable` (operands are the arguments)
    };
    Kind kind = Kind::Literal;
    ValueType type = ValueType::Integer;
    Value value;
    std::string name;
    std::string op;   // + - * / = <> < > <= >= AND OR
    std::vector<std::unique_ptr<Expression>> operands;
    const Callable* callable = nullptr;
};

struct Statement {
    enum class Kind {
        Print,      // expressions, each followed by its separator in `separators`
        Wait,       // WAIT expressions[0] milliseconds
        WaitWhile,  // WAIT WHILE expressions[0]
        Assign,     // `variable` = expressions[0]
        Call,       // `callable` with expressions as its arguments
    };
    Kind kind = Kind::Print;
    int line = 0;
    std::string variable;
    std::vector<std::unique_ptr<Expression>> expressions;
    // PRINT: the separator after each expression: ';' (nothing), ',' (one
    // space) or ' ' (none: the last item). A trailing ';' or ',' keeps the
    // line open.
    std::string separators;
    const Callable* callable = nullptr;
};

struct Program {
    std::vector<Statement> statements;
};

// A problem found in a script, at a 1-based line.
struct ScriptError {
    int line = 0;
    std::string message;
};

}  // namespace vxhost
