#include "ui/canvas/text/TableInsertion.h"

#include "model/Table.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/UndoMacro.h"
#include "text/compose/FrameColumns.h"
#include "text/query/CaretGeometry.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutSnapshot.h"

#include <algorithm>

namespace qv::ui {

namespace {

/// A caret may stand this many tables deep and still receive one, so tables nest four deep.
constexpr int kMaxTableDepthForInsert = 3;
/// How far the climb out of nested tables looks before it gives up.
constexpr int kTableClimbLimit = 8;

/// How many cell stories lie between `story` and the first story that is not a cell's; -1 when
/// a story or table on the way is missing or the climb goes on too long.
int tableDepth(const model::DocumentData& doc, core::Id story)
{
    for (int steps = 0; steps < kTableClimbLimit; ++steps) {
        const model::Story* record = doc.story(story);
        if (!record)
            return -1;
        if (record->kind != model::StoryKind::cell)
            return steps;
        const model::Table* table = doc.table(record->owner);
        if (!table)
            return -1;
        story = table->story;
    }
    return -1;
}

/// The text area width of the last cell of `story` among `slices` and the tables nested in them.
void findCellAreaWidth(const QList<text::TableSlice>& slices, core::Id story, double& width)
{
    for (const text::TableSlice& slice : slices) {
        for (const text::PlacedCell& cell : slice.cells) {
            if (cell.story == story && !cell.repeated)
                width = cell.contentRect.width();
        }
        findCellAreaWidth(slice.nestedSlices, story, width);
    }
}

/// The width of the text area the layout shows the caret of `range` in; 0 when it shows none.
double measuredWidth(
    const text::LayoutSnapshot& layout, const model::Selection::TextRange& range, core::Id displayPage)
{
    if (layout.isNull())
        return 0;
    const text::TextPosition at { range.story, std::min(range.anchor, range.cursor) };
    const text::FrameLayout* frame = layout.frame(text::frameOfPosition(layout, at, displayPage));
    if (!frame)
        return 0;
    double width = frame->columns.isEmpty() ? 0 : frame->columns.constFirst().rect.width();
    findCellAreaWidth(frame->tables, range.story, width);
    return width;
}

/// The column width of the first frame of the main story that holds `story`; 0 when there is none.
double modelWidth(const model::DocumentData& doc, core::Id story)
{
    const model::Story* root = doc.story(doc.rootStory(story));
    return root && !root->frames.isEmpty() ? text::frameColumnWidth(doc, root->frames.constFirst()) : 0;
}

} // namespace

bool storyTakesInsertions(const model::DocumentData& doc, core::Id story)
{
    const model::Story* record = doc.story(story);
    if (!record)
        return false;
    if (record->kind == model::StoryKind::cell)
        return true;
    if (record->kind != model::StoryKind::main)
        return false;
    const model::PageObject* first = record->frames.isEmpty() ? nullptr : doc.object(record->frames.constFirst());
    return !first || first->anchorStory == core::kNoId;
}

bool storyTakesTable(const model::DocumentData& doc, core::Id story)
{
    if (!storyTakesInsertions(doc, story))
        return false;
    const int depth = tableDepth(doc, story);
    return depth >= 0 && depth <= kMaxTableDepthForInsert;
}

double newTableWidth(const model::DocumentData& doc, const text::LayoutSnapshot& layout,
    const model::Selection::TextRange& range, core::Id displayPage)
{
    double width = measuredWidth(layout, range, displayPage);
    if (!(width > 0))
        width = modelWidth(doc, range.story);
    return width >= kNarrowestTableColumn ? width : kFallbackTableWidth;
}

core::Id insertTableAt(model::Document& document, const model::Selection::TextRange& range,
    const NewTableShape& shape, double width, const QString& label, QString* reason)
{
    const int lower = std::min(range.anchor, range.cursor);
    const int upper = std::max(range.anchor, range.cursor);
    const int header = std::max(shape.headerRows, 0);
    const int footer = std::max(shape.footerRows, 0);
    const auto refuse = [&] {
        if (reason)
            *reason = document.lastError();
        return core::kNoId;
    };
    document.endTyping();
    services::UndoMacro macro(document, label, services::UndoMacro::kDeferred);
    if (upper > lower && !document.deleteText(range.story, lower, upper - lower, false))
        return refuse();
    // No body row asks the document for no rows, which it refuses with its own reason.
    const int rows = shape.bodyRows < 1 ? 0 : shape.bodyRows + header + footer;
    const core::Id table = document.insertNewTable(range.story, lower, rows, shape.columns, width);
    if (table == core::kNoId)
        return refuse();
    if (header > 0 || footer > 0) {
        model::TableOptions options;
        options.headerRows = header;
        options.footerRows = footer;
        if (!document.setTableOptions(table, options))
            return refuse();
    }
    macro.commit();
    return table;
}

} // namespace qv::ui
