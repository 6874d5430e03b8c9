#pragma once

// A new table where the text caret is: whether text there takes one, how wide it is made, and
// the one undo step that puts it in. The text editor asks the first to enable Insert Table; the
// "insertTable" dialog does all three.

#include "core/Id.h"
#include "model/document/Selection.h"

#include <QString>

namespace qv::model {
class DocumentData;
class Document;
} // namespace qv::model

namespace qv::text {
class LayoutSnapshot;
} // namespace qv::text

namespace qv::ui {

/// The narrowest text column a new table is fitted to, points: below it a column is a sliver
/// whose table could hold no text.
inline constexpr double kNarrowestTableColumn = 12;
/// A new table's width, points, where no column at least kNarrowestTableColumn wide is found.
inline constexpr double kFallbackTableWidth = 300;

/// The rows and columns a new table is asked for.
struct NewTableShape
{
    int bodyRows = 4;
    int columns = 4;
    int headerRows = 0;
    int footerRows = 0;
};

/// Whether `story` takes footnotes, anchored objects and tables: it is a table cell's text or a
/// frame thread's text not anchored in other text (a footnote, a path's text or an anchored
/// frame's story takes none).
bool storyTakesInsertions(const model::DocumentData& doc, core::Id story);

/// Whether a new table may go in `story`: it takes insertions and stands at most three tables
/// deep, so that tables nest four deep; a broken chain of cells and tables refuses.
bool storyTakesTable(const model::DocumentData& doc, core::Id story);

/// How wide a new table at the selection `range` is made: the text area the caret is in as
/// `layout` measured it (a table cell's, else the column of the frame that shows the caret, seen
/// through `displayPage` for a master frame), else the column width of the first frame of the
/// caret's main story (`text::frameColumnWidth`); kFallbackTableWidth where that is narrower than
/// kNarrowestTableColumn or nothing can be measured.
double newTableWidth(const model::DocumentData& doc, const text::LayoutSnapshot& layout,
    const model::Selection::TextRange& range, core::Id displayPage = core::kNoId);

/// Replaces the text `range` selects (nothing for a caret) by a new table of `shape` and `width`
/// points, header and footer rows among its rows, in one undo step `label`. The new table's id;
/// 0 with the document unchanged and the document's reason in `reason` when it refused.
core::Id insertTableAt(model::Document& document, const model::Selection::TextRange& range,
    const NewTableShape& shape, double width, const QString& label, QString* reason);

} // namespace qv::ui
