// Formatting from the canvas: the typing format at a caret, toggles and steps over ranges and over
// selected cells (which read the first cell's format), and bold and italic faces found per family.

#include "TextTestSupport.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"

#include <QFontDatabase>

namespace qv::ui::test {
namespace {

/// Where the Lato faces are: a family whose faces are named otherwise than DejaVu's.
constexpr const char* kLatoFolder = "/usr/share/fonts/truetype/lato/";
// Read by the test that needs Lato to decide whether to skip itself. It is true only once SetUp
// has registered all four files; one missing face puts it back to false.
bool latoFaces = false;

/// Adds four Lato faces to this program's fonts before any test lays out text (the font
/// registry reads the families once): the desktop tests otherwise see DejaVu alone.
class LatoFaces : public ::testing::Environment
{
public:
    void SetUp() override
    {
        latoFaces = true;
        // The call stands to the left of &&, so after one file fails the remaining ones are still
        // added. addApplicationFont returns -1 for a font it can't load, hence the comparison with
        // 0.
        for (const char* file : { "Lato-Regular.ttf", "Lato-Bold.ttf", "Lato-Italic.ttf", "Lato-BoldItalic.ttf" })
            latoFaces = QFontDatabase::addApplicationFont(QLatin1String(kLatoFolder) + QLatin1String(file)) >= 0
                && latoFaces;
    }
};
// The constant exists for its initializer: registering during static initialization puts SetUp
// ahead of the first test. GoogleTest takes ownership of the environment and deletes it, so
// nothing here may.
const ::testing::Environment* const kLatoFaces = ::testing::AddGlobalTestEnvironment(new LatoFaces);

class TextFormattingTest : public CanvasTextTest
{
protected:
    // The type of the last argument picks the overload: a number sets the size and fixes the style
    // to DejaVu's "Book", a string sets the style and no size. A failed ASSERT_TRUE returns from
    // this helper only, so the calling test goes on.
    void setFormat(core::Id story, int start, int length, const QString& family, double size)
    {
        model::CharProps props;
        props.fontFamily = family;
        props.fontStyle = QStringLiteral("Book");
        props.size = size;
        ASSERT_TRUE(document->applyCharProps(story, start, length, props));
    }
    void setFormat(core::Id story, int start, int length, const QString& family, const QString& style)
    {
        model::CharProps props;
        props.fontFamily = family;
        props.fontStyle = style;
        ASSERT_TRUE(document->applyCharProps(story, start, length, props));
    }
    // Goes through document->data() at each call, so a check made after an edit reads the edited
    // text's format and not one kept from before.
    core::CharFormat formatAt(core::Id story, int pos) const { return document->data()->charFormatAt(story, pos); }
};

TEST_F(TextFormattingTest, AFormatAtTheCaretWaitsForTheNextTypedText)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("ab")));
    setFormat(story, 0, 2, QStringLiteral("DejaVu Sans"), 12);
    caret(story, 2);
    const QStringList before = steps();
    // With nothing selected, the toggle has no text to change. The bold is held by the editor and
    // lands on the "c" typed at position 2, while the "b" at position 1 keeps "Book".
    ASSERT_TRUE(editor()->toggleBold());
    EXPECT_EQ(steps(), before) << "no step at a caret";
    type(QStringLiteral("c"));
    EXPECT_EQ(formatAt(story, 2).fontStyle, QStringLiteral("Bold"));
    EXPECT_EQ(formatAt(story, 1).fontStyle, QStringLiteral("Book"));

    // The caret stands after the typed "c" here, and the underline is pending there. Going to
    // position 1 before typing must discard it, or the "x" inserted at 1 would come out
    // underlined.
    ASSERT_TRUE(editor()->toggleUnderline());
    caret(story, 1);
    type(QStringLiteral("x"));
    EXPECT_FALSE(formatAt(story, 1).underline) << "moving the caret dropped the pending format";
}

TEST_F(TextFormattingTest, BoldAndItalicFindEachFamilysOwnFace)
{
    if (!latoFaces)
        GTEST_SKIP() << "Lato (fonts-lato) is not installed";
    // DejaVu Sans is "Book" and "Bold" alone; Lato is "Regular", "Bold", "Italic" and "Bold Italic".
    const core::Id story = storyOf(addFrame(QStringLiteral("sans lato")));
    // "sans " fills positions 0 to 4 and "lato" 5 to 8, so the checks at 0 and 6 each read one
    // family's run.
    setFormat(story, 0, 5, QStringLiteral("DejaVu Sans"), QStringLiteral("Book"));
    setFormat(story, 5, 4, QStringLiteral("Lato"), QStringLiteral("Regular"));
    editor()->setTextSelection(story, 0, 9);
    // One toggle covers both families, and the style name has to be looked up for each run.
    // Turning bold off again shows why: the plain face is "Book" in one family and "Regular" in
    // the other, so a single name written over the whole range would be wrong for one of them.
    ASSERT_TRUE(editor()->toggleBold());
    EXPECT_EQ(formatAt(story, 0).fontStyle, QStringLiteral("Bold"));
    EXPECT_EQ(formatAt(story, 6).fontStyle, QStringLiteral("Bold"));
    ASSERT_TRUE(editor()->toggleBold());
    EXPECT_EQ(formatAt(story, 0).fontStyle, QStringLiteral("Book"));
    EXPECT_EQ(formatAt(story, 6).fontStyle, QStringLiteral("Regular")) << "not DejaVu's name for it";
    EXPECT_EQ(steps().constLast(), QStringLiteral("Character Formatting"));
    // The toggle reports success when at least part of the range can change. DejaVu Sans has no
    // italic here, so its run keeps the face it had.
    ASSERT_TRUE(editor()->toggleItalic()) << "the family that has an italic gets it";
    EXPECT_EQ(formatAt(story, 0).fontStyle, QStringLiteral("Book"));
    EXPECT_EQ(formatAt(story, 6).fontStyle, QStringLiteral("Italic"));

    EXPECT_EQ(findFontStyle(QStringLiteral("Lato"), false, false), QStringLiteral("Regular"));
    EXPECT_EQ(findFontStyle(QStringLiteral("Lato"), true, true), QStringLiteral("Bold Italic"));
    // An empty result is how findFontStyle says that the family has no such face; it doesn't fall
    // back to the upright one.
    EXPECT_TRUE(findFontStyle(QStringLiteral("DejaVu Sans"), false, true).isEmpty());
    // The two name checks accept more than the exact words "Bold" and "Italic": a compound such as
    // "SemiBold" counts, and so does "Oblique".
    EXPECT_TRUE(isBoldStyleName(QStringLiteral("SemiBold")));
    EXPECT_TRUE(isItalicStyleName(QStringLiteral("Light Oblique")));
}

TEST_F(TextFormattingTest, SelectedCellsAreFormattedFromTheFirstCell)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("ab")));
    const core::Id table = builder().addTable(story, 1, 2, 2,
        { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four") });
    settle();
    const model::Table& record = *document->data()->table(table);
    for (const model::TableCell& cell : record.cells)
        setFormat(cell.story, 0, -1, QStringLiteral("DejaVu Serif"), 20);
    // Rows 0 to 1 and columns 0 to 1 take in all four cells of the 2 by 2 table.
    editor()->setCellRange(table, 0, 0, 1, 1);
    EXPECT_EQ(editor()->currentCharProps().size, 20);
    // A step up from 20 gives 22. Had the editor started from the default 12, the cells would have
    // ended at 14.
    ASSERT_TRUE(editor()->stepFontSize(1));
    for (const model::TableCell& cell : record.cells)
        EXPECT_EQ(formatAt(cell.story, 0).size, 22) << "from the first cell's 20 pt, not the default 12";
    ASSERT_TRUE(editor()->toggleBold()) << "the cells' family has a bold face";
    // Position 1 is read this time, so a toggle that reached only each cell's first character
    // would fail. The shortest cell text has three characters, so the position exists in every
    // cell.
    for (const model::TableCell& cell : record.cells)
        EXPECT_EQ(formatAt(cell.story, 1).fontStyle, QStringLiteral("Bold"));
}

TEST_F(TextFormattingTest, TogglesFollowTheRangesFirstCharacter)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("one\u2029two")));
    model::CharProps underline;
    underline.underline = true;
    // Only positions 0 and 1 are underlined, which leaves the selection of seven mixed. Its first
    // character is underlined, so the toggle means "off" for the whole range; judging by the plain
    // majority would have underlined everything.
    ASSERT_TRUE(document->applyCharProps(story, 0, 2, underline));
    editor()->setTextSelection(story, 0, 7);
    ASSERT_TRUE(editor()->toggleUnderline());
    // The seven positions include the paragraph separator at 3, whose format must be cleared along
    // with the letters'.
    for (int pos = 0; pos < 7; ++pos)
        EXPECT_FALSE(formatAt(story, pos).underline) << pos;

    caret(story, 1);
    ASSERT_TRUE(editor()->setAlignment(core::Alignment::center));
    // The second argument counts paragraphs, not characters. The caret at position 1 is in
    // paragraph 0, which is centred, and paragraph 1 stays left-aligned.
    EXPECT_EQ(document->data()->paraFormatAt(story, 0).alignment, core::Alignment::center);
    EXPECT_EQ(document->data()->paraFormatAt(story, 1).alignment, core::Alignment::left);
}

} // namespace
} // namespace qv::ui::test
