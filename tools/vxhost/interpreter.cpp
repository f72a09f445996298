/*
 * Executes a parsed Program one statement at a time, keeping script variables in a map keyed by
 * name and the current line for error messages. Expressions are evaluated recursively. A call
 * evaluates its arguments, converts each to the native slot named by its signature letter, and
 * then goes either to the library or, when the callable has no command, to built-ins backed by
 * MemoryBlocks. Every failure is thrown as a RunError carrying the line and an exit code. The
 * SIGINT handler only sets a flag, which run, WAIT and WAIT WHILE poll between steps.
 */
#include "interpreter.h"

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

#include "progress.h"

namespace vxhost {
namespace {

// Written only by the signal handler and read by the polling loops; volatile sig_atomic_t makes
// that single write well defined inside a handler.
volatile std::sig_atomic_t interruptRequested = 0;

void onInterrupt(int) { interruptRequested = 1; }

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Integer arithmetic wraps around at 64 bits instead of overflowing.
int64_t wrap(uint64_t value) { return static_cast<int64_t>(value); }

// Yields the integer 1 or 0; an operator other than the six listed yields 0.
template <class T>
Value compareValues(const std::string& op, const T& left, const T& right) {
    bool result = false;
    if (op == "=") result = left == right;
    else if (op == "<>") result = left != right;
    else if (op == "<") result = left < right;
    else if (op == ">") result = left > right;
    else if (op == "<=") result = left <= right;
    else if (op == ">=") result = left >= right;
    return Value::ofInteger(result ? 1 : 0);
}

}  // namespace

// The zeroed struct leaves sa_flags at 0, and the mask is emptied explicitly, so the handler runs
// with no extra signals blocked.
void installInterruptHandler() {
    struct sigaction action = {};
    action.sa_handler = &onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

Interpreter::Interpreter(CommandLibrary& library, RunSettings settings) : library_(library), settings_(std::move(settings)) {}

void Interpreter::run(const Program& program) {
    for (const Statement& statement : program.statements) {
        line_ = statement.line;
        // The flag is checked before each statement, so an interrupt that arrives during a long
        // library call takes effect once that call returns.
        if (interruptRequested) fail("interrupted", kExitInterrupted);
        execute(statement);
    }
    std::fflush(stdout);
}

void Interpreter::fail(const std::string& message, int exitCode) const { throw RunError(line_, exitCode, message); }

void Interpreter::execute(const Statement& statement) {
    switch (statement.kind) {
        case Statement::Kind::Print: print(statement); break;
        case Statement::Kind::Wait: wait(statement); break;
        case Statement::Kind::WaitWhile: waitWhile(statement); break;
        case Statement::Kind::Assign: {
            Value value = evaluate(*statement.expressions[0]);
            // The last character of the name picks the variable's type: $ keeps the value as it
            // is, # forces a float, and anything else is an integer variable, so a float loses its
            // fraction (2.9 stored in N becomes 2) and one that truncateToInteger rejects fails.
            switch (statement.variable.back()) {
                case '$': break;
                case '#': value = Value::ofFloat(value.asFloat()); break;
                default:
                    if (value.type == ValueType::Float) {
                        int64_t whole = 0;
                        if (!truncateToInteger(value.real, whole)) {
                            fail(formatFloat(value.real) + " does not fit the integer variable " + statement.variable);
                        }
                        value = Value::ofInteger(whole);
                    }
            }
            // Assignment creates the entry on first use and replaces any earlier value.
            variables_[statement.variable] = value;
            break;
        }
        case Statement::Kind::Call: call(*statement.callable, statement.expressions); break;
    }
}

void Interpreter::print(const Statement& statement) {
    std::string text;
    // separators[i] belongs to expression i: a comma adds a space after the item, while any other
    // separator adds nothing.
    for (size_t i = 0; i < statement.expressions.size(); ++i) {
        text += formatValue(evaluate(*statement.expressions[i]));
        if (statement.separators[i] == ',') text += ' ';
    }
    // Ends with a newline when there are no items or the last separator is ' ', so a trailing
    // comma or semicolon keeps the next PRINT on the same line.
    if (statement.separators.empty() || statement.separators.back() == ' ') text += '\n';
    std::fputs(text.c_str(), stdout);
}

void Interpreter::wait(const Statement& statement) {
    const Value value = evaluate(*statement.expressions[0]);
    // asDouble accepts an integer or a float count; the range test below is negated, so a NaN,
    // which fails every comparison, is rejected too.
    const double milliseconds = value.asDouble();
    // Up to a year: longer waits are mistakes, and would overflow the clock.
    if (!(milliseconds >= 0 && milliseconds <= 365.0 * 24 * 3600 * 1000)) {
        fail("WAIT needs a number of milliseconds from 0 to a year's worth, not " + formatValue(value));
    }
    // Flushes so that anything printed before the wait is visible during the pause and ahead of
    // any progress line.
    std::fflush(stdout);

    WaitProgress progress(settings_.showProgress, settings_.scriptName + ":" + std::to_string(line_));
    const auto start = Clock::now();
    // The deadline is computed once from a double millisecond count, so 1.5 waits 1.5 ms; the loop
    // rechecks the clock on each pass.
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(milliseconds));
    for (auto now = start; now < end; now = Clock::now()) {
        if (interruptRequested) fail("interrupted", kExitInterrupted);
        progress.update(secondsSince(start));
        // Sleeping at most 50 ms at a time keeps interrupts and the progress line responsive; the
        // last sleep is cut to whatever time is left.
        std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(50)));
    }
}

void Interpreter::waitWhile(const Statement& statement) {
    std::fflush(stdout);
    WaitProgress progress(settings_.showProgress, settings_.scriptName + ":" + std::to_string(line_));
    const auto start = Clock::now();
    // The condition is re-evaluated on each pass, so any library call inside it runs roughly every
    // 10 ms; a condition that is false at the start returns at once without sleeping.
    while (isTrue(evaluate(*statement.expressions[0]))) {
        if (interruptRequested) fail("interrupted", kExitInterrupted);
        const double elapsed = secondsSince(start);
        // Elapsed time is measured from before the first evaluation; with the default of 60, the
        // script fails with kExitTimeout on the first pass that finds more than 60 s elapsed while
        // the condition still holds.
        if (elapsed > settings_.timeoutSeconds) {
            char limit[32];
            std::snprintf(limit, sizeof limit, "%g", settings_.timeoutSeconds);
            fail(std::string("WAIT WHILE: the condition still holds after ") + limit + " s (see --timeout)", kExitTimeout);
        }
        progress.update(elapsed);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool Interpreter::isTrue(const Value& value) const {
    // A float is true when nonzero; every other type, strings included, is judged by its integer
    // field.
    return value.type == ValueType::Float ? value.real != 0.0f : value.integer != 0;
}

Value Interpreter::evaluate(const Expression& expression) {
    switch (expression.kind) {
        case Expression::Kind::Literal: return expression.value;
        // Uses at, so an unknown name throws std::out_of_range instead of creating an entry.
        case Expression::Kind::Variable: return variables_.at(expression.name);
        case Expression::Kind::Negate: {
            Value operand = evaluate(*expression.operands[0]);
            if (operand.type == ValueType::Float) return Value::ofFloat(-operand.real);
            // Negation goes through unsigned arithmetic, so negating the most negative integer
            // wraps to itself instead of overflowing.
            return Value::ofInteger(wrap(0 - static_cast<uint64_t>(operand.integer)));
        }
        case Expression::Kind::Not: return Value::ofInteger(isTrue(evaluate(*expression.operands[0])) ? 0 : 1);
        case Expression::Kind::Binary: return evaluateBinary(expression);
        case Expression::Kind::Call: return call(*expression.callable, expression.operands);
    }
    return {};
}

Value Interpreter::evaluateBinary(const Expression& expression) {
    // Both sides are evaluated, left first, whatever the operator.
    const Value left = evaluate(*expression.operands[0]);
    const Value right = evaluate(*expression.operands[1]);
    const std::string& op = expression.op;

    // AND and OR cannot short-circuit because both sides were already evaluated; the result is the
    // integer 1 or 0.
    if (op == "AND") return Value::ofInteger(isTrue(left) && isTrue(right) ? 1 : 0);
    if (op == "OR") return Value::ofInteger(isTrue(left) || isTrue(right) ? 1 : 0);
    // A string on the left makes + concatenate and every other operator compare lexically; the
    // right side's text field is used whatever its type.
    if (left.type == ValueType::String) {
        if (op == "+") return Value::ofString(left.text + right.text);
        return compareValues(op, left.text, right.text);
    }
    if (left.type == ValueType::Integer && right.type == ValueType::Integer) {
        // Going through uint64_t makes +, - and * wrap modulo 2^64; for example, the largest int64
        // plus 1 gives the smallest.
        const uint64_t a = static_cast<uint64_t>(left.integer);
        const uint64_t b = static_cast<uint64_t>(right.integer);
        if (op == "+") return Value::ofInteger(wrap(a + b));
        if (op == "-") return Value::ofInteger(wrap(a - b));
        if (op == "*") return Value::ofInteger(wrap(a * b));
        if (op == "/") {
            if (right.integer == 0) fail("division by zero");
            // The most negative integer divided by -1 would overflow, so the dividend is returned
            // as it is, consistent with the wrapping of the other operators.
            if (left.integer == std::numeric_limits<int64_t>::min() && right.integer == -1) return left;
            return Value::ofInteger(left.integer / right.integer);  // truncates towards zero
        }
        return compareValues(op, left.integer, right.integer);
    }
    // Mixed or float operands use 32-bit float arithmetic when the expression is typed Float;
    // float division by zero gives an infinity or NaN rather than a script error.
    if (expression.type == ValueType::Float) {
        const float a = left.asFloat();
        const float b = right.asFloat();
        if (op == "+") return Value::ofFloat(a + b);
        if (op == "-") return Value::ofFloat(a - b);
        if (op == "*") return Value::ofFloat(a * b);
        if (op == "/") return Value::ofFloat(a / b);
    }
    // A comparison of an integer with a float compares their exact values.
    return compareValues(op, left.asDouble(), right.asDouble());
}

Value Interpreter::call(const Callable& callable, const std::vector<std::unique_ptr<Expression>>& argumentExpressions) {
    std::vector<Value> arguments;
    arguments.reserve(argumentExpressions.size());
    for (const auto& expression : argumentExpressions) arguments.push_back(evaluate(*expression));

    // Numbers are converted to the parameter's type as BASIC does: an
    // integer passed as F becomes a float, a float passed as L or R loses
    // its fraction.
    const Signature& signature = callable.signature;
    // Slots are filled by signature letter; an S slot points into arguments[i].text, so arguments
    // must stay alive until the library call below returns.
    std::vector<NativeValue> native(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        const Value& value = arguments[i];
        // The letter is taken by position from the signature; any letter other than S, F or R is
        // handled as L.
        const char letter = signature.arguments[i];
        const std::string which = "argument " + std::to_string(i + 1) + " of " + callable.name;
        if (letter == 'S') {
            native[i].s = value.text.c_str();
            continue;
        }
        if (letter == 'F') {
            native[i].f = value.asFloat();
            continue;
        }
        int64_t whole = value.integer;
        // whole64 holds for integers and for floats that truncateToInteger accepts (3.7 gives 3);
        // L additionally needs the value within 32 bits, so 3000000000 fails.
        const bool whole64 = value.type == ValueType::Integer || truncateToInteger(value.real, whole);
        if (letter == 'R') {
            if (!whole64) fail(which + ": " + formatValue(value) + " does not fit a 64-bit integer (R)");
            native[i].r = whole;
        } else {
            if (!whole64 || whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max()) {
                fail(which + ": " + formatValue(value) + " does not fit a 32-bit integer (L)");
            }
            native[i].l = static_cast<int32_t>(whole);
        }
    }

    // Built-ins receive both the evaluated Values and the native slots, because some need the text
    // or the null flag that the slots do not carry.
    if (callable.command == nullptr) return callBuiltin(callable, arguments, native);

    NativeValue result;
    try {
        result = library_.call(*callable.command, native);
    } catch (const ContractError& error) {
        fail(error.what(), kExitContractError);
    }
    if (!signature.returns) return {};
    switch (signature.result) {
        case 'L': return Value::ofInteger(result.l);
        case 'F': return Value::ofFloat(result.f);
        case 'R': return Value::ofInteger(result.r);
        // A null string result becomes an empty string flagged as null, which IsNull reports as 1.
        case 'S': return result.string != nullptr ? Value::ofString(result.string) : Value::ofString("", true);
    }
    return {};
}

Value Interpreter::callBuiltin(const Callable& callable, const std::vector<Value>& arguments,
                               const std::vector<NativeValue>& native) {
    // Reads native[0].l, the first argument as converted to its L slot above, widened to 64 bits.
    auto blockNumber = [&]() { return static_cast<int64_t>(native[0].l); };
    try {
        switch (callable.builtin) {
            // The second argument's evaluated text is passed to memory_.load.
            case Builtin::LoadMemory: memory_.load(blockNumber(), arguments[1].text); return {};
            case Builtin::FreeMemory: memory_.free(blockNumber()); return {};
            case Builtin::MemoryAddress: return Value::ofInteger(memory_.address(blockNumber()));
            case Builtin::MemorySize: return Value::ofInteger(memory_.size(blockNumber()));
            case Builtin::IsNull: return Value::ofInteger(arguments[0].nullString ? 1 : 0);
            case Builtin::None: break;
        }
    } catch (const MemoryError& error) {
        // A MemoryError becomes an ordinary script error prefixed with the built-in's name.
        fail(callable.name + ": " + error.what());
    }
    // Builtin::None and the built-ins that return nothing yield an empty Value.
    return {};
}

}  // namespace vxhost
