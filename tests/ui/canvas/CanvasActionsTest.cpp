// The canvas command table over a real view: ids and placements, shortcuts read whatever Qt's
// translation, tool tips, the refresh guard, gestures finished before edits, the document
// followed, the insert-character family, the Type rows' conditions, the tabs switch, and the
// type-ahead lists that keep single keys.

#include "TextTestSupport.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/actions/ActionToolTip.h"
#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/actions/TypeAheadKeys.h"
#include "ui/canvas/text/TabsRuler.h"

#include <QAction>
#include <QListWidget>
#include <QSet>
#include <QSignalSpy>
#include <QTranslator>
#include <QVBoxLayout>

namespace qv::ui::test {
namespace {

/// A Qt translated as a German desktop has it: modifier names in German.
class GermanKeyNames : public QTranslator
{
public:
    // Qt asks translators for key names when it turns a key sequence into native text or reads one
    // back. An answer for any other context, or for a name not in the table such as "Backspace",
    // is a null string, which makes Qt fall back to the English source text.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "QShortcut") != 0)
            return {};
        static const QHash<QByteArray, QString> names = {
            { "Ctrl", QStringLiteral("Strg") },
            { "Shift", QStringLiteral("Umschalt") },
            { "Alt", QStringLiteral("Alt") },
            { "Del", QStringLiteral("Entf") },
            { "PgUp", QStringLiteral("Bild auf") },
            { "PgDown", QStringLiteral("Bild ab") },
            { "Return", QStringLiteral("Eingabe") },
        };
        return names.value(QByteArray(sourceText));
    }
    // A translator that has loaded no file counts as empty, and installTranslator() then answers
    // false and sends no language change. This one answers from code, so it has to say that it has
    // content.
    bool isEmpty() const override { return false; }
};

/// Each action's shortcuts in portable text, by id.
QHash<QString, QStringList> shortcutsById(const CanvasActions& table)
{
    // Portable text keeps the English key names whatever translator is installed, so the results
    // of two tables can be compared directly. The order of an action's shortcuts is kept, so a
    // swapped primary key shows as a difference too.
    QHash<QString, QStringList> keys;
    for (const QAction* action : table.actions()) {
        QStringList texts;
        for (const QKeySequence& key : action->shortcuts())
            texts.append(key.toString(QKeySequence::PortableText));
        // An action without shortcuts is entered with an empty list, so a command that loses or
        // gains all its keys still makes two results differ.
        keys.insert(action->objectName(), texts);
    }
    return keys;
}

using CanvasActionsTest = CanvasTextTest;

CanvasActions* tableOf(const CanvasView* view)
{
    return CanvasActions::of(view);
}

TEST_F(CanvasActionsTest, EveryActionHasOneIdOnePlacementAndTheToolsPanelFindsIt)
{
    CanvasActions* table = tableOf(view);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CanvasParts::of(view)->commandTable(), table);
    QSet<QString> ids;
    for (const QAction* action : table->actions()) {
        EXPECT_TRUE(action->objectName().startsWith(QLatin1String("canvas."))) << action->objectName().toStdString();
        // Has to be asked before the insert below, or every id would be found. The lookup by id
        // then has to give back this very action, not merely one with the same name.
        EXPECT_FALSE(ids.contains(action->objectName())) << action->objectName().toStdString();
        ids.insert(action->objectName());
        EXPECT_EQ(table->action(action->objectName()), action);
        EXPECT_EQ(action->parent(), table);
        EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
    }
    // A placement may carry no action, and those are left out of the count. What remains has to
    // add up to the number of actions, so a command added without a place in the menus fails here.
    qsizetype placedActions = 0;
    for (const MenuPlacement& placement : table->menuPlacements())
        placedActions += placement.action ? 1 : 0;
    EXPECT_EQ(placedActions, table->actions().size());
    // Every canvas command of the menus, the tools and the insert-character family.
    EXPECT_EQ(table->actions().size(), 206);
    EXPECT_EQ(table->action(QStringLiteral("canvas.noSuchCommand")), nullptr);
    // The view-only mark decides whether triggering a command first finishes a running gesture:
    // going to a page leaves the gesture alone, deleting commits it.
    EXPECT_TRUE(table->isViewOnly(QStringLiteral("canvas.firstPage")));
    EXPECT_FALSE(table->isViewOnly(QStringLiteral("canvas.delete")));
}

TEST_F(CanvasActionsTest, ShortcutsAreTheSameUnderATranslatedQt)
{
    // Read from the fixture's view, whose table was built before the translator below is
    // installed. The literal checks that follow pin a few keys down, so that the later comparison
    // cannot pass on two equally wrong tables.
    const QHash<QString, QStringList> plain = shortcutsById(*tableOf(view));
    EXPECT_EQ(plain.value(QStringLiteral("canvas.copy")), QStringList { QStringLiteral("Ctrl+C") });
    EXPECT_EQ(plain.value(QStringLiteral("canvas.delete")), (QStringList { QStringLiteral("Del"), QStringLiteral("Backspace") }));
    EXPECT_EQ(plain.value(QStringLiteral("canvas.nextPage")), QStringList { QStringLiteral("Shift+PgDown") });
    // Num+Enter is Enter on the keypad, with the keypad modifier; it is another key than the
    // Return of the page break below.
    EXPECT_EQ(plain.value(QStringLiteral("canvas.break.column")), QStringList { QStringLiteral("Num+Enter") });
    EXPECT_EQ(plain.value(QStringLiteral("canvas.break.page")), QStringList { QStringLiteral("Ctrl+Return") });

    GermanKeyNames german;
    QCoreApplication::installTranslator(&german);
    // Qt now shows its keys in German...
    ASSERT_EQ(QKeySequence(Qt::CTRL | Qt::Key_C).toString(QKeySequence::NativeText), QStringLiteral("Strg+C"));
    // ...and the table's English key texts still give the same keys.
    EXPECT_EQ(keysFromText("Ctrl+Alt+Shift+V"),
        QList<QKeySequence> { QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_V) });
    // The second view is created while the translator is installed, because its table must turn
    // key texts into key sequences under the German names. "Ctrl+C" read as native text would then
    // be looked up as "Strg+C" and no longer match.
    CanvasView* translated = createCanvasView(nullptr);
    const QHash<QString, QStringList> keys = shortcutsById(*tableOf(translated));
    delete translated;
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(keys, plain);
    // An empty text and a null one both give no key at all, rather than a list holding one empty
    // sequence.
    EXPECT_TRUE(keysFromText("").isEmpty());
    EXPECT_TRUE(keysFromText(nullptr).isEmpty());
}

TEST(CanvasActionToolTip, DropsMnemonicsAndDotsAndShowsThePrimaryKey)
{
    struct Case
    {
        const char* text;
        QList<QKeySequence> keys;
        const char* tip;
    };
    // A single ampersand marks the mnemonic and goes, while a doubled one stands for a real
    // ampersand: "Grids && Guides" becomes "Grids & Guides". Of several shortcuts only the first
    // is shown, so "C&lear" with Delete and Backspace gives "Clear (Del)".
    const Case cases[] = {
        { "&Margins and Columns...", {}, "Margins and Columns" },
        { "Grids && Guides", {}, "Grids & Guides" },
        { "Selection Tool", { QKeySequence(Qt::Key_V) }, "Selection Tool (V)" },
        { "C&lear", { QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace) }, "Clear (Del)" },
    };
    for (const Case& c : cases) {
        QAction action(QString::fromUtf8(c.text));
        action.setShortcuts(c.keys);
        EXPECT_EQ(actionToolTip(&action), QString::fromUtf8(c.tip)) << c.text;
    }
    EXPECT_TRUE(actionToolTip(nullptr).isEmpty());
}

TEST_F(CanvasActionsTest, ANestedRefreshReturnsAtOnce)
{
    // Selecting an object makes the table refresh, and enabling "cut" in that pass emits
    // changed(), whose handler calls refresh() again from inside. Without the guard the inner call
    // would go on to enable "copy", and the order would read cut, copy, nested done. The expected
    // order also needs "cut" to be updated before "copy".
    CanvasActions* table = tableOf(view);
    const core::Id shape = builder().addRect(QRectF(20, 20, 50, 50));
    QAction* cut = table->action(QStringLiteral("canvas.cut"));
    QAction* copy = table->action(QStringLiteral("canvas.copy"));
    // QAction emits changed() only when something really changes, so "cut" has to start disabled
    // for the handler to run at all.
    ASSERT_FALSE(cut->isEnabled());
    QStringList order;
    QObject::connect(cut, &QAction::changed, table, [&] {
        order.append(QStringLiteral("cut"));
        table->refresh();
        order.append(QStringLiteral("nested done"));
    });
    QObject::connect(copy, &QAction::changed, table, [&] { order.append(QStringLiteral("copy")); });
    open->selection()->setObjects({ shape });
    // The nested call made no change of its own: copy changes in the outer pass, after it.
    EXPECT_EQ(order, (QStringList { QStringLiteral("cut"), QStringLiteral("nested done"), QStringLiteral("copy") }));
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
}

TEST_F(CanvasActionsTest, AViewOnlyCommandLeavesAGestureRunningAnEditFinishesItFirst)
{
    CanvasActions* table = tableOf(view);
    RecordingTool* tool = recordingTool(QStringLiteral("recording"));
    useTool(QStringLiteral("recording"));
    const core::Id shape = builder().addRect(QRectF(20, 20, 50, 50));
    open->selection()->setObjects({ shape });
    // Choosing the tool and selecting the shape may already have left entries in the record; from
    // here on it holds only what the triggered commands cause.
    tool->calls.clear();
    table->action(QStringLiteral("canvas.firstPage"))->trigger();
    EXPECT_FALSE(tool->calls.contains(QStringLiteral("commit")));
    QAction* clear = table->action(QStringLiteral("canvas.delete"));
    ASSERT_TRUE(clear->isEnabled());
    // Looking at the record after the trigger would show that a commit happened, but not when. The
    // flag is therefore taken inside the document's change signal, and the single-shot connection
    // keeps later changes from overwriting what the first one saw.
    bool committedBeforeDelete = false;
    QObject::connect(document, &model::Document::changed, table,
        [&] { committedBeforeDelete = tool->calls.contains(QStringLiteral("commit")); }, Qt::SingleShotConnection);
    clear->trigger();
    EXPECT_TRUE(committedBeforeDelete);
    EXPECT_EQ(document->data()->object(shape), nullptr);
    // The last undo step is the deletion itself, so finishing the gesture left no step on top of
    // it.
    EXPECT_EQ(document->undoText(), QStringLiteral("Delete"));
}

TEST_F(CanvasActionsTest, ChangesDuringADragShowInTheStatesWhenItEnds)
{
    CanvasActions* table = tableOf(view);
    useTool(QStringLiteral("selection"));
    const core::Id dragged = builder().addRect(QRectF(20, 20, 50, 50));
    const core::Id other = builder().addRect(QRectF(150, 150, 40, 40));
    open->selection()->setObjects({ dragged });
    QAction* unlockAll = table->action(QStringLiteral("canvas.unlockAll"));
    // Nothing is locked yet, so the row is off. It can turn on later only because of the lock set
    // during the drag.
    ASSERT_FALSE(unlockAll->isEnabled());
    model::ObjectFlags locked;
    locked.locked = true;

    // Released: the lock made while the drag ran shows.
    // Pressed on its edge: the box has no fill to be hit inside.
    press(at(QPointF(20, 45)));
    // The press at (20, 45) is on the left edge of the box, which spans 20 to 70 both ways. The
    // check after this move makes sure that a gesture really runs before the document is changed
    // behind it.
    moveTo(at(QPointF(40, 55)));
    ASSERT_TRUE(view->isPointerGestureLive());
    // The change goes straight to the document and concerns the object that is not dragged, so it
    // neither ends the gesture nor depends on how the drag turns out.
    ASSERT_TRUE(document->setObjectFlags({ other }, locked));
    moveTo(at(QPointF(50, 60)));
    release(at(QPointF(50, 60)));
    EXPECT_FALSE(view->isPointerGestureLive());
    EXPECT_TRUE(unlockAll->isEnabled());
    // The pointer went from x = 20 to x = 50, which takes the left edge from 20 to about 50. The
    // limit of 40 leaves room for small differences from the pixel positions.
    EXPECT_GT(document->data()->sceneBounds(dragged).left(), 40) << "the drag moved the object";

    // Another document shown mid-drag ends the gesture: the table follows at once again.
    press(at(QPointF(50, 60)));
    // After the first drag the box has moved by about (30, 15): its left edge is near x = 50 and
    // runs from about y = 35 to 85, so the press at (50, 60) meets the edge again.
    moveTo(at(QPointF(80, 70)));
    ASSERT_TRUE(view->isPointerGestureLive());
    newDocument(1, kToolPageSize);
    EXPECT_FALSE(view->isPointerGestureLive());
}

TEST_F(CanvasActionsTest, TheObjectRowsFollowWhatAMarqueeSelects)
{
    // The rows ask what the selection holds of one walk over it; each kind of object turns its
    // own rows on, and no other.
    CanvasActions* table = tableOf(view);
    showPage(0, kOnePixelZoom);
    useTool(QStringLiteral("selection"));
    builder().addRect(QRectF(10, 10, 30, 30));
    builder().addRect(QRectF(50, 10, 30, 30));
    const core::Id grouped = document->groupObjects(
        { builder().addRect(QRectF(110, 10, 30, 30)), builder().addRect(QRectF(150, 10, 30, 30)) });
    ASSERT_NE(grouped, core::kNoId);
    builder().addTextFrame(QStringLiteral("One"), QRectF(10, 100, 30, 30));
    builder().addTextFrame(QStringLiteral("Two"), QRectF(50, 100, 30, 30));
    // The linked file does not exist, and the fitting row is still expected to be on: the rows go
    // by the link the frame holds, not by whether a picture could be loaded.
    model::PageObject image = model::makeRectObject(model::ObjectKind::graphicFrame, QRectF(110, 100, 40, 40));
    image.image.link.absolutePath = QStringLiteral("/nonexistent/missing.png");
    builder().addObject(image);

    // Every case checks all of these rows, both the ones it turns on and the ones that must stay
    // off. The container, extract and override rows are in no case's set, so a marquee must never
    // enable them here.
    const char* const ids[] = { "canvas.convert.rectangle", "canvas.ungroup", "canvas.selectContent",
        "canvas.selectContainer", "canvas.fit.fillProportionally", "canvas.textFrameOptions", "canvas.thread.link",
        "canvas.extractContent", "canvas.removeOverrides" };
    // Each marquee encloses one pair or one object of the page only. The first, for example,
    // covers x from 5 to 85 and y from 5 to 45, around the boxes at 10 to 40 and 50 to 80, and
    // ends short of the group that starts at 110.
    const struct
    {
        const char* name;
        QRectF marquee;
        QSet<QString> enabled;
    } cases[] = {
        { "two boxes", QRectF(5, 5, 80, 40), { QStringLiteral("canvas.convert.rectangle") } },
        { "a group", QRectF(105, 5, 80, 40), { QStringLiteral("canvas.ungroup"), QStringLiteral("canvas.selectContent") } },
        { "two text frames", QRectF(5, 95, 80, 40),
            { QStringLiteral("canvas.convert.rectangle"), QStringLiteral("canvas.textFrameOptions"),
                QStringLiteral("canvas.thread.link") } },
        { "an image frame", QRectF(105, 95, 50, 50),
            { QStringLiteral("canvas.convert.rectangle"), QStringLiteral("canvas.selectContent"),
                QStringLiteral("canvas.fit.fillProportionally") } },
        { "nothing", QRectF(200, 150, 20, 20), {} },
    };
    // The cases share one view and run in order, each drag replacing the selection of the one
    // before. The last marquee meets no object, so it also shows that the rows go off again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drag(at(c.marquee.topLeft()), at(c.marquee.bottomRight()));
        for (const char* id : ids) {
            const QString name = QLatin1String(id);
            EXPECT_EQ(table->action(name)->isEnabled(), c.enabled.contains(name)) << id;
        }
    }
    // A member of the group, selected alone, can go up to its group.
    open->selection()->setObjects({ document->data()->object(grouped)->children.first() });
    // The row was off when the marquee took the group as a whole; it needs a selected object that
    // has a container above it.
    EXPECT_TRUE(table->action(QStringLiteral("canvas.selectContainer"))->isEnabled());
}

TEST_F(CanvasActionsTest, AnActivePageChangeAloneRefreshesTheRows)
{
    // The selection's change signal is skipped once the editor's report of the same change was
    // read; its other signals are not.
    CanvasActions* table = tableOf(view);
    // Two pages are needed: "first page" is off while the first one is active and on from the
    // second. Between the checks only the active page changes, with no selection or edit that
    // could refresh the row instead.
    services::OpenDocument* two = newDocument(2, kToolPageSize);
    const model::PageList pages = two->document()->data()->pages;
    QAction* firstPage = table->action(QStringLiteral("canvas.firstPage"));
    two->selection()->setActivePage(pages.at(1).id);
    EXPECT_TRUE(firstPage->isEnabled());
    two->selection()->setActivePage(pages.at(0).id);
    EXPECT_FALSE(firstPage->isEnabled());
}

TEST_F(CanvasActionsTest, ADocumentSwitchDropsThePreviousDocumentsConnections)
{
    CanvasActions* table = tableOf(view);
    // Taken before the switch, so that the connections of the old document and selection can still
    // be asked about afterwards.
    model::Document* first = document;
    model::Selection* firstSelection = open->selection();
    services::OpenDocument* second = newDocument(1, kToolPageSize);
    ASSERT_EQ(view->document(), second->document());
    // Disconnecting what is not connected answers false.
    EXPECT_FALSE(QObject::disconnect(first, &model::Document::changed, table, &CanvasActions::refreshAfterChange));
    EXPECT_FALSE(QObject::disconnect(
        firstSelection, &model::Selection::selectionChanged, table, &CanvasActions::refreshAfterSelectionChange));
    // A true answer proves that the connection existed, but it also cuts it. The table no longer
    // follows the new document from here on, so nothing that needs a refresh may come after these
    // checks.
    EXPECT_TRUE(
        QObject::disconnect(second->document(), &model::Document::changed, table, &CanvasActions::refreshAfterChange));
    EXPECT_TRUE(QObject::disconnect(
        second->selection(), &model::Selection::selectionChanged, table, &CanvasActions::refreshAfterSelectionChange));
}

/// The insert-character family: each id with the one character it inserts.
struct InsertCase
{
    const char* id;
    char16_t character;
};
// Codes from 0xE000 up lie in Unicode's private use area and have a meaning only inside this
// program; the others are standard characters. Each fits in one UTF-16 unit, which the test below
// relies on when it expects the caret one position further on.
constexpr InsertCase kInsertCases[] = {
    { "canvas.insert.pageNumber", 0xE010 },
    { "canvas.insert.nextPageNumber", 0xE011 },
    { "canvas.insert.previousPageNumber", 0xE012 },
    { "canvas.insert.sectionMarker", 0xE013 },
    { "canvas.insert.lastPageNumber", 0xE014 },
    { "canvas.insert.fileName", 0xE015 },
    { "canvas.insert.bullet", 0x2022 },
    { "canvas.insert.copyright", 0x00A9 },
    { "canvas.insert.ellipsis", 0x2026 },
    { "canvas.insert.paragraphSymbol", 0x00B6 },
    { "canvas.insert.registered", 0x00AE },
    { "canvas.insert.sectionSymbol", 0x00A7 },
    { "canvas.insert.trademark", 0x2122 },
    { "canvas.insert.emDash", 0x2014 },
    { "canvas.insert.enDash", 0x2013 },
    { "canvas.insert.discretionaryHyphen", 0x00AD },
    { "canvas.insert.nonBreakingHyphen", 0x2011 },
    { "canvas.insert.doubleLeftQuote", 0x201C },
    { "canvas.insert.doubleRightQuote", 0x201D },
    { "canvas.insert.singleLeftQuote", 0x2018 },
    { "canvas.insert.singleRightQuote", 0x2019 },
    { "canvas.insert.straightDoubleQuote", 0x0022 },
    { "canvas.insert.straightSingleQuote", 0x0027 },
    { "canvas.insert.tab", 0x0009 },
    { "canvas.insert.rightIndentTab", 0xE020 },
    { "canvas.insert.indentToHere", 0xE021 },
    { "canvas.space.em", 0x2003 },
    { "canvas.space.en", 0x2002 },
    { "canvas.space.nonBreaking", 0x00A0 },
    { "canvas.space.third", 0x2004 },
    { "canvas.space.quarter", 0x2005 },
    { "canvas.space.sixth", 0x2006 },
    { "canvas.space.figure", 0x2007 },
    { "canvas.space.punctuation", 0x2008 },
    { "canvas.space.thin", 0x2009 },
    { "canvas.space.hair", 0x200A },
    { "canvas.break.column", 0xE000 },
    { "canvas.break.frame", 0xE001 },
    { "canvas.break.page", 0xE002 },
    { "canvas.break.oddPage", 0xE003 },
    { "canvas.break.evenPage", 0xE004 },
    { "canvas.break.paragraph", 0x2029 },
    { "canvas.break.forcedLine", 0x2028 },
};

TEST_F(CanvasActionsTest, EachInsertCommandReplacesTheRangeByItsCharacterInOneStep)
{
    CanvasActions* table = tableOf(view);
    const core::Id story = storyOf(addFrame(QStringLiteral("abcd")));
    for (const InsertCase& c : kInsertCases) {
        QAction* action = table->action(QLatin1String(c.id));
        ASSERT_NE(action, nullptr) << c.id;
        // Positions 1 to 3 of "abcd" hold "bc". The command has to leave "a", its character and
        // "d", with an empty range at 2, just after the inserted character.
        ASSERT_TRUE(editor()->setTextSelection(story, 1, 3));
        ASSERT_TRUE(action->isEnabled()) << c.id;
        // The replacement removes and inserts, yet has to be one undo step: the index goes up by
        // exactly one, and a single undo brings back "abcd" for the next command in the list.
        const int before = document->undoIndex();
        action->trigger();
        EXPECT_EQ(textOf(story), QStringLiteral("a") + QChar(c.character) + QStringLiteral("d")) << c.id;
        EXPECT_EQ(range(), (model::Selection::TextRange { story, 2, 2 })) << c.id;
        EXPECT_EQ(document->undoIndex(), before + 1) << c.id;
        ASSERT_TRUE(document->undo());
        ASSERT_EQ(textOf(story), QStringLiteral("abcd")) << c.id;
    }
    // Without a caret, and in a read-only document, the whole family is off.
    editor()->endEditing(false);
    for (const InsertCase& c : kInsertCases)
        EXPECT_FALSE(table->action(QLatin1String(c.id))->isEnabled()) << c.id;
    // The caret is put back first, so that the read-only document is the only reason left for the
    // commands to be off.
    caret(story, 1);
    document->setReadOnly(true);
    for (const InsertCase& c : kInsertCases)
        EXPECT_FALSE(table->action(QLatin1String(c.id))->isEnabled()) << c.id;
}

TEST_F(CanvasActionsTest, TypeRowsNeedEditedTextButHiddenCharactersDoNot)
{
    CanvasActions* table = tableOf(view);
    const core::Id story = storyOf(addFrame(QStringLiteral("abcd")));
    const QStringList editingRows = { QStringLiteral("canvas.fontSizeIncrease"), QStringLiteral("canvas.fontSizeDecrease"),
        QStringLiteral("canvas.bold"), QStringLiteral("canvas.italic"), QStringLiteral("canvas.underline"),
        QStringLiteral("canvas.strikethrough"), QStringLiteral("canvas.allCaps"), QStringLiteral("canvas.smallCaps"),
        QStringLiteral("canvas.superscript"), QStringLiteral("canvas.subscript"), QStringLiteral("canvas.alignLeft"),
        QStringLiteral("canvas.alignCenter"), QStringLiteral("canvas.alignRight"), QStringLiteral("canvas.justify"),
        QStringLiteral("canvas.justifyAll"), QStringLiteral("canvas.underlineOptions"),
        QStringLiteral("canvas.strikethroughOptions"), QStringLiteral("canvas.tabs") };
    QAction* hidden = table->action(QStringLiteral("canvas.showHiddenCharacters"));
    for (const QString& id : editingRows)
        EXPECT_FALSE(table->action(id)->isEnabled()) << id.toStdString();
    EXPECT_TRUE(hidden->isEnabled());
    // A bare caret is enough; none of these rows needs a selected range.
    caret(story, 2);
    for (const QString& id : editingRows)
        EXPECT_TRUE(table->action(id)->isEnabled()) << id.toStdString();

    // The hidden-characters switch is a view flag, not an edit: it works read-only, checked as it is.
    document->setReadOnly(true);
    EXPECT_FALSE(table->action(QStringLiteral("canvas.bold"))->isEnabled());
    ASSERT_TRUE(hidden->isEnabled());
    // Triggered twice, so both directions are checked: the view's flag and the check mark have to
    // move together each time.
    hidden->trigger();
    EXPECT_TRUE(view->flags().hiddenCharacters);
    EXPECT_TRUE(hidden->isChecked());
    hidden->trigger();
    EXPECT_FALSE(view->flags().hiddenCharacters);
    EXPECT_FALSE(hidden->isChecked());
}

TEST_F(CanvasActionsTest, FootnotesGoIntoMainTextAndCellsButNotIntoFootnotes)
{
    CanvasActions* table = tableOf(view);
    const core::Id story = storyOf(addFrame(QStringLiteral("main text")));
    const core::Id footnote = document->insertFootnote(story, 4);
    const core::Id tableId = builder().addTable(story, 9, 1, 2);
    settle();
    // A table cell holds a story of its own, as a footnote does, so the caret can be set in either
    // by story id just as in the main text.
    const core::Id cell = document->data()->table(tableId)->cells.constFirst().story;
    QAction* insert = table->action(QStringLiteral("canvas.insertFootnote"));
    caret(footnote, 0);
    EXPECT_FALSE(insert->isEnabled());
    EXPECT_TRUE(table->action(QStringLiteral("canvas.goToFootnoteReference"))->isEnabled());
    caret(cell, 0);
    EXPECT_TRUE(insert->isEnabled());
    insert->trigger();
    // The undo text names the newest step, which shows that the command changed the document from
    // inside the cell and was not merely enabled there.
    EXPECT_EQ(document->undoText(), QStringLiteral("Insert Footnote"));
}

TEST_F(CanvasActionsTest, TheTabsSwitchMakesTheRulerOnceAndItsCheckFollowsTheRuler)
{
    CanvasActions* table = tableOf(view);
    const core::Id story = storyOf(addFrame(QStringLiteral("abcd")));
    caret(story, 1);
    QAction* tabs = table->action(QStringLiteral("canvas.tabs"));
    // The ruler is made on first use, so there must be none yet. Later triggers hide and show the
    // same widget, which the pointer comparison below checks.
    ASSERT_EQ(editor()->tabsRuler(), nullptr);
    tabs->trigger();
    TabsRuler* ruler = editor()->tabsRuler();
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(ruler->parentWidget(), view);
    EXPECT_TRUE(tabs->isChecked());
    EXPECT_TRUE(ruler->isVisible());
    tabs->trigger();
    EXPECT_FALSE(tabs->isChecked());
    EXPECT_FALSE(ruler->isVisible());
    tabs->trigger();
    EXPECT_EQ(editor()->tabsRuler(), ruler);
    // Closed another way, the check follows; without text the shown ruler still can be closed.
    editor()->setTabsRulerShown(false);
    EXPECT_FALSE(tabs->isChecked());
    editor()->setTabsRulerShown(true);
    // Ending the edit hides the ruler, but its switch stays on. The row therefore remains enabled
    // without text, so that the switch can still be turned off; once it is, neither text nor ruler
    // is left to enable the row.
    editor()->endEditing(false);
    EXPECT_TRUE(tabs->isEnabled());
    EXPECT_FALSE(ruler->isVisible());
    tabs->trigger();
    EXPECT_FALSE(tabs->isEnabled());
}

TEST(TypeAheadKeys, AListKeepsPrintableKeysAWindowShortcutGetsTheRest)
{
    claimTypeAheadKeys();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    // The list has to jump to "Victor" when V is typed. As the second entry, it cannot be current
    // just because it comes first.
    list->addItems({ QStringLiteral("Alpha"), QStringLiteral("Victor") });
    // The counterpart to the list: it takes the focus but does no search by typing, so the same
    // key has to reach the window's shortcut.
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(list);
    layout->addWidget(other);
    auto* tool = new QAction(&window);
    tool->setShortcut(QKeySequence(Qt::Key_V));
    tool->setShortcutContext(Qt::WindowShortcut);
    auto* save = new QAction(&window);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    window.addAction(tool);
    window.addAction(save);
    QSignalSpy toolFired(tool, &QAction::triggered);
    QSignalSpy saveFired(save, &QAction::triggered);
    window.show();
    window.activateWindow();
    // Window shortcuts fire only in the active window, so the test stops here if activation fails
    // instead of reporting missing triggers.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    list->setFocus();
    QTest::keyClick(list, Qt::Key_V);
    EXPECT_EQ(toolFired.count(), 0);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Victor"));
    // With Ctrl held, S is a command and not text to search for, so it has to get through although
    // the list has the focus.
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saveFired.count(), 1);
    other->setFocus();
    // The expected count of one covers the whole test: this press fires the tool, and the earlier
    // one in the list did not.
    QTest::keyClick(other, Qt::Key_V);
    EXPECT_EQ(toolFired.count(), 1);
}

} // namespace
} // namespace qv::ui::test
