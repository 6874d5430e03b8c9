#pragma once

// The byte classes of PDF syntax, shared by the reader and the writer.

namespace qv::io::pdf {

namespace detail {

/// Byte classes: 1 whitespace, 2 delimiter, 0 regular.
struct ByteClasses
{
    unsigned char of[256] = {};

    constexpr ByteClasses()
    {
        for (const char c : { '\0', '\t', '\n', '\f', '\r', ' ' })
            of[static_cast<unsigned char>(c)] = 1;
        for (const char c : { '(', ')', '<', '>', '[', ']', '{', '}', '/', '%' })
            of[static_cast<unsigned char>(c)] = 2;
    }
};

// A table, since content streams of many megabytes are scanned byte by byte.
inline constexpr ByteClasses kByteClasses;

} // namespace detail

/// The six whitespace bytes: NUL, TAB, LF, FF, CR and space.
constexpr bool isWhitespace(char c)
{
    return detail::kByteClasses.of[static_cast<unsigned char>(c)] == 1;
}

/// The ten delimiters: ( ) < > [ ] { } / %.
constexpr bool isDelimiter(char c)
{
    return detail::kByteClasses.of[static_cast<unsigned char>(c)] == 2;
}

/// Every byte that is neither whitespace nor a delimiter, 80 to FF included.
constexpr bool isRegular(char c)
{
    return detail::kByteClasses.of[static_cast<unsigned char>(c)] == 0;
}

} // namespace qv::io::pdf
