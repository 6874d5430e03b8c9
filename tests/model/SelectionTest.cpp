/*
 * Checks how a Selection bound to a Document filters the ids and ranges it is given, which signals
 * it sends and in what order, and how it follows later changes to the document. The Fixture
 * constructor commits two rectangles, a story and a table through a Draft, then binds the
 * selection, so its ids are real before a test starts. Later edits go through DocumentBuilder or
 * the document itself, and the tests read the selection back without touching it, which shows that
 * it revalidates itself. A SelectionSignalLog collects signal names, and take() empties it between
 * expectations.
 */
#include "model/document/Selection.h"
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/story/Story.h"
#include "DocumentBuilder.h"

#include <gtest/gtest.h>

using namespace qv::model;
using qv::core::Id;

namespace {

/// Records the order of the selection's signals by name.
struct SelectionSignalLog
{
    // The lambdas capture this and are given no context object, so the connections last as long as
    // the selection does. The log therefore has to stay at one address while signals can arrive.
    explicit SelectionSignalLog(Selection& selection)
    {
        QObject::connect(
            &selection, &Selection::objectsChanged, [this] { names.append(QStringLiteral("objects")); });
        QObject::connect(
            &selection, &Selection::textChanged, [this] { names.append(QStringLiteral("text")); });
        QObject::connect(
            &selection, &Selection::cellsChanged, [this] { names.append(QStringLiteral("cells")); });
        QObject::connect(
            &selection, &Selection::selectionChanged, [this] { names.append(QStringLiteral("selection")); });
        QObject::connect(
            &selection, &Selection::activePageChanged, [this] { names.append(QStringLiteral("page")); });
        QObject::connect(
            &selection, &Selection::activeLayerChanged, [this] { names.append(QStringLiteral("layer")); });
    }
    QStringList take() { return std::exchange(names, {}); }
    QStringList names;
};

/// A two-page document with two rectangles, a 120-character story and a 3 x 3 table.
struct Fixture
{
    Fixture()
    {
        NewDocumentOptions options;
        // The second page lets a test tell a chosen page from the default first one.
        options.pages = 2;
        document = std::make_unique<Document>(options);
        Draft draft(*document->privateData());
        for (Id* id : { &first, &second }) {
            PageObject object;
            object.id = draft.newId();
            object.page = draft.data.pages.constFirst().id;
            object.layer = draft.data.layers.constFirst().id;
            object.rect = QRectF(0, 0, 10, 10);
            draft.addObject(object);
            *id = object.id;
        }
        Story* text = draft.addStory(StoryKind::main, qv::core::kNoId);
        StoryText content;
        // The length 120 is the upper bound that the clamping and cutting tests count on.
        content.text = QString(120, u'x');
        text->insert(0, content);
        story = text->id;
        Table grid;
        grid.id = draft.newId();
        grid.story = story;
        grid.rows = QList<TableRow>(3);
        grid.columnWidths = { 50, 50, 50 };
        grid.cells = QList<TableCell>(9);
        // Cells are stored row by row, so index 1 is row 0, column 1. The merge is written on both
        // sides: the span on cell 0, and the covering cell's row and column on cell 1.
        grid.cells[0].colSpan = 2; // row 0, columns 0 and 1 merged
        grid.cells[1].coveredByRow = 0;
        grid.cells[1].coveredByColumn = 0;
        draft.addTable(grid);
        table = grid.id;
        // This commit is an undo step, which the undo loop in a later test uses to get back to a
        // document without the story.
        document->privateData()->commit(QStringLiteral("Setup"), draft, nullptr);
        selection.setDocument(document.get());
    }

    // Declared before the selection, so the selection is destroyed first.
    std::unique_ptr<Document> document;
    Selection selection;
    Id first = 0;
    Id second = 0;
    Id story = 0;
    Id table = 0;
};

} // namespace

TEST(SelectionTest, ObjectListsSkipZeroRepeatsAndUnknownIds)
{
    Fixture f;
    f.selection.setObjects({ f.first, f.first, 0, 99999, f.second });
    EXPECT_EQ(f.selection.objects(), (QList<Id> { f.first, f.second }));
    // Adding an object that is already selected moves it to the end instead of listing it twice.
    f.selection.selectObject(f.first, true);
    EXPECT_EQ(f.selection.objects(), (QList<Id> { f.second, f.first }));
    f.selection.setKeyObject(f.second);
    // Toggling the key object off must also clear the key, or it would name an unselected object.
    f.selection.toggleObject(f.second);
    EXPECT_EQ(f.selection.objects(), QList<Id> { f.first });
    EXPECT_EQ(f.selection.keyObject(), Id(0));
}

TEST(SelectionTest, KindsExcludeEachOtherWithOrderedSignals)
{
    Fixture f;
    SelectionSignalLog log(f.selection);
    // An empty range at 3 is a caret, which is enough for a typing format to be kept.
    f.selection.setText(f.story, 3, 3);
    CharAttr format;
    format.style = 42;
    f.selection.setTypingFormat(format);
    EXPECT_EQ(log.take(), (QStringList { "text", "selection", "text", "selection" }));

    // A change of kind signals the new kind and the one it empties, then a single selectionChanged
    // last. The typing format goes with the text.
    f.selection.setObjects({ f.first });
    EXPECT_EQ(log.take(), (QStringList { "objects", "text", "selection" }));
    EXPECT_EQ(f.selection.text().story, Id(0));
    EXPECT_FALSE(f.selection.typingFormat().has_value());

    f.selection.setCells(f.table, 3, 2, 1, 1);
    EXPECT_EQ(log.take(), (QStringList { "objects", "cells", "selection" }));
    f.selection.clear();
    EXPECT_EQ(log.take(), (QStringList { "cells", "selection" }));
    // These three calls leave an empty selection as it was, so no signal may follow.
    f.selection.clear();
    f.selection.setText(0, 0, 0);
    f.selection.setTypingFormat(format);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST(SelectionTest, TextAndCellsAreClamped)
{
    Fixture f;
    // The start may lie after the end: text ranges keep their direction, while cell ranges below
    // are put in order.
    f.selection.setText(f.story, 10, 2);
    EXPECT_EQ(f.selection.text(), (Selection::TextRange { f.story, 10, 2 }));
    f.selection.setText(f.story, -4, 999);
    EXPECT_EQ(f.selection.text(), (Selection::TextRange { f.story, 0, 120 }));
    // An unknown story empties the text selection; the earlier range is not kept.
    f.selection.setText(99999, 1, 1);
    EXPECT_EQ(f.selection.text(), Selection::TextRange());

    // Row and column 9 are clamped to 2, the last in a 3 x 3 table, then the corners are sorted to
    // 1, 1 and 2, 2.
    f.selection.setCells(f.table, 9, 9, 1, 1);
    EXPECT_EQ(f.selection.cells(), (Selection::CellRange { f.table, 1, 1, 2, 2 }));
    f.selection.setCells(f.table, 0, 1, 0, 1); // inside the merged cell
    EXPECT_EQ(f.selection.cells(), (Selection::CellRange { f.table, 0, 0, 0, 1 }));
}

TEST(SelectionTest, DeletedObjectsAndLayersAreDroppedAndUndoRevalidates)
{
    Fixture f;
    const Id layer = f.document->addLayer(QStringLiteral("Top"), -1);
    f.selection.setActiveLayer(layer);
    EXPECT_EQ(f.selection.activeLayer(), layer);
    f.selection.setObjects({ f.first, f.second });
    f.selection.setKeyObject(f.first);

    // Attached after the setup calls, so it holds just the signals of the deletion.
    SelectionSignalLog log(f.selection);
    DocumentBuilder(*f.document).build(
        [&](Draft& draft) {
            draft.deleteObjects({ f.first });
        },
        QStringLiteral("Delete"));
    // Losing a selected object and the key object at once is still reported as one change.
    EXPECT_EQ(log.take(), (QStringList { "objects", "selection" }));
    EXPECT_EQ(f.selection.objects(), QList<Id> { f.second });
    EXPECT_EQ(f.selection.keyObject(), Id(0));

    ASSERT_TRUE(f.document->deleteLayers({ layer }));
    // With the active layer gone, the last remaining layer takes over.
    EXPECT_EQ(f.selection.activeLayer(), f.document->data()->layers.constLast().id);

    f.selection.setText(f.story, 50, 120);
    f.selection.setTypingFormat(CharAttr());
    DocumentBuilder(*f.document).build(
        [&](Draft& draft) {
            // Leaves 20 characters. The range 50 to 120 is clamped to the new length, giving 20
            // and 20; it is not shifted back by the 100 removed.
            draft.story(f.story)->remove(0, 100);
        },
        QStringLiteral("Cut"));
    EXPECT_EQ(f.selection.text(), (Selection::TextRange { f.story, 20, 20 }));
    EXPECT_FALSE(f.selection.typingFormat().has_value());

    // Undo back to before the story existed empties the text selection.
    while (f.document->canUndo())
        f.document->undo();
    EXPECT_EQ(f.selection.text(), Selection::TextRange());
    EXPECT_EQ(f.selection.activePage(), f.document->data()->pages.constFirst().id);
}

TEST(SelectionTest, ResetAndBindingPickFirstPageAndLastLayer)
{
    Fixture f;
    const Id secondPage = f.document->data()->pages.at(1).id;
    f.selection.setActivePage(secondPage);
    // An unknown page is ignored and the active page stays, unlike an unknown story, which empties
    // the text selection.
    f.selection.setActivePage(99999);
    EXPECT_EQ(f.selection.activePage(), secondPage);
    EXPECT_EQ(f.selection.activeSpread(), f.document->data()->spreadIndexOf(secondPage));
    const Id masterPage = f.document->data()->masters.constFirst().pages.constFirst().id;
    f.selection.setActivePage(masterPage);
    EXPECT_EQ(f.selection.activeMaster(), f.document->data()->masters.constFirst().id);

    f.selection.setObjects({ f.first });
    // The data put in is the document's own, so the ids still exist; the reset itself is what
    // clears the selection.
    f.document->reset(*f.document->data());
    EXPECT_TRUE(f.selection.objects().isEmpty());
    EXPECT_EQ(f.selection.activePage(), f.document->data()->pages.constFirst().id);
    EXPECT_EQ(f.selection.activeLayer(), f.document->data()->layers.constLast().id);

    f.selection.setObjects({ f.first });
    f.document.reset();
    EXPECT_TRUE(f.selection.objects().isEmpty());
    f.selection.setObjects({ 12345 }); // unbound: ids are taken as they are
    EXPECT_EQ(f.selection.objects(), QList<Id> { 12345 });
}

TEST(SelectionTest, FramesAndContentsSwapPlaces)
{
    Fixture f;
    Id frame = 0;
    Id content = 0;
    DocumentBuilder(*f.document).build(
        [&](Draft& draft) {
            PageObject frameRecord;
            frameRecord.id = frame = draft.newId();
            frameRecord.kind = ObjectKind::graphicFrame;
            frameRecord.page = draft.data.pages.constFirst().id;
            frameRecord.layer = draft.data.layers.constFirst().id;
            frameRecord.rect = QRectF(0, 0, 50, 50);
            // Copied before frameRecord.content is set, so the content does not name itself as its
            // own content.
            PageObject contentRecord = frameRecord;
            contentRecord.id = content = draft.newId();
            contentRecord.kind = ObjectKind::shape;
            contentRecord.container = frame;
            frameRecord.content = content;
            draft.addObject(frameRecord);
            draft.addObject(contentRecord);
        },
        QStringLiteral("Frame"));
    f.selection.setObjects({ frame, f.first });
    // The result tells whether anything changed. The frame gives way to its content at the same
    // place in the list, and the plain rectangle stays; a second call finds nothing to swap.
    EXPECT_TRUE(f.selection.selectContents());
    EXPECT_EQ(f.selection.objects(), (QList<Id> { content, f.first }));
    EXPECT_FALSE(f.selection.selectContents());
    EXPECT_TRUE(f.selection.selectContainers());
    EXPECT_EQ(f.selection.objects(), (QList<Id> { frame, f.first }));
    EXPECT_FALSE(f.selection.selectContainers());
}
