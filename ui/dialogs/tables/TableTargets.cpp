/*
 * Finds the cells to work on from one snapshot of the active document, trying the cell selection
 * before the cell whose story holds the text cursor.
 */
#include "ui/dialogs/tables/TableTargets.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"

namespace qv::ui {

model::Selection::CellRange currentCellRange(const ShellContext& context)
{
    const services::OpenDocument* open = context.session ? context.session->activeDocument() : nullptr;
    if (!open || !open->document() || !open->selection())
        return {};
    const std::shared_ptr<const model::DocumentData> data = open->document()->data();
    const model::Selection::CellRange cells = open->selection()->cells();
    // The selected table must exist in the snapshot; a stale id falls through to the text cursor.
    if (cells.table != core::kNoId && data->table(cells.table))
        return cells;

    const model::Story* story = data->story(open->selection()->text().story);
    if (!story || story->kind != model::StoryKind::cell)
        return {};
    const model::Table* table = data->table(story->owner);
    int row = 0;
    int column = 0;
    if (!table || !table->cellOfStory(story->id, &row, &column))
        return {};
    // A caret in row 2, column 1 gives both corners as 2, 1.
    return { table->id, row, column, row, column };
}

} // namespace qv::ui
