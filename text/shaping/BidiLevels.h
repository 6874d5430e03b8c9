#pragma once

// Right-to-left text: the embedding level of each item and the order a line draws its items in.
//
// Levels come from the Unicode bidirectional algorithm applied to the paragraph's items (each
// taking the type of its first character that is not a mark), at the paragraph's level: 0 for a
// left-to-right paragraph, 1 for a right-to-left one. Explicit embeddings, overrides and isolates
// (up to the algorithm's depth of 125) set each item's embedding level; the weak rules, bracket
// pairs and the neutral rules then run over each isolating run sequence, and the implicit levels
// follow. The explicit controls draw nothing. A line then sets its trailing white space, its tabs
// and the controls beside them back to the paragraph's level and reverses every run of items at a
// level or above, from the highest level down to 1, so that the words of a right-to-left phrase
// run from its right and a word broken over two lines keeps on each line the order its letters
// have in the whole word. A bracket at an odd level is drawn as its mirror image (the run builder
// gives it that glyph).

#include <QtGlobal>

#include <span>

namespace qv::text {

struct ShapedParagraph;

/// The level of a right-to-left paragraph; a left-to-right one is at 0.
inline constexpr quint8 kRightToLeftParagraphLevel = 1;

/// Sets `bidiLevel` of the paragraph's items and `rightToLeft` of the paragraph, for a paragraph
/// that runs right to left when `rightToLeftParagraph` is set; leaves both at 0 and false for a
/// left-to-right paragraph without right-to-left characters. Label items keep the paragraph's level.
void resolveBidiLevels(ShapedParagraph& paragraph, bool rightToLeftParagraph);

/// Whether the character is one of the explicit embedding, override and isolate controls or PDF.
bool isExplicitBidiControl(char32_t codePoint);

/// Puts `order`, consecutive items in text order whose levels are `levels` (one each, in the same
/// order), into the order they are drawn in, left to right. `levels` is reordered alongside.
void reorderByLevels(std::span<quint8> levels, std::span<int> order);

} // namespace qv::text
