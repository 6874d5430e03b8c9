#pragma once

// Text frames as frame areas and columns, break targets and paragraph start columns.

#include "core/Id.h"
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

/// Break characters in story text: composition continues in the next column, frame, page,
/// odd page or even page.
inline constexpr char16_t kColumnBreak = 0xE000;
inline constexpr char16_t kFrameBreak = 0xE001; ///< see kColumnBreak
inline constexpr char16_t kPageBreak = 0xE002; ///< see kColumnBreak
inline constexpr char16_t kOddPageBreak = 0xE003; ///< see kColumnBreak
inline constexpr char16_t kEvenPageBreak = 0xE004; ///< see kColumnBreak

/// Deepest nesting of tables and inline frames searched for footnotes.
inline constexpr int kMaxFootnoteSearchDepth = 5;

/// Divides `frame` into columns appended to the composer's column list; sets the frame's
/// `firstColumn` and `columnCount`. Frames are divided in the order of the story's frame list.
void buildColumns(Composer& composer, FrameArea& frame);

/// True for the column, frame, page, odd-page and even-page break characters (U+E000-U+E004).
bool isBreakCharacter(QChar c);

/// Appends the footnote stories anchored in `story` in text order, those inside its tables'
/// cells and inline text frames included; start with depth 0.
void nestedFootnoteStories(
    const qv::model::DocumentData& document, qv::core::Id story, QList<qv::core::Id>& out, int depth);

} // namespace qv::text::detail
