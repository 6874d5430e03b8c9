// The Table of Contents dialog on a real document: its levels, the leaders it writes, and which
// story the table goes into.

#include "DialogsFixture.h"

#include "model/geometry/ObjectFactory.h"
#include "model/PageObject.h"
#include "model/Styles.h"
#include "model/story/Story.h"
#include "services/toc/TocService.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/text/TocDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

using qv::core::Id;
using qv::test::DialogTest;
using qv::test::namedChild;
using qv::ui::TocDialog;

/// A document whose body story holds "Intro", "Chapter" and "Section" in the styles H1, H2, H3.
class TocDialogTest : public DialogTest
{
protected:
    // The checks in here are EXPECT and not ASSERT, because the fatal macros of GoogleTest return
    // from the function and do not compile in a constructor. A failure here is reported, but the
    // test body still runs on whatever was built.
    TocDialogTest()
    {
        newDocument();
        qv::ui::registerDocumentDialogs(*shell, context());
        qv::model::Document& document = *activeDocument();
        page = document.data()->pages.constFirst().id;
        bodyFrame = document.addObject(
            qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(36, 36, 300, 300)), page, true);
        // The story was made along with the frame, so its id is read back from the placed object.
        // The later checks compare against both ids: the frame to tell it from a generated one,
        // the story to see that its text stays.
        body = document.data()->object(bodyFrame)->story;
        EXPECT_TRUE(document.insertText(body, 0, QStringLiteral("Intro\u2029Chapter\u2029Section"), false, std::nullopt));
        int start = 0;
        // The order of the names must match the order of the paragraphs in the inserted text,
        // since each pass styles the paragraph that the pass before it left in start.
        for (const char* name : { "H1", "H2", "H3" }) {
            qv::model::ParagraphStyle style;
            style.name = QLatin1String(name);
            const Id id = document.addParagraphStyle(style);
            EXPECT_TRUE(document.applyParagraphStyle(body, start, 1, id, qv::model::ClearOverrides::none));
            // Moves to the first character after the next paragraph separator. "Intro" covers 0 to
            // 4 with its separator at 5, so "Chapter" starts at 6; its separator at 13 puts
            // "Section" at 14. The last search finds nothing and gives -1 + 1 = 0, which no pass
            // reads any more.
            start = int(document.data()->story(body)->plainText().indexOf(QChar(0x2029), start)) + 1;
        }
    }

    QString bodyText() const { return activeDocument()->data()->story(body)->plainText(); }
    qv::model::Selection* selection() const { return session()->activeDocument()->selection(); }
    qv::services::TocService* tocs() const { return session()->activeDocument()->tocService(); }
    /// Opens the dialog, lets `edit` work on it, then presses OK.
    void runToc(std::function<void(TocDialog*)> edit)
    {
        runDialog(QStringLiteral("tableOfContents"), [edit](QDialog* dialog) {
            auto* toc = qobject_cast<TocDialog*>(dialog);
            // ASSERT leaves only this lambda, not the test: with a dialog of another type the edit
            // is skipped and the failure recorded.
            ASSERT_TRUE(toc);
            edit(toc);
        });
    }
    /// The story of the only frame of the page other than the body frame; 0 when none or more.
    Id otherFrameStory() const
    {
        Id found = 0;
        int count = 0;
        const qv::model::DocumentData& data = *activeDocument()->data();
        for (const Id id : data.objectsOnPage(page)) {
            const qv::model::PageObject* object = data.object(id);
            // Objects that are not text frames are passed over, so other things on the page do not
            // disturb the count.
            if (id != bodyFrame && object && object->kind == qv::model::ObjectKind::textFrame) {
                found = object->story;
                ++count;
            }
        }
        // Two extra frames give 0 just as none does. A test can therefore compare two results to
        // prove that no second table frame was added.
        return count == 1 ? found : 0;
    }

    Id page = 0;
    Id bodyFrame = 0;
    Id body = 0;
};

// Adds styles through the widgets first and through the dialog's own methods afterwards, then
// reads the outcome from spec(). Each added style goes one level below the last entry, and 9 is
// the deepest level.
TEST_F(TocDialogTest, StylesGetTheNextLevelUpToNine)
{
    runToc([](TocDialog* dialog) {
        auto* ok = namedChild<QDialogButtonBox>(dialog, "dialogButtons")->button(QDialogButtonBox::Ok);
        // With no style listed the dialog must refuse OK, give the reason, and keep the level box
        // disabled, as there is no row for it to act on.
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(namedChild<QLabel>(dialog, "dialogProblem")->text(),
            QStringLiteral("Add at least one paragraph style whose paragraphs become entries."));
        EXPECT_FALSE(namedChild<QSpinBox>(dialog, "tocLevel")->isEnabled());
        auto* others = namedChild<QListWidget>(dialog, "tocOthers");
        for (const char* name : { "H1", "H2", "H3" }) {
            // The item is looked up afresh in each pass, since adding a style takes it out of this
            // list.
            others->setCurrentItem(others->findItems(QLatin1String(name), Qt::MatchExactly).value(0));
            namedChild<QPushButton>(dialog, "tocAdd")->click();
        }
        EXPECT_TRUE(ok->isEnabled());
        auto* included = namedChild<QListWidget>(dialog, "tocIncluded");
        ASSERT_EQ(included->count(), 3);
        // The indent is four spaces for each level below the first: level 3 gives 2 * 4 = 8, and
        // level 9 further down gives 8 * 4 = 32.
        EXPECT_EQ(included->item(2)->text(), QStringLiteral("        H3"));
        EXPECT_TRUE(others->findItems(QStringLiteral("H2"), Qt::MatchExactly).isEmpty());
        namedChild<QSpinBox>(dialog, "tocLevel")->setValue(9);
        // The style added last is the current row, which is why the level box changed H3 and not
        // another entry.
        EXPECT_EQ(included->currentRow(), 2);
        EXPECT_EQ(included->item(2)->text(), QString(32, QLatin1Char(' ')) + QStringLiteral("H3"));
        ASSERT_GT(others->count(), 0);
        EXPECT_TRUE(dialog->addStyle(others->item(0)->text(), 0));
        const QList<qv::model::TocLevel> levels = dialog->spec().levels;
        ASSERT_EQ(levels.size(), 4);
        EXPECT_EQ(levels.at(0).level, 1);
        EXPECT_EQ(levels.at(1).level, 2);
        // The fourth style follows an entry on level 9. One deeper would be 10, so it stays at 9.
        EXPECT_EQ(levels.at(3).level, 9);
        EXPECT_FALSE(dialog->addStyle(QStringLiteral("H1"), 0)); // listed already
        EXPECT_TRUE(dialog->removeStyle(QStringLiteral("H2")));
        EXPECT_EQ(dialog->spec().levels.size(), 3);
    });
}

TEST_F(TocDialogTest, NothingSelectedFillsTheActivePagesMarginsAndLeavesTheBody)
{
    // Text and undo labels are taken before the dialog runs, so that the checks below see just
    // what it changed.
    const QString before = bodyText();
    const QStringList undo = activeDocument()->undoLabels();
    // A caret in ordinary text must not count as a place for the table: the body story is no table
    // of contents, so the run has to create a frame instead of writing here.
    selection()->setText(body, 2, 2); // the caret in body text
    runToc([](TocDialog* dialog) { EXPECT_TRUE(dialog->addStyle(QStringLiteral("H1"), 0)); });
    EXPECT_EQ(bodyText(), before);
    const Id tocStory = otherFrameStory();
    ASSERT_NE(tocStory, 0);
    EXPECT_NE(tocs()->tocForStory(tocStory), 0);
    EXPECT_TRUE(activeDocument()->data()->story(tocStory)->plainText().contains(QStringLiteral("Intro")));
    // Exactly one label is added, so a single undo takes back the frame, its story and the
    // generated text together.
    EXPECT_EQ(activeDocument()->undoLabels(), undo + QStringList { QStringLiteral("Table of Contents") });
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Table of contents generated") });

    selection()->setText(qv::core::kNoId, 0, 0);
    selection()->setObjects({});
    const qv::model::DocumentData& data = *activeDocument()->data();
    const Id frame = data.story(tocStory)->frames.constFirst();
    // Only the sizes are compared; the position of the frame within the page is not checked here.
    EXPECT_EQ(data.object(frame)->rect.size(), data.marginRect(page).size());
}

TEST_F(TocDialogTest, TheCaretInATableOfContentsUpdatesItInPlace)
{
    runToc([](TocDialog* dialog) { dialog->addStyle(QStringLiteral("H1"), 0); });
    const Id tocStory = otherFrameStory();
    ASSERT_NE(tocStory, 0);
    const Id toc = tocs()->tocForStory(tocStory);
    // The caret now stands in the generated story, and this is what makes the second run an
    // update.
    selection()->setText(tocStory, 1, 1);
    // Drops the hint of the first run, so that the final comparison sees the second one alone.
    shell->hints.clear();
    runToc([](TocDialog* dialog) {
        EXPECT_EQ(dialog->spec().levels.size(), 1); // the stored definition
        EXPECT_TRUE(dialog->addStyle(QStringLiteral("H2"), 0));
    });
    // A new frame beside the old one would make this 0, so equality shows both that the story was
    // kept and that no frame was added.
    EXPECT_EQ(otherFrameStory(), tocStory);
    EXPECT_EQ(tocs()->tocForStory(tocStory), toc);
    EXPECT_TRUE(activeDocument()->data()->story(tocStory)->plainText().contains(QStringLiteral("Chapter")));
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Table of contents updated") });
}

TEST_F(TocDialogTest, ATypedLeaderGivesATablessEntryStyleARightTab)
{
    qv::model::ParagraphStyle entry;
    entry.name = QStringLiteral("Entry");
    const Id entryId = activeDocument()->addParagraphStyle(entry);
    runToc([entryId](TocDialog* dialog) {
        dialog->addStyle(QStringLiteral("H1"), 0);
        EXPECT_EQ(namedChild<QLineEdit>(dialog, "tocLeader")->text(), QStringLiteral(".")); // no "TOC Level 1" yet
        auto* styles = namedChild<QComboBox>(dialog, "tocEntryStyle");
        // The item data are compared as variants, so the id is wrapped as a quint64. Were it not
        // found, the index would be -1 and the combo box left without a choice.
        styles->setCurrentIndex(styles->findData(QVariant::fromValue<quint64>(entryId)));
        EXPECT_EQ(namedChild<QLineEdit>(dialog, "tocLeader")->text(), QStringLiteral(".")); // still shown from before
        auto* leader = namedChild<QLineEdit>(dialog, "tocLeader");
        leader->clear();
        // Real key presses make the line edit emit textEdited, which clear() and setText() do not,
        // so the leader counts as typed by the user.
        QTest::keyClicks(leader, QStringLiteral("-"));
    });
    const Id tocStory = otherFrameStory();
    ASSERT_NE(tocStory, 0);
    const qv::model::ParagraphStyle* written = activeDocument()->data()->paragraphStyle(entryId);
    // The tabs are optional in a style. Both the style and its tabs are checked before they are
    // dereferenced below.
    ASSERT_TRUE(written && written->para.tabs);
    ASSERT_EQ(written->para.tabs->size(), 1);
    const qv::core::TabStop& tab = written->para.tabs->constFirst();
    EXPECT_EQ(tab.align, qv::core::TabAlignment::right);
    EXPECT_EQ(tab.leader, QStringLiteral("-"));
    EXPECT_EQ(tab.position, tocs()->tabPosition(tocStory));
    // The frame fills the margins, so a right tab at the margin width puts the page numbers at its
    // right edge.
    EXPECT_EQ(tab.position, activeDocument()->data()->marginRect(page).width());
}

TEST_F(TocDialogTest, MissingStylesSurviveAnUntouchedOk)
{
    runToc([](TocDialog* dialog) { dialog->addStyle(QStringLiteral("H1"), 0); });
    const Id tocStory = otherFrameStory();
    qv::model::TocSpec stored = activeDocument()->data()->settings.tocs.constFirst();
    // Both ids belong to no style of the document. The dialog has to show them as missing and
    // still write them back, instead of replacing them with its default choice.
    stored.titleStyle = 987654;
    stored.levels[0].pageNumberCharStyle = 876543;
    ASSERT_NE(activeDocument()->setTableOfContents(stored), 0) << activeDocument()->lastError().toStdString();
    selection()->setText(tocStory, 0, 0);
    // The edit only reads the combo boxes, so pressing OK stores what the dialog loaded.
    runToc([](TocDialog* dialog) {
        EXPECT_EQ(namedChild<QComboBox>(dialog, "tocTitleStyle")->currentText(), QStringLiteral("(missing)"));
        EXPECT_EQ(namedChild<QComboBox>(dialog, "tocNumberStyle")->currentText(), QStringLiteral("(missing)"));
    });
    const qv::model::TocSpec after = activeDocument()->data()->settings.tocs.constFirst();
    EXPECT_EQ(after.titleStyle, Id(987654));
    EXPECT_EQ(after.levels.at(0).pageNumberCharStyle, Id(876543));
}

} // namespace
