#pragma once

// The byte classes of PDF syntax, shared by the reader and the writer.

namespace qv::io::pdf {

/// The six whitespace bytes: NUL, TAB, LF, FF, CR and space.
constexpr bool isWhitespace(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

/// The ten delimiters: ( ) < > [ ] { } / %.
constexpr bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
        || c == '/' || c == '%';
}

/// Every byte that is neither whitespace nor a delimiter, 80 to FF included.
constexpr bool isRegular(char c) { return !isWhitespace(c) && !isDelimiter(c); }

} // namespace qv::io::pdf
