/*
 * Tests the clipboard as a round trip: a selection is copied or cut into QMimeData, and that data
 * is probed, read or pasted into the same document or another one. The fixture holds one document
 * with a selection bound to it, and its helpers build stories and tables and read them back as
 * plain strings. Some tests pass a Selection that was never bound to a document instead. Undo
 * labels and the identity of the snapshot from data() show whether an operation was one step or
 * left the document alone. Damaged and oversized data is put together by hand.
 */
#include "LinkPathCase.h"
#include "ModelFixtures.h"
#include "StoryCharacters.h"

#include "core/SpecialCharacters.h"
#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/document/Selection.h"
#include "model/format/ClipboardPayload.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "render/page/PagePainter.h"
#include "services/clipboard/Clipboard.h"
#include "services/clipboard/Clipboard_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <climits>
#include <memory>

namespace {

using namespace qv::services;
using namespace qv::services::clipboard;
using qv::core::Id;
using qv::model::Document;
using qv::model::ObjectsFragment;
using qv::model::PageObject;
using qv::model::Selection;
using qv::model::StoryFragment;

const QString kObjectsFormat = QString::fromLatin1(qv::model::kObjectsPayloadMimeType);
const QString kTextFormat = QString::fromLatin1(qv::model::kTextPayloadMimeType);

/// Clipboard data holding only `text` as plain text.
std::unique_ptr<QMimeData> plainClipboard(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

/// Clipboard data holding `fragment` as a text payload.
std::unique_ptr<QMimeData> textClipboard(const StoryFragment& fragment)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(kTextFormat, qv::model::writeTextPayload(fragment));
    return data;
}

/// Clipboard data holding `fragment` as an objects payload.
std::unique_ptr<QMimeData> objectsClipboard(const ObjectsFragment& fragment)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(kObjectsFormat, qv::model::writeObjectsPayload(fragment));
    return data;
}

/// A document of two single pages, 400 × 600 pt, with a selection bound to it.
class ClipboardTest : public testing::Test
{
protected:
    ClipboardTest() { selection.setDocument(doc.get()); }

    Id page(int index = 0) const { return pageAt(*doc, index); }

    /// A text frame on the first page showing a new story of `text`; the story.
    Id addStory(const QString& text, Document* into = nullptr)
    {
        Document& target = into ? *into : *doc;
        const Id frame = target.addObject(
            qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(20, 20, 200, 200)),
            pageAt(target, 0), true);
        // Adding the text frame has made its story too, so the id is read back from the frame. The
        // insert below must report success even for an empty text, because addTable starts from
        // one.
        const Id story = target.data()->object(frame)->story;
        EXPECT_TRUE(target.insertText(story, 0, text, false, std::nullopt));
        return story;
    }

    QString storyText(Id story, const Document* of = nullptr) const
    {
        // A missing story gives a marker instead of a null access, so a wrong id shows up as a
        // readable difference.
        const qv::model::Story* found = (of ? *of : *doc).data()->story(story);
        return found ? found->plainText() : QStringLiteral("<none>");
    }

    /// A rows × columns table in a new story, cell i holding texts[i]; the table.
    Id addTable(int rows, int columns, const QStringList& texts)
    {
        const Id table = doc->insertNewTable(addStory(QString()), 0, rows, columns, 300);
        // The list may be shorter than the table, which leaves the other cells as they are, but
        // not longer, since at() needs a valid index. The table is looked up again on every pass
        // because an edit can replace the data behind it.
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const Id story = doc->data()->table(table)->cells.at(i).story;
            EXPECT_TRUE(doc->insertText(story, 0, texts.at(i), false, std::nullopt));
        }
        return table;
    }

    /// The texts of the table's cells, row by row, "-" for a cell without a story.
    QStringList cellTexts(Id table) const
    {
        QStringList texts;
        // A cell covered by a merged neighbour has no story but keeps its place in the list, so an
        // index is still row × columns + column after a merge.
        for (const qv::model::TableCell& cell : doc->data()->table(table)->cells)
            texts.append(cell.story ? storyText(cell.story) : QStringLiteral("-"));
        return texts;
    }

    /// The page-relative bounds of an object on `onPage`.
    QRectF boundsOnPage(Id object, Id onPage) const
    {
        // Subtracting the page's corner makes positions comparable between pages, whose corners
        // need not be the same.
        const QPointF corner = doc->data()->pageRect(onPage).topLeft();
        return qv::model::objectBoundsInPage(*doc->data()->object(object)).translated(-corner);
    }

    // Declared before the selection so that it outlives it: members are destroyed in reverse
    // order, and the selection is bound to this document.
    std::unique_ptr<Document> doc = makePagedDocument(2, false);
    Selection selection;
};

TEST_F(ClipboardTest, ProbeTellsWhatTheDataOffers)
{
    EXPECT_EQ(probe(nullptr), kProbeNothing);
    struct Case
    {
        const char* what;
        std::function<void(QMimeData&)> fill;
        int kind;
    };
    // In the first case the text format goes in before the objects format, so the answer comes
    // from precedence and not from the order of insertion. The payload "x" is no valid content:
    // probe goes by the formats offered and leaves parsing to the readers.
    const Case cases[] = {
        { "objects before text", [](QMimeData& d) { d.setData(kTextFormat, "x"); d.setData(kObjectsFormat, "x"); },
            kProbeObjects },
        { "styled text before plain", [](QMimeData& d) { d.setText(QStringLiteral("a")); d.setData(kTextFormat, "x"); },
            kProbeStyledText },
        { "plain text", [](QMimeData& d) { d.setText(QStringLiteral("a")); }, kProbePlainText },
        { "empty plain text", [](QMimeData& d) { d.setText(QString()); }, kProbeNothing },
        { "an image alone", [](QMimeData& d) { d.setImageData(QImage(2, 2, QImage::Format_RGB32)); }, kProbeNothing },
    };
    for (const Case& c : cases) {
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(probe(&data), c.kind) << c.what;
    }
}

TEST_F(ClipboardTest, NothingToCopyGivesNoData)
{
    const Id story = addStory(QStringLiteral("text"));
    selection.setText(story, 2, 2);
    EXPECT_EQ(copySelection(*doc, selection, {}), nullptr) << "a caret";
    selection.setObjects({});
    EXPECT_EQ(copySelection(*doc, selection, {}), nullptr) << "no objects";

    Selection unbound; // keeps a table that is gone
    unbound.setCells(99999, 0, 0, 1, 1);
    EXPECT_EQ(copySelection(*doc, unbound, {}), nullptr) << "a table that is gone";

    selection.setText(story, 0, 4);
    // A copy leaves the document alone, but a cut has to change it. For a read-only document it
    // therefore returns no data, and the text stays.
    doc->setReadOnly(true);
    EXPECT_EQ(cutSelection(*doc, selection, {}), nullptr) << "a cut of a read-only document";
    EXPECT_EQ(storyText(story), QStringLiteral("text"));
}

TEST_F(ClipboardTest, StyledTextTravelsWithItsStylesAndReplacesTheSelectedRange)
{
    // The story has 17 characters: the soft hyphen is at 4, the line separator at 7 and the
    // paragraph break at 12. The plain text loses the soft hyphen and has 16.
    const Id story = addStory(QStringLiteral("soft\u00ADhy\u2028phen") + kParagraph + QStringLiteral("next"));
    qv::model::CharacterStyle strong;
    strong.name = QStringLiteral("Strong");
    strong.props = sized(20);
    const Id strongId = doc->addCharacterStyle(strong);
    ASSERT_TRUE(doc->applyCharacterStyle(story, 0, 4, strongId, false));
    selection.setText(story, 17, 0); // backwards
    const std::unique_ptr<QMimeData> copied(copySelection(*doc, selection, {}));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), QStringLiteral("softhy\nphen\nnext")) << "the soft hyphen goes, breaks become line feeds";
    EXPECT_EQ(probe(copied.get()), kProbeStyledText);

    auto other = makePagedDocument(1, false);
    Selection there;
    there.setDocument(other.get());
    const Id target = addStory(QStringLiteral("[old]"), other.get());
    there.setText(target, 1, 4);
    // Deleting the selected text, bringing in the style and inserting the new text must add up to
    // a single undo step.
    const int steps = other->undoLabels().size();
    const PasteResult result = paste(*other, there, copied.get(), PasteMode::Normal, {});
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(storyText(target, other.get()), QStringLiteral("[soft\u00ADhy\u2028phen") + kParagraph + "next]");
    EXPECT_EQ(result.story, target);
    EXPECT_EQ(result.position, 1);
    EXPECT_EQ(result.length, 17);
    EXPECT_EQ(there.text(), (Selection::TextRange { target, 18, 18 })) << "the caret ends after the pasted text";
    // The style is looked up by name, because the id it had in the first document means nothing in
    // this one.
    const qv::model::CharacterStyle* merged = other->data()->characterStyleByName(QStringLiteral("Strong"));
    ASSERT_NE(merged, nullptr);
    // Character 1 is the first pasted one, from the styled word. A run without attributes counts
    // as style 0, so a lost style fails the comparison.
    other->data()->story(target)->forEachRun(1, 2, [&](const qv::model::StoryRun& run) {
        EXPECT_EQ(run.attr ? run.attr->style : 0, merged->id);
    });
    EXPECT_EQ(other->undoLabels().size(), steps + 1);
    EXPECT_EQ(other->undoText(), QStringLiteral("Paste"));
    ASSERT_TRUE(other->undo());
    EXPECT_EQ(storyText(target, other.get()), QStringLiteral("[old]"));

    // Without formatting: the plain text in the typing format, no style brought along.
    auto plainDoc = makePagedDocument(1, false);
    Selection plainSelection;
    plainSelection.setDocument(plainDoc.get());
    const Id plainStory = addStory(QStringLiteral("ab"), plainDoc.get());
    plainSelection.setText(plainStory, 1, 1);
    // The same clipboard data serves both modes. Its plain text has a line feed for either kind of
    // break, so the line separator comes back as a paragraph break, and 16 characters go in
    // between "a" and "b".
    const PasteResult plain = paste(*plainDoc, plainSelection, copied.get(), PasteMode::WithoutFormatting, {});
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(storyText(plainStory, plainDoc.get()), QStringLiteral("asofthy") + kParagraph + "phen" + kParagraph + "nextb");
    EXPECT_EQ(plain.length, 16);
    EXPECT_EQ(plainDoc->data()->characterStyleByName(QStringLiteral("Strong")), nullptr);

    // An empty styled fragment pastes nothing and succeeds.
    const std::unique_ptr<QMimeData> empty = textClipboard(StoryFragment {});
    const PasteResult nothing = paste(*plainDoc, plainSelection, empty.get(), PasteMode::Normal, {});
    EXPECT_TRUE(nothing.ok);
    EXPECT_EQ(nothing.length, 0);
}

TEST_F(ClipboardTest, CutTextIsOneStepAndLeavesTheCaretWhereTheTextWas)
{
    const Id story = addStory(QStringLiteral("one two three"));
    selection.setText(story, 4, 8);
    const int steps = doc->undoLabels().size();
    const std::unique_ptr<QMimeData> cut(cutSelection(*doc, selection, {}));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->text(), QStringLiteral("two "));
    EXPECT_EQ(storyText(story), QStringLiteral("one three"));
    EXPECT_EQ(selection.text(), (Selection::TextRange { story, 4, 4 }));
    EXPECT_EQ(doc->undoLabels().size(), steps + 1);
    EXPECT_EQ(doc->undoText(), QStringLiteral("Cut"));
}

TEST_F(ClipboardTest, CutObjectsRemovesTheGroupTheCopyTook)
{
    const Id member = addRect(*doc, QRectF(0, 0, 10, 10));
    const Id other = addRect(*doc, QRectF(20, 0, 10, 10));
    const Id group = doc->groupObjects({ member, other });
    const Id alone = addRect(*doc, QRectF(50, 50, 10, 10));
    selection.setObjects({ member }); // a member picked inside its group
    // The selection keeps the member as picked, so widening to the whole group is the work of copy
    // and cut. Both have to widen alike, or the cut would delete objects that the clipboard
    // doesn't hold.
    ASSERT_EQ(selection.objects(), QList<Id> { member });
    const std::unique_ptr<QMimeData> cut(cutSelection(*doc, selection, {}));
    ASSERT_NE(cut, nullptr);
    ObjectsFragment copied;
    QString error;
    // The payload keeps the ids of the source document, so its root can be compared with the group
    // directly.
    ASSERT_TRUE(readObjects(cut.get(), copied, error));
    EXPECT_EQ(copied.roots, QList<Id> { group }) << "the copy holds the whole group";
    EXPECT_EQ(doc->data()->object(other), nullptr) << "so the cut takes the whole group";
    EXPECT_EQ(doc->data()->object(group), nullptr);
    EXPECT_NE(doc->data()->object(alone), nullptr);
    EXPECT_EQ(doc->undoText(), QStringLiteral("Cut"));
}

TEST_F(ClipboardTest, CellCopyTakesWholeMergedCellsAndShowsCellsAsTabbedLines)
{
    // a | b c (merged over two columns) | d
    // e | f                             | g\th, i¶j
    const Id table = addTable(2, 4, { "a", "b", "c", "d", "e", "f", "", "g\th" });
    // Columns 1 and 2 of row 0 become one cell. The cell at column 2 stays in the list, covered by
    // the one at column 1.
    ASSERT_TRUE(doc->mergeCells(table, 0, 1, 0, 2));
    qv::model::TableOptions options;
    options.headerRows = 1;
    ASSERT_TRUE(doc->setTableOptions(table, options));
    // Cells are stored row by row, so the last of 2 × 4 is index 7. The insert at 3 follows "g", a
    // tab and "h", and its line feed becomes a paragraph break.
    const Id lastCell = doc->data()->table(table)->cells.at(7).story;
    ASSERT_TRUE(doc->insertText(lastCell, 3, QStringLiteral(", i\nj"), false, std::nullopt));
    qv::model::CharacterStyle emphasis;
    emphasis.name = QStringLiteral("Emphasis");
    emphasis.props = sized(30);
    const Id emphasisId = doc->addCharacterStyle(emphasis);
    ASSERT_TRUE(doc->applyCharacterStyle(lastCell, 0, 1, emphasisId, false));

    // The caller's selection names the merged cell by its second column only.
    Selection unbound;
    unbound.setCells(table, 0, 2, 1, 3);
    const std::unique_ptr<QMimeData> copied(copySelection(*doc, unbound, {}));
    ASSERT_NE(copied, nullptr);
    // The copy has grown to columns 1..3. Row 0 gives "b c", an empty field for the covered cell,
    // then "d". Tabs and paragraph breaks inside a cell turn into spaces, as they would otherwise
    // split it into more fields and lines.
    EXPECT_EQ(copied->text(), QStringLiteral("b c\t\td\nf\t\tg h, i j"));

    StoryFragment fragment;
    ASSERT_TRUE(qv::model::readTextPayload(copied->data(kTextFormat), fragment, nullptr));
    ASSERT_TRUE(isSingleTable(fragment));
    const qv::model::Table& copy = fragment.tables.constFirst().table;
    EXPECT_EQ(copy.rows.size(), 2);
    EXPECT_EQ(copy.columnWidths.size(), 3) << "grown over the merged cell";
    EXPECT_EQ(copy.headerRows, 0) << "a header row becomes a body row";
    EXPECT_EQ(copy.cells.at(0).colSpan, 2);
    // Column 1 of the table is column 0 of the copy, 1 - 1 = 0. An index left as it was would name
    // the covered cell itself.
    EXPECT_EQ(copy.cells.at(1).coveredByColumn, 0) << "the cover is counted within the copy";

    // Pasted as styled text, the cells bring the styles of their texts along.
    auto other = makePagedDocument(1, false);
    Selection there;
    there.setDocument(other.get());
    const Id story = addStory(QString(), other.get());
    there.setText(story, 0, 0);
    ASSERT_TRUE(paste(*other, there, copied.get(), PasteMode::Normal, {}).ok);
    const qv::model::CharacterStyle* pasted = other->data()->characterStyleByName(QStringLiteral("Emphasis"));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->props.size, 30) << "the style comes with its definition, not as a bare name";
    const QList<Id> tables = other->data()->storyTables(story);
    ASSERT_EQ(tables.size(), 1);
    // Row 1, column 2 of three columns is index 1 × 3 + 2 = 5, the cell that had index 7 in the
    // source. Unlike the plain text, the styled payload keeps its tab and paragraph break.
    const Id pastedCell = other->data()->table(tables.constFirst())->cells.at(5).story;
    EXPECT_EQ(storyText(pastedCell, other.get()), QStringLiteral("g\th, i") + kParagraph + "j");
    other->data()->story(pastedCell)->forEachRun(0, 1, [&](const qv::model::StoryRun& run) {
        EXPECT_EQ(run.attr ? run.attr->style : 0, pasted->id);
    });
}

TEST_F(ClipboardTest, CutCellsClearsTheGrownRectangleTheCopyTook)
{
    const Id table = addTable(2, 3, { "a", "b", "c", "d", "e", "f" });
    ASSERT_TRUE(doc->mergeCells(table, 0, 0, 0, 1)); // "a" and "b" joined in the first cell
    // Read back rather than spelled out, so the check at the end doesn't depend on how mergeCells
    // joins the texts.
    const QString merged = cellTexts(table).at(0);
    Selection unbound;
    unbound.setCells(table, 0, 1, 1, 1); // the second column only, crossing the merged cell
    // Crossing the merged cell widens the rectangle from column 1 to columns 0..1 in both rows.
    // Copying and clearing must use the same widened rectangle, or text would be lost or left
    // behind.
    const std::unique_ptr<QMimeData> cut(cutSelection(*doc, unbound, {}));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cellTexts(table), (QStringList { "", "-", "c", "", "", "f" }))
        << "the merged cell's text went onto the clipboard, so it goes from the table";
    EXPECT_EQ(doc->undoText(), QStringLiteral("Cut"));

    selection.setCells(table, 0, 0, 0, 0);
    // The 2 × 2 block goes back at the first cell. Its covered place lands on the table's covered
    // cell, which takes no text, so the joined text arrives once.
    const PasteResult result = paste(*doc, selection, cut.get(), PasteMode::Normal, {});
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(cellTexts(table), (QStringList { merged, "-", "c", "d", "e", "f" })) << "pasted back once";
}

TEST_F(ClipboardTest, TablePasteFillsOnlyTheCellsThatExist)
{
    const Id source = addTable(2, 3, { "1", "2", "3", "4", "5", "6" });
    selection.setCells(source, 0, 0, 1, 2);
    const std::unique_ptr<QMimeData> copied(copySelection(*doc, selection, {}));
    ASSERT_NE(copied, nullptr);

    const Id target = addTable(3, 3, {});
    // The selected cell marks the top left corner of the paste. From (1, 1) a 3 × 3 table has two
    // rows and two columns left, so 1, 2, 4 and 5 fit, while 3 and 6 are dropped; the table
    // doesn't grow.
    selection.setCells(target, 1, 1, 1, 1);
    const PasteResult result = paste(*doc, selection, copied.get(), PasteMode::Normal, {});
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.cells, 4);
    EXPECT_EQ(cellTexts(target), (QStringList { "", "", "", "", "1", "2", "", "4", "5" }));
    EXPECT_EQ(doc->undoText(), QStringLiteral("Paste"));

    // No cell of the rectangle can take text: refused, and nothing changes.
    const Id full = addTable(1, 2, { "x", "y" });
    ASSERT_TRUE(doc->mergeCells(full, 0, 0, 0, 1));
    Selection unbound;
    unbound.setCells(full, 0, 1, 0, 1); // the covered cell alone
    // Holds the snapshot itself. Equal pointers below mean that the document still has the very
    // same data, not just equal content.
    const auto before = doc->data();
    const int steps = doc->undoLabels().size();
    const PasteResult refusedPaste = paste(*doc, unbound, copied.get(), PasteMode::Normal, {});
    EXPECT_FALSE(refusedPaste.ok);
    EXPECT_EQ(refusedPaste.message, QStringLiteral("Nothing could be pasted into the selected cells."));
    EXPECT_EQ(doc->data(), before);
    EXPECT_EQ(doc->undoLabels().size(), steps);
}

TEST_F(ClipboardTest, PlainTextPastesIntoCellsAsAGrid)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<QMimeData>()> data;
        PasteMode mode;
        QStringList cells;
        int count;
    };
    // In the first case a carriage return with its line feed is one break, and the grid is 2 lines
    // × 2 fields. "c" has no second field, so "o5" is cleared and 4 cells are counted. In the
    // second, the line of tabs is dropped as a row but still makes the grid 3 fields wide, so "o2"
    // and "o3" are cleared and the count is 3.
    const Case cases[] = {
        { "trailing empty lines dropped, a short line clears its missing field",
            [] { return plainClipboard(QStringLiteral("a\tb\r\nc\n\n")); }, PasteMode::Normal,
            { "a", "b", "o3", "c", "", "o6", "o7", "o8", "o9" }, 4 },
        { "a line of tabs only counts as empty",
            [] { return plainClipboard(QStringLiteral("p\n\t\t")); }, PasteMode::Normal,
            { "p", "", "", "o4", "o5", "o6", "o7", "o8", "o9" }, 3 },
        { "a copied table without formatting, cell for cell",
            [] {
                StoryFragment cell = qv::model::plainTextFragment(QStringLiteral("x"));
                // This run names a style and has its own size. Its text must survive
                // WithoutFormatting, while the style must not reach the document.
                cell.appendText(QStringLiteral(" styled"), QStringLiteral("Any"), sized(30));
                qv::model::TableFragment table = qv::model::makeTable(1, 2, 100);
                table.cells = { cell, qv::model::plainTextFragment(QStringLiteral("y")) };
                StoryFragment fragment;
                fragment.appendTable(table);
                return textClipboard(fragment);
            },
            PasteMode::WithoutFormatting, { "x styled", "y", "o3", "o4", "o5", "o6", "o7", "o8", "o9" }, 2 },
    };
    for (const Case& c : cases) {
        // Every case gets a new table with known texts, so a cell that was left alone can be told
        // from one that was cleared.
        const Id table = addTable(3, 3, { "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9" });
        selection.setCells(table, 0, 0, 0, 0);
        const std::unique_ptr<QMimeData> data = c.data();
        const PasteResult result = paste(*doc, selection, data.get(), c.mode, {});
        EXPECT_EQ(result.cells, c.count) << c.what;
        EXPECT_EQ(cellTexts(table), c.cells) << c.what;
        EXPECT_EQ(doc->data()->characterStyleByName(QStringLiteral("Any")), nullptr) << c.what;
    }
}

TEST_F(ClipboardTest, AFillNeverLoopsPastTheTable)
{
    const Id table = addTable(3, 3, {});
    int asked = 0;
    // Adding INT_MAX to the start 1 would overflow an int, so the extent must be cut to what the
    // table has left before it is added. From (1, 1) that is 2 × 2, and the callback must be asked
    // exactly 4 times.
    const int filled = fillCells(*doc, table, 1, 1, INT_MAX, INT_MAX, [&](int i, int j) {
        // The callback gets positions within the fill, not within the table: the last cell is
        // asked for as (1, 1) and gives 1 × 10 + 1 = 11.
        ++asked;
        return qv::model::plainTextFragment(QString::number(i * 10 + j));
    });
    EXPECT_EQ(filled, 4);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(cellTexts(table), (QStringList { "", "", "", "", "0", "1", "", "10", "11" }));

    // A grid wider and longer than any table pastes what fits.
    QString wide = QString(QStringLiteral("z\t")).repeated(2000) + u'\n';
    selection.setCells(table, 0, 0, 0, 0);
    // A line has 2000 × 2 + 1 = 4001 characters, so 2000 lines make about 8 million. That is below
    // the limit of 16 million, so the paste goes ahead and is clipped to the 3 × 3 cells.
    const std::unique_ptr<QMimeData> data = plainClipboard(wide.repeated(2000));
    const PasteResult result = paste(*doc, selection, data.get(), PasteMode::Normal, {});
    EXPECT_EQ(result.cells, 9);
}

TEST_F(ClipboardTest, OneObjectAnchorsInTextAtItsBottomLeftCorner)
{
    const Id shape = addRect(*doc, QRectF(50, 60, 30, 20));
    selection.setObjects({ shape });
    const std::unique_ptr<QMimeData> one(copySelection(*doc, selection, {}));
    selection.setObjects({ shape, addRect(*doc, QRectF(100, 100, 10, 10)) });
    const std::unique_ptr<QMimeData> two(copySelection(*doc, selection, {}));

    const Id story = addStory(QStringLiteral("abXYcd"));
    selection.setText(story, 2, 4);
    const PasteResult result = paste(*doc, selection, one.get(), PasteMode::Normal, {});
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // The selected "XY" gives way to one character that stands for the anchored object, so the
    // length is 1 and the caret goes to 2 + 1 = 3.
    EXPECT_EQ(storyText(story), QStringLiteral("ab") + kObject + "cd");
    EXPECT_EQ(result.length, 1);
    const PageObject* inlineObject = doc->data()->object(result.anchoredObject);
    ASSERT_NE(inlineObject, nullptr);
    EXPECT_EQ(inlineObject->anchorStory, story);
    const QRectF bounds = qv::model::objectBoundsInPage(*inlineObject);
    // An anchored object has coordinates relative to its anchor. As y runs downwards, a bottom
    // left corner at the origin puts the object above it: 30 × 20 from (0, -20).
    EXPECT_EQ(bounds.bottomLeft(), QPointF(0, 0));
    EXPECT_EQ(bounds.size(), QSizeF(30, 20));
    EXPECT_EQ(selection.text(), (Selection::TextRange { story, 3, 3 }));
    EXPECT_EQ(doc->undoText(), QStringLiteral("Paste"));

    const auto before = doc->data();
    // One object character can stand for one object, so two roots are refused, and the snapshot
    // must stay the same.
    const PasteResult refusedPaste = paste(*doc, selection, two.get(), PasteMode::Normal, {});
    EXPECT_FALSE(refusedPaste.ok);
    EXPECT_EQ(refusedPaste.message, QStringLiteral("Only a single object can be anchored in text. Group the objects first."));
    EXPECT_EQ(doc->data(), before);

    const std::unique_ptr<QMimeData> empty = plainClipboard(QString());
    EXPECT_EQ(paste(*doc, selection, empty.get(), PasteMode::Normal, {}).message,
        QStringLiteral("There is nothing on the clipboard that can be pasted."));
}

TEST_F(ClipboardTest, AFailedPasteRollsBackOrLeavesTheCallersMacroToItsOwner)
{
    const Id shape = addRect(*doc, QRectF(0, 0, 10, 10));
    selection.setObjects({ shape });
    const std::unique_ptr<QMimeData> copied(copySelection(*doc, selection, {}));
    const Id story = addStory(QStringLiteral("keep this"));
    // No ids left: the anchored object cannot be made once the selected text is gone.
    qv::model::DocumentData full = *doc->data();
    // With the next id at this bound, making an object fails, while plain text edits still work:
    // the insert further down needs no id.
    full.nextId = qv::core::kMaxExactId;
    doc->reset(full);
    // Counted after the reset, so the comparison holds whatever the reset does to the history.
    const int steps = doc->undoLabels().size();

    selection.setText(story, 0, 4);
    const PasteResult alone = paste(*doc, selection, copied.get(), PasteMode::Normal, {});
    EXPECT_FALSE(alone.ok);
    EXPECT_FALSE(alone.message.isEmpty());
    EXPECT_EQ(storyText(story), QStringLiteral("keep this")) << "the deletion is rolled back";
    // With no macro of the caller's open, the paste has to close its own when it fails, or later
    // edits would join it.
    EXPECT_FALSE(doc->isInMacro());
    EXPECT_EQ(doc->undoLabels().size(), steps);

    doc->beginMacro(QStringLiteral("Outer"), 1);
    ASSERT_TRUE(doc->insertText(story, 9, QStringLiteral("!"), false, std::nullopt));
    selection.setText(story, 0, 4);
    // Inside the caller's macro the paste can't roll back without taking the caller's edits along,
    // so it reports the failure and leaves the decision to the owner.
    EXPECT_FALSE(paste(*doc, selection, copied.get(), PasteMode::Normal, {}).ok);
    EXPECT_TRUE(doc->isInMacro()) << "the caller's macro stays open";
    EXPECT_TRUE(doc->endMacro());
    // Just the last character is compared, since the paste may already have deleted the selected
    // word before it failed.
    EXPECT_EQ(storyText(story).right(1), QStringLiteral("!")) << "the caller's own edit stays";
    EXPECT_EQ(doc->undoText(), QStringLiteral("Outer"));
}

TEST_F(ClipboardTest, ObjectsLandOnThePageByMode)
{
    const Id topLayer = doc->addLayer(QStringLiteral("Top"), -1);
    const Id shape = addRect(*doc, QRectF(50, 60, 100, 80));
    selection.setObjects({ shape });
    const std::unique_ptr<QMimeData> copied(copySelection(*doc, selection, {}));
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->text().isEmpty()) << "no text to offer";

    struct Case
    {
        const char* what;
        PasteMode mode;
        PasteTarget target;
        QRectF bounds;
    };
    // In place ignores the point and keeps the page-relative position. Normal without a point
    // shifts by 12 both ways: 50 + 12 = 62 and 60 + 12 = 72. Normal with a point puts the centre
    // there: 200 - 100 / 2 = 150 and 300 - 80 / 2 = 260.
    const Case cases[] = {
        { "in place", PasteMode::InPlace, { page(1), QPointF(5, 5), 0 }, QRectF(50, 60, 100, 80) },
        { "nudged", PasteMode::Normal, { page(1), std::nullopt, 0 }, QRectF(62, 72, 100, 80) },
        { "centred on the point", PasteMode::Normal, { page(1), QPointF(200, 300), topLayer },
            QRectF(150, 260, 100, 80) },
    };
    for (const Case& c : cases) {
        const PasteResult result = paste(*doc, selection, copied.get(), c.mode, c.target);
        ASSERT_TRUE(result.ok) << c.what;
        ASSERT_EQ(result.objects.size(), 1) << c.what;
        const Id pasted = result.objects.constFirst();
        EXPECT_EQ(doc->data()->object(pasted)->page, page(1)) << c.what;
        EXPECT_EQ(boundsOnPage(pasted, page(1)), c.bounds) << c.what;
        // A target layer of 0 means that none was asked for, and the object then keeps the layer
        // it was copied from.
        EXPECT_EQ(doc->data()->object(pasted)->layer, c.target.layer ? c.target.layer : doc->data()->object(shape)->layer)
            << c.what;
        EXPECT_EQ(selection.objects(), result.objects) << c.what;
        EXPECT_EQ(doc->undoText(), QStringLiteral("Paste")) << c.what;
    }

    selection.clear();
    // The id names no page, and the selection was cleared first so that it offers no page in its
    // place.
    EXPECT_EQ(paste(*doc, selection, copied.get(), PasteMode::Normal, { 99999, std::nullopt, 0 }).message,
        QStringLiteral("There is no page to paste onto."));
}

TEST_F(ClipboardTest, TextOntoAPageMakesAFrameOfTheMarginWidthWithinLimits)
{
    const std::unique_ptr<QMimeData> data = plainClipboard(QStringLiteral("one\ntwo"));
    struct Case
    {
        const char* what;
        double pageWidth;
        std::optional<QPointF> point;
        QRectF frame; ///< page-relative
    };
    // The margin box starts at (10, 20) and is 10 narrower than the page. The frame's width is
    // held between 72 and 288: 390 becomes 288, 50 becomes 72, and 190 stays. Centring on (100,
    // 200) gives x 100 - 95 = 5 and y 200 - 72 = 128.
    const Case cases[] = {
        { "a wide margin box", 400, std::nullopt, QRectF(10, 20, 288, 144) },
        { "a narrow one", 60, std::nullopt, QRectF(10, 20, 72, 144) },
        { "in between, centred on the point", 200, QPointF(100, 200), QRectF(5, 128, 190, 144) },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(doc->setPageSize({ page(1) }, QSizeF(c.pageWidth, 600)));
        ASSERT_TRUE(doc->setMarginsAndColumns({ page(1) }, qv::core::Sides { 20, 20, 10, 0 }, {}));
        // Clearing drops the frame that the previous case left selected. The target below names no
        // page, so the active page set here decides where the frame goes.
        selection.clear();
        selection.setActivePage(page(1));
        const PasteResult result
            = paste(*doc, selection, data.get(), PasteMode::Normal, { qv::core::kNoId, c.point, qv::core::kNoId });
        ASSERT_TRUE(result.ok) << c.what;
        ASSERT_EQ(result.objects.size(), 1) << c.what;
        const PageObject* frame = doc->data()->object(result.objects.constFirst());
        EXPECT_EQ(frame->kind, qv::model::ObjectKind::textFrame) << c.what;
        EXPECT_EQ(boundsOnPage(frame->id, page(1)), c.frame) << c.what;
        EXPECT_EQ(result.story, frame->story) << c.what;
        EXPECT_EQ(storyText(frame->story), QStringLiteral("one") + kParagraph + "two") << c.what;
        EXPECT_EQ(result.length, 7) << c.what;
        EXPECT_EQ(selection.objects(), result.objects) << c.what;
        EXPECT_EQ(doc->undoText(), QStringLiteral("Paste")) << c.what;
    }
}

TEST_F(ClipboardTest, TheObjectPictureIsRenderedOnceAndOnlyWhenAsked)
{
    const Id shape = addRect(*doc, QRectF(50, 60, 100, 80));
    selection.setObjects({ shape });
    int renders = 0;
    // The callback holds its own reference to the snapshot, so the picture shows the document as
    // it was copied, even if it is edited before the image is asked for.
    const std::shared_ptr<const qv::model::DocumentData> atCopy = doc->data();
    const std::unique_ptr<QMimeData> copied(copySelection(*doc, selection, [&, atCopy] {
        ++renders;
        return qv::render::renderObjects(atCopy, nullptr, { shape }, 2, {}, nullptr, nullptr);
    }));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(copied->formats().contains(QString::fromLatin1(kImageMimeType)));
    EXPECT_TRUE(copied->hasImage());
    EXPECT_EQ(renders, 0) << "offering the picture does not paint it";
    const QImage image = qvariant_cast<QImage>(copied->imageData());
    EXPECT_FALSE(image.isNull());
    // The second request is served from the kept picture, so the count stays at 1.
    EXPECT_FALSE(qvariant_cast<QImage>(copied->imageData()).isNull());
    EXPECT_EQ(renders, 1);
    QDir().mkpath(QStringLiteral(QV_TEST_OUTPUT_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(QV_TEST_OUTPUT_DIR "/clipboard-objects.png")));

    int nullRenders = 0;
    const std::unique_ptr<QMimeData> blank(copySelection(*doc, selection, [&] {
        ++nullRenders;
        return QImage();
    }));
    EXPECT_FALSE(blank->imageData().isValid());
    EXPECT_FALSE(blank->imageData().isValid());
    EXPECT_EQ(nullRenders, 1) << "a null picture is kept too";

    // Without a callback the image format isn't offered at all, so a receiver has no reason to ask
    // for a picture that can't come.
    const std::unique_ptr<QMimeData> without(copySelection(*doc, selection, {}));
    EXPECT_FALSE(without->hasImage());
    EXPECT_FALSE(without->formats().contains(QString::fromLatin1(kImageMimeType)));
}

/// Clipboard data offering `size` bytes under `format` without holding them: the pages of an
/// untouched anonymous mapping are never made, so only a reader that reads them costs memory.
class HugeClipboard
{
public:
    HugeClipboard(const QString& format, qsizetype size) : m_size(size)
    {
        m_memory = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mmap reports failure as MAP_FAILED, not as null. fromRawData wraps the mapping without
        // copying, as a copy would touch every page, so the mapping must outlast any use of the
        // bytes.
        if (m_memory != MAP_FAILED)
            data.setData(format, QByteArray::fromRawData(static_cast<const char*>(m_memory), size));
    }
    ~HugeClipboard()
    {
        // The mapping goes before the member `data` is destroyed. That works because a QByteArray
        // over raw data neither reads nor frees it when it goes.
        if (m_memory != MAP_FAILED)
            munmap(m_memory, size_t(m_size));
    }
    bool valid() const { return m_memory != MAP_FAILED; }

    QMimeData data;

private:
    void* m_memory = MAP_FAILED;
    qsizetype m_size;
};

TEST_F(ClipboardTest, ForeignDataPastTheLimitsIsRefusedUnread)
{
    const QString tooLarge = QStringLiteral("The clipboard holds more than can be pasted (more than 512 MB).");
    {
        // One byte over the limit is the smallest size that must be refused, and the size has to
        // be checked before the bytes are parsed.
        HugeClipboard huge(kObjectsFormat, kMaxPayloadBytes + 1);
        ASSERT_TRUE(huge.valid());
        ObjectsFragment objects;
        QString error;
        EXPECT_FALSE(readObjects(&huge.data, objects, error));
        EXPECT_EQ(error, tooLarge);
    }
    {
        HugeClipboard huge(kTextFormat, kMaxPayloadBytes + 1);
        ASSERT_TRUE(huge.valid());
        const Id story = addStory(QStringLiteral("x"));
        // The caret sends this paste down the path for text, where the refusal comes back as the
        // result's message instead of through an error argument.
        selection.setText(story, 0, 0);
        EXPECT_EQ(paste(*doc, selection, &huge.data, PasteMode::Normal, {}).message, tooLarge);
    }
    const std::unique_ptr<QMimeData> longText = plainClipboard(QString(kMaxPlainTextLength + 1, u'a'));
    selection.clear();
    // With no text selected a paste makes a frame on this page, so an unchanged snapshot shows
    // that the too long text was refused without adding one.
    selection.setActivePage(page(0));
    const auto before = doc->data();
    EXPECT_EQ(paste(*doc, selection, longText.get(), PasteMode::Normal, {}).message,
        QStringLiteral("The text on the clipboard is too long to paste (more than 16 million characters)."));
    EXPECT_EQ(doc->data(), before);

    // A damaged payload falls back to the plain text beside it.
    auto damaged = plainClipboard(QStringLiteral("fallback"));
    // The styled payload comes first in precedence but can't be parsed, so the paste has to go on
    // to the next format. With no text selected, the plain text gets a frame of its own, whose
    // story is in the result.
    damaged->setData(kTextFormat, "{ not json");
    const PasteResult fallback = paste(*doc, selection, damaged.get(), PasteMode::Normal, {});
    ASSERT_TRUE(fallback.ok);
    EXPECT_EQ(storyText(fallback.story), QStringLiteral("fallback"));
}

TEST_F(ClipboardTest, PastedImageLinksStayPathsThatNothingReadsOrWrites)
{
    QTemporaryDir folder;
    const QString linked = folder.filePath(QStringLiteral("picture.png"));
    {
        QFile file(linked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not even a picture");
    }
    // Read after the inner scope has closed the file, so the write is complete and the time won't
    // move by itself.
    const QDateTime modified = QFileInfo(linked).lastModified();

    const auto imageFrame = [&](const QString& absolutePath, const QString& relativePath) {
        qv::model::ImageLink link;
        link.absolutePath = absolutePath;
        link.relativePath = relativePath;
        link.fileSize = 1; // what the copying document knew, not what the file is now
        link.modifiedMs = 2;
        const Id frame = addRect(*doc, QRectF(0, 0, 50, 50));
        EXPECT_TRUE(doc->setContentType(frame, qv::model::ObjectKind::graphicFrame));
        EXPECT_TRUE(doc->placeImage(frame, link, QSizeF(50, 50), QSize(50, 50))) << doc->lastError().toStdString();
        return doc->copyObjects({ frame });
    };
    // A row holds the label, the two paths as copied and the two expected after pasting. A
    // relative path in the absolute field is emptied there but kept in the relative one. A path
    // starting with ":/" names a Qt resource inside the program and is dropped from both.
    const qv::test::LinkPathCase cases[] = {
        { "an absolute path, kept as it is", linked, "picture.png", linked, "picture.png" },
        { "a missing file, kept", "/nowhere/gone.png", "../gone.png", "/nowhere/gone.png", "../gone.png" },
        { "an absolute path that is relative", "Links/picture.png", "Links/picture.png", "", "Links/picture.png" },
        { "the program's own resources", ":/sv/icons/logo.svg", ":/sv/icons/logo.svg", "", "" },
    };
    for (const qv::test::LinkPathCase& c : cases) {
        const ObjectsFragment fragment = imageFrame(c.absolutePath, c.relativePath);
        const std::unique_ptr<QMimeData> data = objectsClipboard(fragment);
        selection.clear();
        const PasteResult onPage = paste(*doc, selection, data.get(), PasteMode::Normal, { page(1), std::nullopt, 0 });
        ASSERT_TRUE(onPage.ok) << c.what;
        const qv::model::ImageLink& link = doc->data()->object(onPage.objects.constFirst())->image.link;
        EXPECT_EQ(link.absolutePath, c.keptAbsolute) << c.what;
        EXPECT_EQ(link.relativePath, c.keptRelative) << c.what;
        // The file is 18 bytes long, so a size still at 1 shows that the paste took over the
        // recorded value and didn't refresh it.
        EXPECT_EQ(link.fileSize, 1) << c.what << ": not looked at";
        EXPECT_EQ(link.modifiedMs, 2) << c.what;
        EXPECT_FALSE(link.embedded) << c.what;

        // The same link inside an object anchored in a text payload.
        StoryFragment text;
        // Here the object sits one level deeper, inside a story fragment, and the same path rules
        // have to reach it there as well.
        text.appendInlineObject(fragment);
        QString error;
        const std::unique_ptr<QMimeData> nested = textClipboard(text);
        StoryFragment carried;
        ASSERT_TRUE(readText(nested.get(), carried, error)) << c.what;
        const qv::model::ImageLink& inner = carried.inlineObjects.constFirst().objects.constFirst().image.link;
        EXPECT_EQ(inner.absolutePath, c.keptAbsolute) << c.what;
        EXPECT_EQ(inner.relativePath, c.keptRelative) << c.what;
    }
    // Content and time must match those from the start, which shows that no paste wrote to the
    // linked file.
    QFile file(linked);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not even a picture"));
    EXPECT_EQ(QFileInfo(linked).lastModified(), modified);
}

} // namespace
