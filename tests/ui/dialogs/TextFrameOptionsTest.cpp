// Text Frame Options on real documents through its opener and the run-dialog hook: which frames
// it edits, that it writes only what the user changed, and its preview.

#include "DialogsFixture.h"

#include "DocumentBuilder.h"
#include "model/ObjectProps.h"
#include "model/Table.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/text/TextFrameOptionsDialog.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

namespace {

using qv::core::Id;
using qv::model::TextFrameOptions;
using qv::test::DialogTest;
using qv::test::namedChild;
using qv::ui::LengthEdit;

// Dialog tests on one open document whose dialogs are opened by their registered names. The
// helpers read and write the document directly, so what a dialog did is checked in the stored data
// and not in its fields.
class TextFrameOptionsTest : public DialogTest
{
protected:
    TextFrameOptionsTest()
    {
        // The accessors below go through this pointer without checking it, so it is set before
        // anything else.
        open = newDocument();
        qv::ui::registerDocumentDialogs(*shell, context());
    }

    qv::model::Document* document() const { return open->document(); }
    // Each call makes a new builder over the same live document.
    DocumentBuilder builder() const { return DocumentBuilder(*open->document()); }
    // Returns a copy, so a value taken before a dialog runs stays as it was.
    TextFrameOptions optionsOf(Id frame) const { return document()->data()->appearanceOf(frame).textFrame; }
    // Gives a frame its starting options, with nothing but the text frame part of the props set.
    // Tests take their list of undo labels after calling this, so that the setup is not counted. A
    // failing ASSERT leaves only this helper, not the test that called it.
    void setOptions(Id frame, const TextFrameOptions& options) const
    {
        qv::model::ObjectProps props;
        props.textFrame = options;
        ASSERT_TRUE(document()->applyObjectProps({ frame }, props));
        // Reading the options back shows that the document stores them as given, even values that
        // the dialog fields cannot show.
        ASSERT_EQ(optionsOf(frame), options);
    }

    qv::services::OpenDocument* open = nullptr;
};

TEST_F(TextFrameOptionsTest, WithoutATextFrameOrCaretTheOpenerOnlyHints)
{
    const Id shape = builder().addRect(QRectF(0, 0, 50, 50));
    // Nothing selected and a plain rectangle must end the same way. Hints accumulate, so they are
    // cleared in each round.
    for (const QList<Id>& selected : { QList<Id> {}, QList<Id> { shape } }) {
        open->selection()->setObjects(selected);
        shell->hints.clear();
        shell->openDialog(QStringLiteral("textFrameOptions"));
        EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Select a text frame first") });
    }
    EXPECT_TRUE(shell->modalDialogs.isEmpty());
}

TEST_F(TextFrameOptionsTest, OnlyTheChangedFieldsGoToEveryFrameInOneStep)
{
    const Id first = builder().addTextFrame(QStringLiteral("a"));
    const Id second = builder().addTextFrame(QStringLiteral("b"), QRectF(200, 0, 100, 100));
    // The second frame differs from the first in both gutter and columns. The user then changes
    // only the columns, so the gutter shows whether untouched fields are left alone.
    TextFrameOptions wide;
    wide.gutter = 30;
    wide.columns = 3;
    setOptions(second, wide);
    open->selection()->setObjects({ first, second });
    const QStringList undo = document()->undoLabels();

    runDialog(QStringLiteral("textFrameOptions"), [](QDialog* dialog) {
        EXPECT_EQ(namedChild<QSpinBox>(dialog, "frameColumns")->value(), 1) << "the first frame's options";
        namedChild<QSpinBox>(dialog, "frameColumns")->setValue(2);
        namedChild<QCheckBox>(dialog, "frameIgnoreWrap")->setChecked(true);
    });
    EXPECT_EQ(document()->undoLabels(), undo + QStringList { QStringLiteral("Text Frame Options") });
    // Both frames end with 2 columns, the second coming down from 3. The gutters stay 12 and 30;
    // writing all the fields would have given the second frame the 12 shown in the dialog.
    for (const auto& [frame, gutter] : { std::pair { first, 12.0 }, std::pair { second, 30.0 } }) {
        const TextFrameOptions now = optionsOf(frame);
        EXPECT_EQ(now.columns, 2);
        EXPECT_TRUE(now.ignoreTextWrap);
        EXPECT_EQ(now.gutter, gutter) << "the untouched gutter stays each frame's own";
    }
}

TEST_F(TextFrameOptionsTest, AnUntouchedOkRecordsNothingAlsoForValuesBeyondTheFields)
{
    // These values lie outside what the fields accept, so the dialog shows something other than
    // what is stored: 1440 for a gutter of 2000, and 40 for 50 columns.
    TextFrameOptions beyond;
    beyond.gutter = 2000;
    beyond.columns = 50;
    beyond.autoSizeAnchor = static_cast<qv::model::ReferencePoint>(12);
    const Id frame = builder().addTextFrame(QStringLiteral("a"));
    setOptions(frame, beyond);
    open->selection()->setObjects({ frame });
    const QStringList undo = document()->undoLabels();

    runDialog(QStringLiteral("textFrameOptions"), [](QDialog* dialog) {
        EXPECT_EQ(namedChild<LengthEdit>(dialog, "frameGutter")->value(), 1440);
        EXPECT_EQ(namedChild<QSpinBox>(dialog, "frameColumns")->value(), 40);
    });
    // The shown values differ from the stored ones, yet that alone must not count as an edit, or a
    // plain OK would cut the gutter down to 1440.
    EXPECT_EQ(document()->undoLabels(), undo);
    EXPECT_EQ(optionsOf(frame), beyond);

    runDialog(QStringLiteral("textFrameOptions"), [](QDialog* dialog) { namedChild<QCheckBox>(dialog, "frameBalance")->setChecked(true); });
    // Even with a real edit, the gutter of 2000, the 50 columns and the odd anchor must survive.
    TextFrameOptions balanced = beyond;
    balanced.balanceColumns = true;
    EXPECT_EQ(optionsOf(frame), balanced) << "only the balance is written";
}

TEST_F(TextFrameOptionsTest, ACaretInATableCellEditsTheFramesOfTheHoldingStory)
{
    const Id first = builder().addTextFrame(QStringLiteral("ab"));
    const Id story = document()->data()->object(first)->story;
    // Passing the first frame's story makes this frame share it, so the story has two frames.
    const Id second = builder().addTextFrame(QString(), QRectF(200, 0, 100, 100), story);
    const Id table = builder().addTable(story, 1, 1, 1);
    // The caret is in the cell's own story, which is not the story of either frame. The dialog has
    // to get from the cell to the story that holds the table, and from there to both frames.
    open->selection()->setText(document()->data()->table(table)->cells.constFirst().story, 0, 0);
    EXPECT_EQ(qv::ui::selectedTextFrames(open), QList<Id>({ first, second }));

    runDialog(QStringLiteral("textFrameOptions"), [](QDialog* dialog) { namedChild<QSpinBox>(dialog, "frameColumns")->setValue(3); });
    EXPECT_EQ(optionsOf(first).columns, 3);
    EXPECT_EQ(optionsOf(second).columns, 3);
}

TEST_F(TextFrameOptionsTest, TheWidthShowsTheFramesRealColumnsAndFixingThemKeepsThat)
{
    prefs()->setHorizontalUnits(qv::core::Unit::mm);
    // 180 mm is about 510.24 pt. The units are set to mm first so that the field shows the round
    // number.
    const double wide = qv::core::toPoints(180, qv::core::Unit::mm);
    const Id frame = builder().addTextFrame(QStringLiteral("a"), QRectF(0, 0, wide, 300));
    open->selection()->setObjects({ frame });
    const QStringList undo = document()->undoLabels();

    runDialog(QStringLiteral("textFrameOptions"), [&](QDialog* dialog) {
        auto* width = namedChild<LengthEdit>(dialog, "frameColumnWidth");
        EXPECT_NEAR(width->value(), wide, 1e-6) << "one column spans the frame, not the stored 180 pt";
        EXPECT_EQ(width->text(), QStringLiteral("180 mm"));
        auto* columns = namedChild<QSpinBox>(dialog, "frameColumns");
        // The count is typed with real key events, so the width has to follow while the field is
        // being edited.
        columns->setFocus();
        columns->selectAll();
        QTest::keyClicks(columns, QStringLiteral("2"));
        // Two columns share the frame less one gutter of 12: (510.24 - 12) / 2 is about 249.12 pt.
        EXPECT_NEAR(width->value(), (wide - 12) / 2, 1e-6) << "the width follows the count";
    }, true);
    EXPECT_EQ(document()->undoLabels(), undo);

    runDialog(QStringLiteral("textFrameOptions"), [&](QDialog* dialog) {
        auto* columns = namedChild<QSpinBox>(dialog, "frameColumns");
        columns->setFocus();
        columns->selectAll();
        QTest::keyClicks(columns, QStringLiteral("3"));
        auto* fixed = namedChild<QCheckBox>(dialog, "frameFixedWidth");
        // The click goes near the left end, where the check box draws its indicator.
        QTest::mouseClick(fixed, Qt::LeftButton, {}, QPoint(4, fixed->height() / 2));
        EXPECT_TRUE(fixed->isChecked());
    });
    const TextFrameOptions now = optionsOf(frame);
    EXPECT_TRUE(now.fixedColumnWidth);
    // Three columns have two gutters between them, so each is (510.24 - 24) / 3, about 162.08 pt.
    // The stored width of 180 pt must not come back when the width is fixed.
    EXPECT_NEAR(now.columnWidth, (wide - 24) / 3, 1e-6) << "fixing the width keeps the columns as they were";
}

TEST_F(TextFrameOptionsTest, PreviewShowsTheChangeAndCancelTakesItBack)
{
    const Id frame = builder().addTextFrame(QStringLiteral("a"));
    open->selection()->setObjects({ frame });
    const QStringList undo = document()->undoLabels();
    const TextFrameOptions before = optionsOf(frame);
    runDialog(QStringLiteral("textFrameOptions"), [&](QDialog* dialog) {
        // Preview has to be on before the gutter changes, since the new value is read from the
        // document while the dialog is still open.
        namedChild<QCheckBox>(dialog, "dialogPreview")->setChecked(true);
        namedChild<LengthEdit>(dialog, "frameGutter")->setValue(24);
        EXPECT_EQ(optionsOf(frame).gutter, 24) << "previewed";
    }, true);
    // Cancelling restores the options and leaves no trace in the undo list.
    EXPECT_EQ(optionsOf(frame), before);
    EXPECT_EQ(document()->undoLabels(), undo);
}

TEST_F(TextFrameOptionsTest, FieldsAreEnabledByTheChoicesTheyBelongTo)
{
    const Id frame = builder().addTextFrame(QStringLiteral("a"));
    // The dialog is built directly and never run, because only the enabled state of its fields
    // matters here.
    qv::ui::TextFrameOptionsDialog dialog(context(), { frame });
    auto* limit = namedChild<LengthEdit>(&dialog, "frameSpacingLimit");
    auto* align = namedChild<QComboBox>(&dialog, "frameVerticalJustify");
    auto* width = namedChild<LengthEdit>(&dialog, "frameColumnWidth");
    auto* anchor = namedChild<QComboBox>(&dialog, "frameAutoSizeAnchor");
    // With a new frame's options, all three dependent fields start disabled.
    EXPECT_FALSE(limit->isEnabled());
    EXPECT_FALSE(width->isEnabled());
    EXPECT_FALSE(anchor->isEnabled());
    // Entries are picked by their stored data, not their position. Each of the three choices
    // unlocks one field: the alignment the spacing limit, the check box the column width, and
    // auto-size its anchor.
    align->setCurrentIndex(align->findData(3));
    namedChild<QCheckBox>(&dialog, "frameFixedWidth")->setChecked(true);
    auto* autoSize = namedChild<QComboBox>(&dialog, "frameAutoSize");
    autoSize->setCurrentIndex(autoSize->findData(1));
    EXPECT_TRUE(limit->isEnabled());
    EXPECT_TRUE(width->isEnabled());
    EXPECT_TRUE(anchor->isEnabled());
    EXPECT_EQ(anchor->itemText(8), QStringLiteral("Bottom right"));
}

} // namespace
