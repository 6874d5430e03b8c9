// The keyword editor and its flow layout: separators, duplicates, removal, the row heights and
// the cap on what one paste adds.

#include "ControlsTestSupport.h"

#include "ui/widgets/periphery/TagEdit.h"

#include <QLineEdit>
#include <QTest>

using namespace qv::ui;

namespace {

/// An empty keyword editor with spies on its two signals.
class TagEditTest : public ::testing::Test
{
protected:
    TagEdit edit;
    QSignalSpy added{&edit, &TagEdit::tagsAdded};
    QSignalSpy removed{&edit, &TagEdit::tagRemoved};
};

} // namespace

TEST_F(TagEditTest, SeparatorsAddTagsAndLeaveTheRestTyped)
{
    edit.lineEdit()->insert(QStringLiteral("a,b;c"));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toStringList(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("c"));
    QTest::keyClick(edit.lineEdit(), Qt::Key_Return);
    ASSERT_EQ(added.count(), 2);
    EXPECT_EQ(added.at(1).at(0).toStringList(), QStringList{QStringLiteral("c")});

    // A case-insensitive duplicate adds nothing but is cleared away.
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("A"));
    QTest::keyClick(edit.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(added.count(), 2);
    EXPECT_TRUE(edit.lineEdit()->text().isEmpty());

    // Typed key by key, each tag arrives with its separator.
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("  big   red ball ;x,"));
    EXPECT_EQ(added.count(), 4);
    EXPECT_EQ(edit.tags(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                        QStringLiteral("big red ball"), QStringLiteral("x")}));
    edit.addTags(QStringLiteral("   ,;"));
    EXPECT_EQ(added.count(), 4);
}

TEST_F(TagEditTest, BackspaceAndTheCloseGlyphRemoveTagsAndRemovalComparesExactly)
{
    edit.setTags({QStringLiteral("sea"), QStringLiteral("sky"), QStringLiteral("sand")});
    EXPECT_EQ(added.count(), 0);
    QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), QStringLiteral("sand"));

    edit.removeTag(QStringLiteral("SKY"));
    EXPECT_EQ(removed.count(), 1);

    edit.resize(300, 60);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QWidget* first = edit.chips().value(0);
    ASSERT_TRUE(first);
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 10, first->height() / 2));
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(removed.at(1).at(0).toString(), QStringLiteral("sea"));
    EXPECT_EQ(edit.tags(), QStringList{QStringLiteral("sky")});

    // With no tags left, Backspace is the line edit's own.
    edit.removeTag(QStringLiteral("sky"));
    QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(removed.count(), 3);
}

TEST_F(TagEditTest, RowsAreTwentySixPixelsThenTwentyThreeMore)
{
    EXPECT_EQ(edit.heightForWidth(220), 26);
    const QString wide(60, QLatin1Char('W'));
    edit.setTags({wide});
    ASSERT_EQ(edit.chips().size(), 1);
    EXPECT_EQ(edit.chips()[0]->sizeHint(), QSize(207, 20));
    // 207 of 214 pixels used: the line edit (at least 64) wraps to a second row.
    EXPECT_EQ(edit.heightForWidth(220), 49);
    edit.setTags({wide, wide + QLatin1Char('2')});
    EXPECT_EQ(edit.heightForWidth(220), 72);
    EXPECT_EQ(edit.heightForWidth(600), 26);
}

TEST_F(TagEditTest, AHugePasteIsCappedAndTheRestStaysTyped)
{
    QStringList words;
    for (int i = 0; i < 1200; ++i)
        words.append(QStringLiteral("w%1").arg(i));
    edit.lineEdit()->insert(words.join(QLatin1Char(',')) + QLatin1Char(','));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toStringList().size(), TagEdit::kMaxTags);
    EXPECT_EQ(edit.chips().size(), TagEdit::kMaxTags);
    EXPECT_TRUE(edit.lineEdit()->text().startsWith(QStringLiteral("w500, w501")));
    EXPECT_EQ(edit.lineEdit()->text().count(QLatin1Char(',')), 699);

    QTest::keyClick(edit.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(edit.tags().size(), TagEdit::kMaxTags);
}
