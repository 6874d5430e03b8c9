// The clipboard and delete commands on a real canvas: a cut refused whole for a locked object,
// pastes at the view's centre or the active page's, guides and objects deleted in one step, the
// guide lock, content editing, Paste Into targets and the bounded clipboard picture.

#include "CommandTestSupport.h"

#include "ui/canvas/commands/ClipboardCommands.h"
#include "model/story/Story.h"
#include "services/clipboard/Clipboard.h"
#include "ui/canvas/commands/PaintCommands.h"
#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/commands/SelectionCommands.h"
#include "ui/canvas/objtools/ContentState.h"
#include "ui/canvas/text/ClipboardKind.h"
#include "ui/canvas/text/TextEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qv::ui::test {
namespace {

using namespace qv::ui::commands;

// Two pages with two rectangles on the first, `a` and `b`, for the commands to work on. The steps
// are marked after they are added, so newSteps() tells of what a test does and not of this setup.
class ClipboardCommandsTest : public CanvasCommandTest
{
protected:
    ClipboardCommandsTest()
        : CanvasCommandTest(2)
    {
        // The clipboard is shared by the whole process, so what an earlier test copied would
        // otherwise still be there to paste.
        QGuiApplication::clipboard()->clear();
        a = builder().addRect(QRectF(20, 20, 60, 40));
        b = builder().addRect(QRectF(120, 20, 40, 40));
        markSteps();
    }
    qsizetype objectCount() const { return document->data()->objectsOnPage(builder().page()).size(); }

    core::Id a = core::kNoId;
    core::Id b = core::kNoId;
};

TEST_F(ClipboardCommandsTest, ACutWithALockedObjectDoesNothingWhileACopyWorks)
{
    setFlags({ b }, true);
    // Locking is an edit of its own. Marking again keeps it out of the steps, which must be empty
    // after the refused cut.
    markSteps();
    select({ a, b });
    EXPECT_TRUE(canCopy(view));
    EXPECT_FALSE(cut(view));
    // An empty clipboard may hand out no data at all or data without formats, and both count as
    // untouched.
    const QMimeData* untouched = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!untouched || untouched->formats().isEmpty());
    EXPECT_EQ(objectCount(), 2);
    EXPECT_TRUE(newSteps().isEmpty());

    // The selection still holds the locked object. A copy changes nothing in the document, so the
    // lock does not stand in its way.
    ASSERT_TRUE(copy(view));
    EXPECT_EQ(services::clipboard::probe(QGuiApplication::clipboard()->mimeData()), services::clipboard::kProbeObjects);

    select({ a });
    ASSERT_TRUE(cut(view));
    EXPECT_EQ(document->data()->object(a), nullptr);
    EXPECT_EQ(newSteps().last(), QStringLiteral("Cut"));
}

TEST_F(ClipboardCommandsTest, APasteLandsOnTheActivePagesCentreWhenTheSpreadIsOutOfView)
{
    select({ a });
    ASSERT_TRUE(copy(view));
    EXPECT_TRUE(canPaste(view));
    // Close up on the second page's spread, the first page still active: nothing of its spread shows.
    const int second = view->spreadOfPage(builder().page(1));
    view->setZoom(4.0);
    // The scroll is the board point at the view's top left corner: the page's centre less half the
    // view in points. At zoom 4 a point takes 16/3 pixels, so a view 800 pixels wide shows just
    // 150 points.
    view->setScroll(view->pageEntry(second)->offset + document->data()->pageRect(builder().page(1)).center()
        - QPointF(view->width(), view->height()) / (2 * 4.0 * 4.0 / 3.0));
    // These two checks guard the premise: the active page and the spread in view differ. Otherwise
    // the paste would land under the view's centre and the test would prove nothing.
    ASSERT_EQ(view->selection()->activePage(), builder().page());
    ASSERT_EQ(view->visibleSpreads(), QList<int> { second });
    ASSERT_TRUE(paste(view, services::PasteMode::Normal));
    ASSERT_EQ(selected().size(), 1);
    const QRectF page = document->data()->pageRect(builder().page());
    EXPECT_TRUE(nearPoint(bounds(selected().first()).center(), page.center()));
    EXPECT_EQ(newSteps().last(), QStringLiteral("Paste"));

    // In place keeps where it was copied.
    ASSERT_TRUE(paste(view, services::PasteMode::InPlace));
    // The copied object was not moved, so its own bounds are the place to expect.
    EXPECT_TRUE(nearRect(bounds(selected().first()), bounds(a)));
}

TEST_F(ClipboardCommandsTest, WhatPasteOffersFollowsEveryChangeOfTheClipboard)
{
    // The clipboard is asked once per change, not at each refresh: every change is seen.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(canPaste(view));
    // Asking twice without a change between must give the same answer, the second time from what
    // is remembered.
    EXPECT_FALSE(canPaste(view));
    QGuiApplication::clipboard()->setText(QStringLiteral("words"));
    EXPECT_TRUE(canPaste(view));
    EXPECT_EQ(qv::ui::systemClipboardKind(), qv::services::clipboard::kProbePlainText);
    // Empty text leaves nothing to paste, so the remembered answer from "words" must not survive
    // it.
    QGuiApplication::clipboard()->setText(QString());
    EXPECT_FALSE(canPaste(view));
    select({ builder().addRect(QRectF(10, 10, 20, 20)) });
    // The program's own copy is a change of the clipboard too and has to renew the remembered
    // kind.
    ASSERT_TRUE(copy(view));
    EXPECT_EQ(qv::ui::systemClipboardKind(), qv::services::clipboard::kProbeObjects);
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(qv::ui::systemClipboardKind(), qv::services::clipboard::kProbeNothing);
}

TEST_F(ClipboardCommandsTest, APasteLandsUnderTheViewsCentreWhenTheSpreadShows)
{
    select({ a });
    ASSERT_TRUE(copy(view));
    const int entry = view->spreadOfPage(builder().page());
    const QPointF target(200, 120);
    view->setScroll(view->pageEntry(entry)->offset + target - QPointF(view->width(), view->height()) / (2 * 4.0 / 3.0));
    // The expected centre is asked of the view instead of being taken from `target`, so the check
    // follows the scroll the view really has.
    const QPointF centre = view->mapPagePoint(entry, QPointF(view->width(), view->height()) / 2);
    ASSERT_TRUE(paste(view, services::PasteMode::Normal));
    EXPECT_TRUE(nearPoint(bounds(selected().first()).center(), centre, 0.5));
}

TEST_F(ClipboardCommandsTest, AGuideAndAnObjectGoInOneDeleteAndLockedGuidesStay)
{
    const core::Id guide = addGuide(model::Orientation::horizontal, 50);
    select({ a });
    // Objects and guides are selected in separate places, the Selection and the view, and one
    // delete has to take both.
    view->setSelectedGuides({ guide });
    ASSERT_TRUE(canDelete(view));
    ASSERT_TRUE(deleteSelection(view));
    EXPECT_EQ(document->data()->object(a), nullptr);
    EXPECT_EQ(document->data()->guide(guide), nullptr);
    EXPECT_EQ(newSteps().last(), QStringLiteral("Delete"));

    // A guide under the document's guide lock, or locked itself, cannot be cleared.
    const core::Id kept = addGuide(model::Orientation::horizontal, 60);
    // With no object selected, canDelete() answers for the guide alone.
    view->selection()->clear();
    view->setSelectedGuides({ kept });
    EXPECT_TRUE(canDelete(view));
    // The settings are replaced as a whole, so the current ones are copied and just the guide lock
    // is changed.
    ASSERT_TRUE(document->setDocumentSettings([&] {
        model::DocumentSettings locked = document->data()->settings;
        locked.guidesLocked = true;
        return locked;
    }()));
    // The labels are read after the lock is set, so that the comparison below shows what the
    // refused delete adds, which must be nothing.
    const QStringList labels = newSteps();
    EXPECT_FALSE(canDelete(view));
    EXPECT_FALSE(deleteSelection(view));
    EXPECT_NE(document->data()->guide(kept), nullptr);
    EXPECT_EQ(newSteps(), labels);
}

TEST_F(ClipboardCommandsTest, DeletingInContentEditingTakesTheImageOnly)
{
    const core::Id frame = addImageFrame(QRectF(20, 100, 80, 60));
    select({ frame });
    // With the frame open for content editing, the same command and the same selection aim at the
    // image inside, and the frame must survive.
    objtools::setContentEditFrame(view, frame);
    ASSERT_EQ(objtools::contentEditFrame(view), frame);
    ASSERT_TRUE(deleteSelection(view));
    ASSERT_NE(document->data()->object(frame), nullptr);
    EXPECT_TRUE(object(frame).image.link.isEmpty());
    EXPECT_EQ(newSteps().last(), QStringLiteral("Delete"));
}

TEST_F(ClipboardCommandsTest, PasteIntoTakesOneUnlockedFrameShapeOrPath)
{
    // The copy comes first so that there is something to paste; a refusal in the table is then due
    // to the selection alone.
    select({ a });
    ASSERT_TRUE(copy(view));
    const core::Id frame = builder().addRect(QRectF(20, 100, 80, 60), model::ObjectKind::graphicFrame);
    const core::Id text = builder().addTextFrame(QStringLiteral("words"), QRectF(150, 100, 80, 60));
    const core::Id line = builder().addObject(model::makeLineObject(QPointF(10, 190), QPointF(200, 190)));
    // One selection and whether it can take the clipboard's content. The name goes into the trace,
    // so a failing row can be told from the others.
    struct Case
    {
        const char* name;
        QList<core::Id> selection;
        bool target;
    };
    const QList<Case> cases {
        { "graphic frame", { frame }, true },
        { "shape", { b }, true },
        { "text frame", { text }, false },
        { "line", { line }, false },
        { "two objects", { frame, b }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selection);
        EXPECT_EQ(canPasteInto(view), c.target);
    }
    select({ frame });
    ASSERT_TRUE(pasteInto(view));
    // The frame now has a content object, and contentOf() gives its id.
    EXPECT_NE(document->data()->contentOf(frame), core::kNoId);
    EXPECT_EQ(newSteps().last(), QStringLiteral("Paste Into"));
}

TEST_F(ClipboardCommandsTest, TheClipboardPictureStaysWithinItsPixelBudget)
{
    select({ a });
    const QImage small = imageRenderer(view)();
    ASSERT_FALSE(small.isNull());
    // The picture is drawn at 144 pixels per inch, two for each point, so a shape 60 points wide
    // gives about 120 pixels. The tolerance leaves room for rounding at the edges.
    EXPECT_NEAR(small.width(), 2 * bounds(a).width(), 4);

    // 3 000 points square would be 36 million pixels at 144 pixels per inch.
    const core::Id huge = builder().addRect(QRectF(0, 0, 3000, 3000));
    select({ huge });
    // The renderer is made while the object exists and run after it is deleted, so it must draw
    // from what it took along and not look the selection up again.
    const std::function<QImage()> render = imageRenderer(view);
    ASSERT_TRUE(document->deleteObjects({ huge }));
    const QImage picture = render();
    ASSERT_FALSE(picture.isNull());
    // Both sides are multiplied as 64-bit numbers, so the product cannot overflow an int.
    EXPECT_LE(qint64(picture.width()) * picture.height(), qint64(kMaxClipboardImagePixels));
    // The lower bound makes sure the picture is shrunk just as far as the budget asks, and not to
    // a needlessly small size.
    EXPECT_GT(qint64(picture.width()) * picture.height(), qint64(kMaxClipboardImagePixels * 0.9));
}

TEST_F(ClipboardCommandsTest, WhileTextIsEditedTheCommandsGoToTheTextEditor)
{
    const core::Id frame = builder().addTextFrame(QStringLiteral("Hello world"), QRectF(20, 100, 200, 60));
    const core::Id story = object(frame).story;
    const auto text = [&] { return document->data()->story(story)->plainText(); };
    TextEditor* editor = TextEditor::of(view);
    // Equal start and end make a caret with nothing selected, here behind "Hello". That is why
    // copying is refused in the next check but one.
    ASSERT_TRUE(editor->setTextSelection(story, 5, 5));
    ASSERT_TRUE(isEditingText(view));
    EXPECT_FALSE(canCopy(view));

    // Delete with a collapsed caret takes the next character.
    ASSERT_TRUE(canDelete(view));
    ASSERT_TRUE(deleteSelection(view));
    // The character after position 5 is the space, so the two words close up.
    EXPECT_EQ(text(), QStringLiteral("Helloworld"));

    // Select All takes the story; copy and paste without formatting go through the editor.
    ASSERT_TRUE(selectAll(view));
    EXPECT_EQ(view->selection()->text().story, story);
    ASSERT_TRUE(copy(view));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Helloworld"));
    // The caret goes behind the ten characters. With the story still selected, the paste would
    // replace the text instead of doubling it.
    ASSERT_TRUE(editor->setTextSelection(story, 10, 10));
    ASSERT_TRUE(paste(view, services::PasteMode::WithoutFormatting));
    EXPECT_EQ(text(), QStringLiteral("HelloworldHelloworld"));

    // Paint commands change what new objects get, not the frame.
    const model::ObjectAppearance before = document->data()->appearanceOf(frame);
    ASSERT_TRUE(applySwatch(view, false, model::kBlackSwatch));
    EXPECT_EQ(document->data()->appearanceOf(frame).fill, before.fill);
    // The swatch is kept in the UI state, where new objects take their fill from, and the edited
    // frame's own fill stays as it was.
    EXPECT_EQ(uiState->property(objtools::kFillSwatchProperty).toULongLong(), model::kBlackSwatch);
}

} // namespace
} // namespace qv::ui::test
