#pragma once

// A document holding one main story with one table anchored in it, for the table operation tests.

#include "DocumentBuilder.h"

#include "model/document/Document.h"
#include "model/document/Draft.h"

#include <QStringList>

#include <memory>

namespace qv::model::fixtures {

/// A document whose story "before", U+FFFC, "after" anchors a rows × columns table; cell i holds texts[i].
struct TableTestDocument
{
    std::unique_ptr<Document> document = std::make_unique<Document>();
    qv::core::Id story = qv::core::kNoId;
    qv::core::Id table = qv::core::kNoId;

    TableTestDocument(int rows, int columns, const QStringList& texts = {})
    {
        DocumentBuilder(*document).build(
            [&](Draft& draft) {
                Story* text = draft.addStory(StoryKind::main, qv::core::kNoId);
                text->insert(0, makeStoryText(QStringLiteral("beforeafter"), {}));
                story = text->id;
                table = DocumentBuilder::addTableInDraft(draft, story, kAnchorPosition, rows, columns, texts);
            },
            QStringLiteral("Setup"));
    }

    /// Runs `edit` on a draft table and commits it, to set up merged cells, lines or header rows.
    template<typename Edit> void editTable(Edit edit)
    {
        DocumentBuilder(*document).build([&](Draft& draft) { edit(*draft.table(table), draft); },
            QStringLiteral("Edit"));
    }

    /// Where the table's anchor stands in the story: after "before".
    static constexpr int kAnchorPosition = 6;

    const Table& tableRecord() const { return *document->data()->table(table); }
    const TableCell& cell(int row, int column) const
    {
        const Table& t = tableRecord();
        return t.cells.at(row * t.columnWidths.size() + column);
    }
    /// The text of the cell's story; "<none>" when the cell has no story record.
    QString cellText(int row, int column) const
    {
        const Story* s = document->data()->story(cell(row, column).story);
        return s ? s->plainText() : QStringLiteral("<none>");
    }
    QString storyText() const { return document->data()->story(story)->plainText(); }
};

} // namespace qv::model::fixtures
