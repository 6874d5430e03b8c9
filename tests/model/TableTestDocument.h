#pragma once

// A document holding one main story with one table anchored in it, for the table operation tests.

#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/document/FragmentInsertion.h"
#include "model/document/Fragments.h"

#include <QStringList>

#include <memory>

namespace qv::model::testing {

/// A document whose story "before", U+FFFC, "after" anchors a rows × columns table; cell i holds texts[i].
struct TableTestDocument
{
    std::unique_ptr<Document> document = std::make_unique<Document>();
    qv::core::Id story = qv::core::kNoId;
    qv::core::Id table = qv::core::kNoId;

    TableTestDocument(int rows, int columns, const QStringList& texts = {})
    {
        Draft draft(*document->privateData());
        story = draft.addStory(StoryKind::main, qv::core::kNoId)->id;
        TableFragment fragment = makeTable(rows, columns, 300);
        for (qsizetype i = 0; i < texts.size() && i < fragment.cells.size(); ++i)
            fragment.cells[i] = plainTextFragment(texts.at(i));
        StyleMapping same;
        same.identity = true;
        table = insertTableFragment(draft, fragment, same, story);
        StoryText text = makeStoryText(QStringLiteral("before\uFFFCafter"), {});
        text.anchors.append(TextAnchor { 6, AnchorKind::table, table });
        draft.story(story)->insert(0, text);
        document->privateData()->commit(QStringLiteral("Setup"), draft, nullptr);
    }

    /// Runs `edit` on a draft table and commits it, to set up merged cells, lines or header rows.
    template<typename Edit> void editTable(Edit edit)
    {
        Draft draft(*document->privateData());
        edit(*draft.table(table), draft);
        document->privateData()->commit(QStringLiteral("Edit"), draft, nullptr);
    }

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

} // namespace qv::model::testing
