#pragma once

// Characters with a meaning of their own in story text. Most lie in the private use area,
// where no font has glyphs for them; documents store them as they are.

#include <QChar>

namespace qv::core {

/// Paragraph separator: ends every paragraph but the last.
inline constexpr char16_t kParagraphSeparator = u'\u2029';
/// Object replacement character: the place of one anchored item.
inline constexpr char16_t kObjectReplacement = u'\uFFFC';

/// Break characters: composition continues in the next column, frame, page, odd page or
/// even page. They run from kColumnBreak to kEvenPageBreak.
inline constexpr char16_t kColumnBreak = 0xE000;
inline constexpr char16_t kFrameBreak = 0xE001;    ///< see kColumnBreak
inline constexpr char16_t kPageBreak = 0xE002;     ///< see kColumnBreak
inline constexpr char16_t kOddPageBreak = 0xE003;  ///< see kColumnBreak
inline constexpr char16_t kEvenPageBreak = 0xE004; ///< see kColumnBreak

/// Marker character: label of the current page. Markers, shown as generated text, run from
/// kMarkerPageNumber to kMarkerFootnoteNumber.
inline constexpr char16_t kMarkerPageNumber = 0xE010;
/// Marker character: label of the next page.
inline constexpr char16_t kMarkerNextPageNumber = 0xE011;
/// Marker character: label of the previous page.
inline constexpr char16_t kMarkerPreviousPageNumber = 0xE012;
/// Marker character: the section marker of the current page.
inline constexpr char16_t kMarkerSection = 0xE013;
/// Marker character: label of the last document page.
inline constexpr char16_t kMarkerLastPageNumber = 0xE014;
/// Marker character: the document's file name.
inline constexpr char16_t kMarkerFileName = 0xE015;
/// Marker character: the footnote number.
inline constexpr char16_t kMarkerFootnoteNumber = 0xE016;

/// Soft hyphen: where a word may break, shown as a hyphen only at the end of a line.
inline constexpr char16_t kSoftHyphen = 0x00AD;

/// The private use area, where story text keeps its break, marker and special tab characters.
inline constexpr char16_t kFirstPrivateUse = 0xE000;
inline constexpr char16_t kLastPrivateUse = 0xF8FF; ///< see kFirstPrivateUse

/// Right indent tab: tabs to the right edge of the line.
inline constexpr char16_t kRightIndentTab = 0xE020;
/// Indent here: the paragraph's following lines start where it stands.
inline constexpr char16_t kIndentHere = 0xE021;

/// True for the characters of the private use area, kFirstPrivateUse to kLastPrivateUse.
constexpr bool isPrivateUse(QChar c)
{
    return c.unicode() >= kFirstPrivateUse && c.unicode() <= kLastPrivateUse;
}

/// True for the break characters from kColumnBreak to kEvenPageBreak.
constexpr bool isBreakCharacter(QChar c)
{
    return c.unicode() >= kColumnBreak && c.unicode() <= kEvenPageBreak;
}

/// True for the marker characters from kMarkerPageNumber to kMarkerFootnoteNumber.
constexpr bool isMarker(QChar c)
{
    return c.unicode() >= kMarkerPageNumber && c.unicode() <= kMarkerFootnoteNumber;
}

} // namespace qv::core
