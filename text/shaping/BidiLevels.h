#pragma once

// Right-to-left words: the embedding level of each item and the order a line draws its items in.
//
// A paragraph runs left to right, and so do the words of a phrase: only the items inside one word
// (a run of text items between spaces and other special characters) are reordered. Levels come
// from the Unicode bidirectional algorithm applied to each word alone, in a left-to-right
// paragraph without explicit embeddings: 0 for left-to-right letters, 1 for right-to-left ones,
// 2 for numbers among right-to-left letters. A line reverses every run of items at a level or
// above, from the highest level down to 1, so a word broken over two lines keeps on each line the
// order its letters have in the whole word.

#include <QtGlobal>

#include <span>

namespace qv::text {

struct ShapedParagraph;

/// Sets `bidiLevel` of the paragraph's text items and `rightToLeft` of the paragraph; leaves both
/// at 0 and false for text without right-to-left characters.
void resolveBidiLevels(ShapedParagraph& paragraph);

/// Puts `order`, consecutive items in text order whose levels are `levels` (one each, in the same
/// order), into the order they are drawn in, left to right. `levels` is reordered alongside.
void reorderByLevels(std::span<quint8> levels, std::span<int> order);

} // namespace qv::text
