#pragma once

// Text frames as frame areas and columns, break targets and paragraph start columns.

#include "core/Id.h"
#include "core/SpecialCharacters.h"
#include "text/compose/ComposerRecords.h"

#include <QChar>
#include <QList>

namespace qv::model {
class DocumentData;
}

namespace qv::text::detail {

/// Most columns one frame is divided into. Far more than a page can show legibly; it keeps a
/// damaged or hostile column count (or a huge frame of fixed-width columns) from allocating
/// millions of columns.
inline constexpr int kMaxFrameColumns = 256;

using qv::core::isBreakCharacter;
using qv::core::kColumnBreak;
using qv::core::kEvenPageBreak;
using qv::core::kFrameBreak;
using qv::core::kOddPageBreak;
using qv::core::kPageBreak;

/// Deepest nesting of tables and inline frames searched for footnotes.
inline constexpr int kMaxFootnoteSearchDepth = 5;

/// Divides `frame` into columns appended to the composer's column list; sets the frame's
/// `firstColumn` and `columnCount`. Frames are divided in the order of the story's frame list.
void buildColumns(Composer& composer, FrameArea& frame);

/// Appends the footnote stories anchored in `story` in text order, those inside its tables'
/// cells and inline text frames included; start with depth 0.
void nestedFootnoteStories(
    const qv::model::DocumentData& document, qv::core::Id story, QList<qv::core::Id>& out, int depth);

/// What nestedFootnoteStories finds from depth 0, with the stories and tables it read; cell
/// stories are found through `stories`.
FootnoteSearch searchFootnotes(
    const qv::model::DocumentData& document, qv::core::Id story, CellStories& stories);

} // namespace qv::text::detail
