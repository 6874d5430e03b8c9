#pragma once

// Access to the composed line behind a block line, shared by the text queries.

#include "text/results/FrameLayout.h"

namespace qv::text::detail {

/// Caret and selection top and bottom on a path, in font sizes above and below the baseline: roughly
/// the ascender and descender of a typical face.
inline constexpr double kPathCaretAscent = 0.8;
inline constexpr double kPathCaretDescent = 0.25;

/// A block line is usable when its paragraph holds the line it names.
inline bool validLine(const BlockLine& blockLine)
{
    return blockLine.paragraph && blockLine.line >= 0 && blockLine.line < blockLine.paragraph->lines.size();
}

/// The composed line a valid block line names.
inline const ComposedLine& lineOf(const BlockLine& blockLine)
{
    return blockLine.paragraph->lines.at(blockLine.line);
}

} // namespace qv::text::detail
