// The Paragraph dialog's sections on real documents through their openers and the run-dialog
// hook: the ranges it formats, the values it shows and that only changed fields are written.

#include "DialogsFixture.h"

#include "DocumentBuilder.h"
#include "core/SpecialCharacters.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/text/ParagraphDialog.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QSpinBox>

namespace {

using qv::core::Id;
using qv::test::DialogTest;
using qv::ui::ParagraphTarget;

// Gives each test a new document and the registered dialogs. GoogleTest builds a fixture object
// per test, so nothing carries over from one test to another.
class ParagraphDialogTest : public DialogTest
{
protected:
    ParagraphDialogTest()
    {
        open = newDocument();
        qv::ui::registerDocumentDialogs(*shell, context());
    }

    qv::model::Document* document() const { return open->document(); }
    // Each call makes a new builder over the same document, so objects added through separate
    // calls end up side by side in it.
    DocumentBuilder builder() const { return DocumentBuilder(*open->document()); }
    // The frame must exist and hold text. Frames threaded together return the same story.
    Id storyOf(Id frame) const { return document()->data()->object(frame)->story; }
    // Paragraphs are counted from 0 within the story.
    qv::core::ParaFormat formatOf(Id story, int paragraph) const
    {
        return document()->data()->paraFormatAt(story, paragraph);
    }

    qv::services::OpenDocument* open = nullptr;
};

TEST_F(ParagraphDialogTest, EachSectionIdOpensItsPageOverText)
{
    const Id frame = builder().addTextFrame(QStringLiteral("text"));
    // Nothing is selected yet, although the document already has a text frame. The opener must ask
    // for a caret or a selected frame instead of picking one.
    shell->openDialog(QStringLiteral("keepOptions"));
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Put the caret in text, or select a text frame, first") });
    open->selection()->setObjects({ frame });
    QStringList expected;
    // Walks through all sections, so a new one is covered as soon as the count grows. The expected
    // name is the id with "Dialog" added.
    for (int section = 0; section < qv::ui::kParagraphSectionCount; ++section) {
        shell->openDialog(qv::ui::paragraphSectionId(section));
        expected.append(qv::ui::paragraphSectionId(section) + QStringLiteral("Dialog"));
    }
    // The refused try before the selection left no entry, or the lists would differ by one.
    EXPECT_EQ(shell->modalDialogs, expected);
    // An index past the last section gives an empty id instead of reading outside the list.
    EXPECT_EQ(qv::ui::paragraphSectionId(7), QString());

    qv::ui::ParagraphDialog rules(context(), 3);
    auto* area = rules.findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    EXPECT_GE(area->minimumWidth(), 420);
    EXPECT_GE(area->minimumHeight(), 460);
}

// Selected frames are turned into ranges of their stories, while a text selection is used as it
// is. The dialog writes to these ranges, so a story listed twice would be formatted twice.
TEST_F(ParagraphDialogTest, TargetsAreTheSelectedRangeOrEachSelectedStoryOnce)
{
    const Id first = builder().addTextFrame(QStringLiteral("threaded text"));
    const Id story = storyOf(first);
    // Passing the existing story threads this frame to the first one instead of giving it text of
    // its own.
    const Id second = builder().addTextFrame(QString(), QRectF(200, 0, 100, 100), story);
    const Id other = builder().addTextFrame(QStringLiteral("other"), QRectF(0, 200, 100, 100));
    const Id picture = builder().addRect(QRectF(200, 200, 50, 50), qv::model::ObjectKind::graphicFrame);
    const int length = document()->data()->story(story)->length();

    // Four selected objects give two targets. The threaded frames share one story and count once,
    // the picture has no text and is skipped, and "other" is covered by its 5 characters.
    open->selection()->setObjects({ first, second, picture, other });
    EXPECT_EQ(qv::ui::paragraphTargets(open),
        QList<ParagraphTarget>({ { story, 0, length }, { storyOf(other), 0, 5 } }));
    // The anchor is 7 and the caret 2, a selection made backward. It must become a start of 2 and
    // a length of 5.
    open->selection()->setText(story, 7, 2);
    EXPECT_EQ(qv::ui::paragraphTargets(open), QList<ParagraphTarget>({ { story, 2, 5 } })) << "backward as forward";
}

// Fields that the user did not touch are not written, even where the dialog shows one value for
// paragraphs that differ. Otherwise opening and accepting it would flatten them all to the first
// paragraph's settings.
TEST_F(ParagraphDialogTest, AChangedFieldGoesToEveryParagraphTheOthersStayAsEachHadThem)
{
    const QChar separator(qv::core::kParagraphSeparator);
    const Id story = storyOf(builder().addTextFrame(
        QStringLiteral("one") + separator + QStringLiteral("two") + separator + QStringLiteral("three") + separator
        + QStringLiteral("four")));
    qv::model::ParaProps keepNext;
    keepNext.keepWithNextLines = 2;
    // "one" takes positions 0 to 2 and its separator 3, so "two" starts at 4. The empty range at 5
    // lies within it, and the whole second paragraph gets the setting.
    ASSERT_TRUE(document()->applyParaProps(story, 5, 0, keepNext));
    // The range from 1 to 10 starts in "one" and ends in "three", which begins at 8. Both are only
    // partly selected but count in full. "four" begins at 14 and stays outside.
    open->selection()->setText(story, 1, 10);
    QStringList undo = document()->undoLabels();

    runDialog(QStringLiteral("keepOptions"), [](QDialog*) { });
    EXPECT_EQ(document()->undoLabels(), undo) << "an untouched OK writes nothing";

    runDialog(QStringLiteral("keepOptions"), [](QDialog* dialog) {
        auto* next = dialog->findChild<QSpinBox*>(QStringLiteral("field.keepWithNextLines"));
        ASSERT_TRUE(next);
        // The second paragraph has 2 here, so the shown 0 does not hold for the whole range. The
        // test leaves the field alone on purpose.
        EXPECT_EQ(next->value(), 0) << "the first paragraph's value";
        auto* together = dialog->findChild<QCheckBox*>(QStringLiteral("field.keepLinesTogether"));
        ASSERT_TRUE(together);
        together->setChecked(true);
    });
    EXPECT_EQ(document()->undoLabels(), undo + QStringList { QStringLiteral("Keep Options") });
    // Paragraphs 0 to 2 gain the ticked option and paragraph 3 does not. Paragraph 1 keeps its 2
    // lines, which shows that the displayed 0 was not written over it.
    for (int paragraph = 0; paragraph < 4; ++paragraph) {
        const qv::core::ParaFormat format = formatOf(story, paragraph);
        EXPECT_EQ(format.keepLinesTogether, paragraph < 3) << paragraph;
        EXPECT_EQ(format.keepWithNextLines, paragraph == 1 ? 2 : 0) << paragraph;
    }
}

TEST_F(ParagraphDialogTest, ARefusedWriteStaysOpenWithTheDocumentsReason)
{
    const Id frame = builder().addTextFrame(QStringLiteral("text"));
    open->selection()->setObjects({ frame });
    // Built directly instead of through the opener, so that the dialog is already open when the
    // document becomes read-only.
    qv::ui::ParagraphDialog dialog(context(), 2);
    dialog.findChild<QCheckBox*>(QStringLiteral("field.keepLinesTogether"))->setChecked(true);
    // This comes after the box was ticked: there is a change to write, and it is the write in
    // accept() that fails.
    document()->setReadOnly(true);
    dialog.accept();
    // A QDialog starts with a result of 0, and it is still 0 here because accept() did not finish
    // the dialog.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(formatOf(storyOf(frame), 0).keepLinesTogether);
}

} // namespace
