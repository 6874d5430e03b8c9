#pragma once

// Enumerations of text formatting. A member's value is its position in the
// list, which is also how documents store it.

namespace qv::core {

/// Line alignment of a paragraph.
enum class Alignment {
    left, center, right, justifyLeft, justifyCenter, justifyRight, justifyAll,
    towardsSpine, awayFromSpine
};

/// Capitalisation of a run.
enum class CapsMode { normal, allCaps, smallCaps };

/// Superscript or subscript.
enum class PositionMode { normal, superscript, subscript };

/// Kerning method.
enum class KerningMode { metrics, optical, manual };

/// Line-breaking method of a paragraph.
enum class Composer { paragraph, singleLine };

/// List kind of a paragraph.
enum class ListType { none, bullets, numbers };

/// Digits of a numbered list.
enum class NumberStyle { arabic, arabicZeroPadded, lowerAlpha, upperAlpha, lowerRoman, upperRoman };

/// Where a paragraph starts.
enum class ParagraphStart { anywhere, nextColumn, nextFrame, nextPage, nextOddPage, nextEvenPage };

} // namespace qv::core
