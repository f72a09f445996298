#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace velvox {
namespace command {

// A string literal usable as a template argument.
template <size_t N>
struct FixedString {
    char text[N];
    constexpr FixedString(const char (&literal)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = literal[i];
    }
    constexpr size_t length() const { return N - 1; }
    constexpr char last() const { return N > 1 ? text[N - 2] : '\0'; }
};

// How each type letter of the command table crosses the host boundary on a
// 64-bit platform: R uses all 64 bits; an F result is returned as the bits of
// the float in a 32-bit integer; an S result is a string from the host's
// string service.
template <char Letter>
struct ArgumentType;
template <>
struct ArgumentType<'L'> {
    using type = int32_t;
};
template <>
struct ArgumentType<'F'> {
    using type = float;
};
template <>
struct ArgumentType<'S'> {
    using type = const char*;
};
template <>
struct ArgumentType<'R'> {
    using type = int64_t;
};

template <char Letter>
struct ResultType;
template <>
struct ResultType<'L'> {
    using type = int32_t;
};
template <>
struct ResultType<'F'> {
    using type = int32_t;
};
template <>
struct ResultType<'S'> {
    using type = char*;
};
template <>
struct ResultType<'R'> {
    using type = int64_t;
};

template <class... Arguments>
struct ArgumentList {};

template <class Result, class List>
struct FunctionOf;
template <class Result, class... Arguments>
struct FunctionOf<Result, ArgumentList<Arguments...>> {
    using type = Result(Arguments...);
};

template <FixedString Types, size_t First, size_t... I>
ArgumentList<typename ArgumentType<Types.text[First + I]>::type...> argumentsOf(std::index_sequence<I...>);

template <class List>
struct WithHiddenString;
template <class... Arguments>
struct WithHiddenString<ArgumentList<Arguments...>> {
    using type = ArgumentList<char*, Arguments...>;
};

// The C function type of a row. A name ending in "[" returns a value whose
// type is the first letter; the remaining letters are the arguments, and a
// type string of "0" means none. A string result takes the host's previous
// string as a hidden first argument.
template <FixedString Name, FixedString Types>
struct HostSignature {
    static constexpr bool returning = Name.last() == '[';
    static constexpr bool noArguments = !returning && Types.length() == 1 && Types.text[0] == '0';
    static constexpr size_t firstArgument = returning ? 1 : 0;
    static constexpr size_t argumentCount = noArguments ? 0 : Types.length() - firstArgument;

    using Declared = decltype(argumentsOf<Types, firstArgument>(std::make_index_sequence<argumentCount>()));
    template <bool Returning, int Dummy = 0>
    struct Pick {
        using type = typename FunctionOf<void, Declared>::type;
    };
    template <int Dummy>
    struct Pick<true, Dummy> {
        using Result = typename ResultType<Types.text[0]>::type;
        using Arguments = std::conditional_t<Types.text[0] == 'S', typename WithHiddenString<Declared>::type, Declared>;
        using type = typename FunctionOf<Result, Arguments>::type;
    };
    using type = typename Pick<returning>::type;
};

}  // namespace command
}  // namespace velvox
