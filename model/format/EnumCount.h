#pragma once

// The number of values of an enumeration, found by the compiler from the enumeration itself, so
// that a name list can be checked against its type: a value added to an enumeration without a
// stored name would otherwise be written to files as a bare number.

#include <string_view>
#include <type_traits>
#include <utility>

namespace qv::model {

/// Values tried per enumeration; far more than any stored enumeration has.
inline constexpr int kMaxProbedEnumValue = 64;

namespace detail {

/// Whether V is a named value of its enumeration. GCC and Clang spell a named value by its name
/// in the function signature ("ns::Type::name", where a namespace may read "(anonymous
/// namespace)") and any other value as a cast, "(ns::Type)3": digits after the last parenthesis.
template<auto V>
consteval bool isNamedEnumValue()
{
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "V = ";
    constexpr std::size_t at = signature.find(marker);
    if constexpr (at == std::string_view::npos) {
        return false;
    } else {
        constexpr std::string_view value = signature.substr(at + marker.size());
        constexpr std::size_t close = value.find_last_of(')');
        if constexpr (close == std::string_view::npos || close + 1 >= value.size())
            return !value.empty() && value.front() != '(';
        else
            return !(value[close + 1] >= '0' && value[close + 1] <= '9');
    }
}

/// One past the largest named value among 0 .. N - 1.
template<typename E, int... Values>
consteval int countNamedValues(std::integer_sequence<int, Values...>)
{
    int count = 0;
    ((count = isNamedEnumValue<static_cast<E>(Values)>() ? Values + 1 : count), ...);
    return count;
}

} // namespace detail

/// One past the largest named value of a scoped enumeration (values below it may be unnamed):
/// the number of names its stored name list must hold.
template<typename E>
    requires std::is_enum_v<E> && (!std::is_convertible_v<E, std::underlying_type_t<E>>)
inline constexpr int enumValueCount
    = detail::countNamedValues<E>(std::make_integer_sequence<int, kMaxProbedEnumValue>());

namespace detail {

enum class EnumCountProbe { first, second };
enum class EnumCountProbeFromOne { first = 1, second = 2 };

static_assert(enumValueCount<EnumCountProbe> == 2 && enumValueCount<EnumCountProbeFromOne> == 3,
    "this compiler spells enumeration values in a way enumValueCount does not read");

} // namespace detail

} // namespace qv::model
