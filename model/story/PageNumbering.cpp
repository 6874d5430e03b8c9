#include "model/story/PageNumbering.h"

#include <array>
#include <utility>

namespace qv::model {

namespace {

/// Roman numerals stop here: there is no standard form for 4000 and up.
constexpr int kLargestRoman = 3999;
/// Letters in the alphabet used for alphabetic numbers.
constexpr int kAlphabetLength = 26;
/// Letter numbers repeat one letter per 26; beyond 100 letters ("zzz…") they print as
/// decimals, so a damaged start number cannot make every page label megabytes long.
constexpr int kLargestAlpha = kAlphabetLength * 100;

QString romanNumber(int n)
{
    static constexpr std::array<std::pair<int, const char*>, 13> kValues{{
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"},
    }};
    QString text;
    for (const auto& [value, letters] : kValues) {
        while (n >= value) {
            text += QLatin1StringView(letters);
            n -= value;
        }
    }
    return text;
}

QString alphaNumber(int n, char16_t first)
{
    const char16_t letter = char16_t(first + (n - 1) % kAlphabetLength);
    return QString((n - 1) / kAlphabetLength + 1, QChar(letter));
}

} // namespace

QString formatStyledNumber(int n, core::NumberStyle style)
{
    switch (style) {
    case core::NumberStyle::arabicZeroPadded:
        return QString::number(n).rightJustified(2, u'0');
    case core::NumberStyle::lowerAlpha:
        return n >= 1 && n <= kLargestAlpha ? alphaNumber(n, u'a') : QString::number(n);
    case core::NumberStyle::upperAlpha:
        return n >= 1 && n <= kLargestAlpha ? alphaNumber(n, u'A') : QString::number(n);
    case core::NumberStyle::lowerRoman:
        return n >= 1 && n <= kLargestRoman ? romanNumber(n) : QString::number(n);
    case core::NumberStyle::upperRoman:
        return n >= 1 && n <= kLargestRoman ? romanNumber(n).toUpper() : QString::number(n);
    case core::NumberStyle::arabic:
    default:
        return QString::number(n);
    }
}

} // namespace qv::model
