#pragma once

// Access to the composed line behind a block line, shared by the text queries.

#include "text/layout/FrameLayout.h"

namespace qv::text::detail {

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
