// The Glyphs panel, its grid and its recent row on a real Session with the installed DejaVu
// fonts: following the caret's font, inserting in another font, the recent glyphs across runs,
// the grid's geometry and keys, the stored cell size and the font tables the scan reads.

#include "PanelsFixture.h"
#include "Screenshot.h"
#include "SyntheticFont.h"
#include "UiTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/settings/Preferences.h"
#include "ui/panels/text/GlyphScan.h"
#include "ui/panels/text/GlyphsGrid.h"
#include "ui/panels/text/GlyphsPanel.h"
#include "ui/panels/text/TextFontCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QHelpEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <QtEndian>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::model::CharProps;

namespace {

/// Resizes `grid` until its viewport has `size` (the scroll bar takes its share when it shows).
void setViewportSize(GlyphsGridView* grid, const QSize& size)
{
    // The scroll bar can appear or vanish after a resize, which changes the difference between
    // widget and viewport. Each round therefore measures that difference again, and events are
    // processed in between so that the layout has settled before the next measurement.
    for (int round = 0; round < 3; ++round) {
        const QSize chrome = grid->size() - grid->viewport()->size();
        grid->resize(size + chrome);
        QCoreApplication::processEvents();
    }
}

// Glyph indices count from 1 and code points run on from `firstCode`, so `entries(5)` holds glyphs
// 1 to 5 for 0x41 to 0x45. A `firstCode` of 0 gives every entry code point 0, which marks it as
// unencoded.
QList<GlyphEntry> entries(int count, char32_t firstCode = 0x41)
{
    QList<GlyphEntry> list;
    for (int i = 0; i < count; ++i)
        list.append({ quint32(i + 1), firstCode == 0 ? 0 : firstCode + char32_t(i) });
    return list;
}

} // namespace

TEST(GlyphsGrid, ColumnsShareTheWidthAndTheScrollRangeFollowsTheRows)
{
    GlyphsGridView grid;
    grid.setGlyphs(entries(10));
    ASSERT_TRUE(showAndSettle(&grid));
    setViewportSize(&grid, { 100, 100 });
    ASSERT_EQ(grid.viewport()->size(), QSize(100, 100));
    // Two cells of 36 fit in 100 pixels and the 28 left over are shared out, so each cell becomes
    // 50 wide while its height stays 36.
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.cellRect(1), QRect(50, 0, 50, 36));
    // Ten glyphs have indices 0 to 9; the index just past the end gives an empty rectangle.
    EXPECT_EQ(grid.cellRect(10), QRect());
    EXPECT_EQ(grid.verticalScrollBar()->minimum(), 0);
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 80); // five rows of 36 in 100 pixels
    // x 75 is in column 1 and y 40 in row 1, so the index is 1 * 2 + 1 = 3.
    EXPECT_EQ(grid.indexAt({ 75, 40 }), 3);
    // The viewport's pixels end at x 99, so 100 is already outside and must not wrap to a cell of
    // the next row.
    EXPECT_EQ(grid.indexAt({ 100, 10 }), -1);

    setViewportSize(&grid, { 30, 100 }); // narrower than a cell: still one column
    EXPECT_EQ(grid.columnCount(), 1);
    grid.setCellSize(200);
    EXPECT_EQ(grid.cellSize(), GlyphsGridView::maximumCellSize);
}

TEST(GlyphsGrid, KeysMoveWithinTheCellsAndActivationReportsByKind)
{
    GlyphsGridView grid;
    QList<GlyphEntry> list = entries(5);
    // It takes index 5, the right cell of the third row, where the double click below finds it.
    list.append({ 99, 0 }); // unencoded
    grid.setGlyphs(list);
    ASSERT_TRUE(showAndSettle(&grid));
    setViewportSize(&grid, { 100, 200 });
    QSignalSpy encoded(&grid, &GlyphsGridView::glyphActivated);
    QSignalSpy unencoded(&grid, &GlyphsGridView::unencodedActivated);

    // Three rows of 36 end at y 108, so y 150 is blank viewport and the click leaves no current
    // cell.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, { 75, 150 }); // after the last cell
    EXPECT_EQ(grid.currentIndex(), -1);
    // With no current cell, the first arrow key lands on cell 0 instead of moving on from -1.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.currentIndex(), 0);
    // Both keys would leave the grid from cell 0, so the current cell stays where it is.
    QTest::keyClick(&grid, Qt::Key_Left);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.currentIndex(), 0);
    // Down adds the column count: 0 + 2 = 2, the third entry, whose code point 0x43 is what Return
    // reports.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentIndex(), 2);
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_EQ(encoded.size(), 1);
    EXPECT_EQ(encoded.at(0).at(0).value<char32_t>(), char32_t(0x43));

    // An entry without a code point reports its glyph index, 99, through the other signal. The
    // count of `encoded` stays at the one from Return, which shows that a single activation never
    // raises both here.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(5).center());
    EXPECT_EQ(encoded.size(), 1);
    ASSERT_EQ(unencoded.size(), 1);
    EXPECT_EQ(unencoded.at(0).at(0).toUInt(), 99u);
}

TEST(GlyphsGrid, DescriptionsNameKnownCharactersAndOthersByKind)
{
    const struct
    {
        char32_t codePoint;
        const char* text;
    } cases[] = {
        { 0x00A0, "U+00A0  Non-breaking space" },
        { 0x03B1, "U+03B1  Lowercase letter (Greek)" },
        { 0x00E9, "U+00E9  Lowercase letter (Latin)" },
        { 0x0416, "U+0416  Uppercase letter (Cyrillic)" },
        { 0x20AC, "U+20AC  Euro sign" },
        { 0x0037, "U+0037  Digit" },
        { 0x1F600, "U+1F600  Symbol" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(glyphDescription(c.codePoint), QString::fromLatin1(c.text));

    // The grid's tooltip: the description and the glyph index, or why a glyph cannot be inserted.
    GlyphsGridView grid;
    grid.setGlyphs({ { 7, 0xA0 }, { 8, 0 } });
    ASSERT_TRUE(showAndSettle(&grid));
    // Sends the help event straight to the viewport, so no hover delay has to pass. The text is
    // read back from QToolTip, which holds one tip for the whole application.
    const auto tipAt = [&grid](int index) {
        const QPoint at = grid.cellRect(index).center();
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::text();
    };
    EXPECT_EQ(tipAt(0), QStringLiteral("U+00A0  Non-breaking space\nGlyph 7"));
    EXPECT_EQ(tipAt(1), QStringLiteral("Glyph 8: has no Unicode value and cannot be inserted"));
    // The tip is shared by the application and would otherwise stay up after this test.
    QToolTip::hideText();
}

TEST(GlyphsGrid, TheRecentRowShowsAndHitsOnlyWholeCells)
{
    GlyphsRecentRow row;
    row.setEntries({ { 0x41, QStringLiteral("DejaVu Sans"), QStringLiteral("Book") },
        { 0x42, QStringLiteral("DejaVu Sans"), QStringLiteral("Book") }, { 0x43, QStringLiteral("DejaVu Serif"), QString() } });
    row.resize(60, GlyphsRecentRow::cellSide);
    ASSERT_TRUE(showAndSettle(&row));
    QSignalSpy clicked(&row, &GlyphsRecentRow::entryClicked);
    QTest::mouseClick(&row, Qt::LeftButton, {}, { 30, 10 });
    QTest::mouseClick(&row, Qt::LeftButton, {}, { 55, 10 }); // the third cell does not fit
    ASSERT_EQ(clicked.size(), 1);
    // The signal carries the position in the row, not the glyph itself: x 30 lies in the second
    // cell, index 1.
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(row.entryAt({ 55, 10 }), -1);
}

TEST(GlyphScan, FontTablesAreReadWithinTheirBounds)
{
    // The glyph count is the 16-bit big-endian number at byte 4 of the table, so at least 6 bytes
    // are needed. Five bytes give 0, and in the next line the last two bytes, 01 02, give 258.
    EXPECT_EQ(glyphCountOfMaxp(QByteArray(5, '\x7f')), 0);
    EXPECT_EQ(glyphCountOfMaxp(QByteArray::fromHex("000050000102")), 0x0102);

    // A format-12 subtable whose last group reaches the tag characters of plane 14.
    const auto be32 = [](quint32 v) { QByteArray b(4, 0); qToBigEndian(v, b.data()); return b; };
    const auto be16 = [](quint16 v) { QByteArray b(2, 0); qToBigEndian(v, b.data()); return b; };
    // The table header: version 0, one encoding record for platform 3, encoding 10, and the
    // subtable's offset, 12, which is the length of this header.
    QByteArray cmap = be16(0) + be16(1) + be16(3) + be16(10) + be32(12);
    // The subtable header: format 12, a reserved word, the length 40 (16 bytes of header and two
    // groups of 12), language 0 and the group count 2.
    cmap += be16(12) + be16(0) + be32(40) + be32(0) + be32(2);
    // Each group is first code point, last code point and first glyph. The second group ends with
    // the table at byte 52, so every shorter cut in the loop below loses part of it and may report
    // 0x7e at most.
    cmap += be32(0x20) + be32(0x7e) + be32(1) + be32(0xE0001) + be32(0xE007F) + be32(100);
    EXPECT_EQ(highestMappedCodePoint(cmap), char32_t(0xE007F));
    // Cut anywhere, or claiming more groups than it holds, it reads what is there and no further.
    for (int size = 0; size < cmap.size(); ++size)
        EXPECT_LE(highestMappedCodePoint(cmap.left(size)), char32_t(0x7e)) << size;
    QByteArray claims = cmap;
    // Byte 24 is the group count: 12 bytes of table header, then 12 of the subtable before the
    // count. This count times 12 does not fit in 32 bits, so the reader has to be bounded by the
    // bytes present, not by the claim.
    claims.replace(24, 4, be32(0xFFFFFFFF));
    EXPECT_EQ(highestMappedCodePoint(claims), char32_t(0xE007F));

    // 0x9F is a control character, while 0xFFFE and 0x2FFFF are noncharacters, the last being the
    // end of plane 2.
    EXPECT_FALSE(isScannedCodePoint(0x9F));
    EXPECT_FALSE(isScannedCodePoint(0xFFFE));
    EXPECT_FALSE(isScannedCodePoint(0x2FFFF));
    EXPECT_TRUE(isScannedCodePoint(0xE0041)); // a tag character, beyond plane 2
    EXPECT_TRUE(passesGlyphFilter(0x20AC, GlyphFilter::currency));
    EXPECT_FALSE(passesGlyphFilter(0x20AC, GlyphFilter::symbols));
}

namespace {

/// Two paragraphs in different DejaVu faces, the panel attached with the scan run to its end.
class GlyphsPanelTest : public PanelsTest
{
protected:
    // The first paragraph fills positions 0 to 9, the separator is at 10 and the second paragraph
    // fills 11 to 19. The caret positions in the tests rely on this: 3 and 5 are in the serif
    // text, 13 in the mono text.
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*open->document());
        const Id frame = builder.addTextFrame(QStringLiteral("Serif text") + QChar(0x2029) + QStringLiteral("Mono text"));
        story = doc()->data()->object(frame)->story;
        ASSERT_TRUE(doc()->applyCharProps(story, 0, 10, serif));
        ASSERT_TRUE(doc()->applyCharProps(story, 11, 9, mono));
    }

    void attach(GlyphsPanel& target)
    {
        target.attach(context);
        finishScan(target);
    }
    // Fires the scan timer's signal by hand until the panel reports the end, so the tests neither
    // wait for the interval nor depend on the event loop. The direct connection runs each slice
    // before the call returns. When no scan is running it does nothing, so it can be called after
    // any change.
    static void finishScan(GlyphsPanel& target)
    {
        while (target.isScanning())
            QMetaObject::invokeMethod(target.scanTimer(), "timeout", Qt::DirectConnection);
    }
    qv::model::Document* doc() const { return open->document(); }
    // Looks the story up again on each call, so a check after an edit reads the current data and
    // not a pointer taken before it.
    const qv::model::Story* text() const { return doc()->data()->story(story); }
    void caret(int position) { open->selection()->setText(story, position, position); }

    const CharProps serif { .fontFamily = QStringLiteral("DejaVu Serif"), .fontStyle = QStringLiteral("Book") };
    const CharProps mono { .fontFamily = QStringLiteral("DejaVu Sans Mono"), .fontStyle = QStringLiteral("Book") };
    qv::services::OpenDocument* open = nullptr;
    Id story = qv::core::kNoId;
};

} // namespace

TEST_F(GlyphsPanelTest, ThePanelFollowsTheCaretsFontUntilTheUserBrowses)
{
    GlyphsPanel panel;
    caret(3);
    attach(panel);
    EXPECT_EQ(panel.family(), QStringLiteral("DejaVu Serif"));
    const auto* grid = panel.widget()->findChild<GlyphsGridView*>(QStringLiteral("glyphsGrid"));
    EXPECT_GT(grid->glyphs().size(), 1000);
    EXPECT_GT(panel.glyphCount(), 0);

    auto* family = panel.widget()->findChild<TextFontCombo*>(QStringLiteral("glyphsFamily"));
    // Setting the text alone is not a choice by the user; the Return key commits it and makes the
    // panel leave the caret's font.
    family->lineEdit()->setText(QStringLiteral("DejaVu Sans"));
    QTest::keyClick(family->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(panel.family(), QStringLiteral("DejaVu Sans"));
    caret(5); // the same font: the browsed one stays
    EXPECT_EQ(panel.family(), QStringLiteral("DejaVu Sans"));
    caret(13); // another font: the panel follows
    EXPECT_EQ(panel.family(), QStringLiteral("DejaVu Sans Mono"));

    // "Unencoded" shows every glyph once the scan has ended, but only with "Entire Font".
    panel.widget()->findChild<QCheckBox*>(QStringLiteral("glyphsShowUnencoded"))->setChecked(true);
    // The caret's move changed the font after the last completed scan, so the scan is run to its
    // end before the counts are compared.
    finishScan(panel);
    EXPECT_EQ(grid->glyphs().size(), panel.glyphCount());
    auto* filter = panel.widget()->findChild<QComboBox*>(QStringLiteral("glyphsFilter"));
    filter->setCurrentIndex(filter->findData(int(GlyphFilter::greek)));
    // An empty grid would let the loop pass without checking anything. The box for unencoded
    // glyphs is still ticked here, and an entry with code point 0 would fail the script check, so
    // the loop also proves that the filter hides them.
    ASSERT_FALSE(grid->glyphs().isEmpty());
    for (const GlyphEntry& entry : grid->glyphs())
        ASSERT_EQ(QChar::script(entry.codePoint), QChar::Script_Greek) << uint(entry.codePoint);
}

TEST_F(GlyphsPanelTest, AGlyphFromAnotherFontIsAnOverrideAndTypingKeepsTheTextsFormat)
{
    GlyphsPanel panel;
    caret(3);
    attach(panel);
    const int steps = doc()->undoIndex();
    ASSERT_TRUE(panel.insertGlyph(0xE9, QStringLiteral("DejaVu Sans"), QStringLiteral("Bold")));
    EXPECT_EQ(doc()->undoIndex(), steps + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Insert Glyph"));
    EXPECT_EQ(text()->charAt(3), QChar(0xE9));
    EXPECT_EQ(doc()->data()->charFormatAt(story, 3).fontFamily, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(doc()->data()->charFormatAt(story, 3).fontStyle, QStringLiteral("Bold"));
    EXPECT_EQ(open->selection()->text().cursor, 4);
    // The inserted glyph is in DejaVu Sans, but the typing format keeps the serif family of the
    // text around it, so the next typed character does not take on the glyph's font.
    const std::optional<qv::model::CharAttr> typing = open->selection()->typingFormat();
    ASSERT_TRUE(typing);
    EXPECT_EQ(typing->props.fontFamily, serif.fontFamily);

    ASSERT_TRUE(panel.insertGlyph(0x1F600, QStringLiteral("DejaVu Serif"), QStringLiteral("Book")));
    EXPECT_EQ(open->selection()->text().cursor, 6); // two UTF-16 units

    // The range covers "Se", so the alpha lands at 0 and the "r" moves from 2 to 1.
    open->selection()->setText(story, 0, 2); // a range is replaced
    ASSERT_TRUE(panel.insertGlyph(0x3B1, QStringLiteral("DejaVu Serif"), QStringLiteral("Book")));
    EXPECT_EQ(text()->charAt(0), QChar(0x3B1));
    EXPECT_EQ(text()->charAt(1), QChar(u'r'));

    doc()->setReadOnly(true);
    EXPECT_FALSE(panel.insertGlyph(0x41, QStringLiteral("DejaVu Serif"), QStringLiteral("Book")));
    EXPECT_EQ(hints.constLast(), QStringLiteral("This document is read-only."));
    // Only the three insertions that succeeded are remembered; the refused one adds nothing.
    EXPECT_EQ(panel.recent().size(), 3);
}

TEST_F(GlyphsPanelTest, RecentGlyphsKeepTwentyAndSurviveARestartWhateverTheFamilyHolds)
{
    qv::services::Preferences* prefs = session->preferences();
    // Stored before the panel exists and above the largest cell size, so the slider and the grid
    // must both bring it down to 80 when they load it.
    prefs->setValue(QStringLiteral("panels/glyphs/cellSize"), 200);
    caret(3);
    {
        GlyphsPanel panel;
        attach(panel);
        EXPECT_EQ(panel.widget()->findChild<QSlider*>(QStringLiteral("glyphsSize"))->value(), 80);
        EXPECT_EQ(panel.widget()->findChild<GlyphsGridView*>(QStringLiteral("glyphsGrid"))->cellSize(), 80);
        // These are 21 codes, 0x41 to 0x55, one more than the limit, so 0x41 drops out. The family
        // name contains the separator of the earlier stored form, which must not split it when it
        // is loaded again.
        for (char32_t code = 0x41; code < 0x41 + 21; ++code)
            ASSERT_TRUE(panel.insertGlyph(code, QStringLiteral("Odd|Family"), QStringLiteral("Book")));
        // 0x50 is already in the list, so it moves to the front instead of being added twice. A
        // duplicate would have pushed out 0x42, which is still last.
        ASSERT_TRUE(panel.insertGlyph(0x50, QStringLiteral("Odd|Family"), QStringLiteral("Book")));
        ASSERT_EQ(panel.recent().size(), GlyphsPanel::recentLimit);
        EXPECT_EQ(panel.recent().constFirst().codePoint, char32_t(0x50));
        EXPECT_EQ(panel.recent().constLast().codePoint, char32_t(0x42)); // the oldest, 0x41, went
    }
    // Kept as plain texts, which the settings file holds.
    EXPECT_EQ(prefs->value(QStringLiteral("panels/glyphs/recent")).typeId(), QMetaType::QStringList);
    GlyphsPanel restarted;
    attach(restarted);
    ASSERT_EQ(restarted.recent().size(), GlyphsPanel::recentLimit);
    EXPECT_EQ(restarted.recent().constFirst(), (RecentGlyph { 0x50, QStringLiteral("Odd|Family"), QStringLiteral("Book") }));

    // Items of the earlier "code|family|style" form still load; malformed ones are skipped.
    prefs->setValue(QStringLiteral("panels/glyphs/recent"),
        QStringList { QStringLiteral("e9|DejaVu Sans|Book"), QStringLiteral("zz|A|B"), QStringLiteral("0|A|B"),
            QStringLiteral("41|A|B|C"), QStringLiteral("42||") });
    GlyphsPanel legacy;
    attach(legacy);
    // The code is read as hexadecimal. "zz" is no number, 0 is no character and "41|A|B|C" has a
    // field too many, so these three are dropped; "42||" has its three fields, and an empty family
    // and style are accepted.
    EXPECT_EQ(legacy.recent(), (QList<RecentGlyph> { { 0xE9, QStringLiteral("DejaVu Sans"), QStringLiteral("Book") }, { 0x42, {}, {} } }));
    legacy.findChild<QAction*>(QStringLiteral("panels.glyphs.clearRecent"))->trigger();
    EXPECT_TRUE(legacy.recent().isEmpty());
    // Clearing also empties the stored list, so the glyphs do not come back with the next panel.
    EXPECT_TRUE(prefs->value(QStringLiteral("panels/glyphs/recent")).toList().isEmpty());
}

namespace {

const QString kPlanesFamily = QStringLiteral("Qv Planes Test");
// In ascending order, because the test compares the grid's listing with this list in sequence.
const QList<char32_t> kPlanesCodes { 0x41, 0x42, 0xE0041, 0xE0042, 0xF0000 };

/// Adds the font with characters beyond plane 2 before the font registry first lists the fonts;
/// not on the screenshot platform, whose pictures show the installed families.
class PlanesFont : public ::testing::Environment
{
public:
    void SetUp() override
    {
        installed = !onScreenshotPlatform() && qv::test::installSyntheticFont(kPlanesFamily, kPlanesCodes);
    }
    bool installed = false;
};
// Registered during static initialisation, so its `SetUp` runs before the first test. GoogleTest
// owns the object and deletes it; this pointer only serves to read `installed`.
PlanesFont* const kPlanesFont = static_cast<PlanesFont*>(::testing::AddGlobalTestEnvironment(new PlanesFont));

} // namespace

TEST_F(GlyphsPanelTest, TheScanReachesCharactersBeyondPlaneTwo)
{
    // Tag characters (plane 14) and supplementary private use (plane 15) have code points: they
    // are glyphs to insert, not unencoded ones.
    if (onScreenshotPlatform())
        GTEST_SKIP() << "the font is added on the behaviour platform only";
    // Without the font the panel could not list its family, and the checks below would fail for a
    // reason unrelated to the scan.
    ASSERT_TRUE(kPlanesFont->installed);
    const QString& family = kPlanesFamily;
    const QList<char32_t>& codes = kPlanesCodes;
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 10, CharProps { .fontFamily = family, .fontStyle = QStringLiteral("Regular") }));
    GlyphsPanel panel;
    caret(3);
    attach(panel);
    ASSERT_EQ(panel.family(), family);
    // One more than the five characters: the total also counts a glyph without a code point, which
    // the grid leaves out while unencoded glyphs are not asked for.
    EXPECT_EQ(panel.glyphCount(), 6);
    QList<char32_t> listed;
    for (const GlyphEntry& entry : panel.widget()->findChild<GlyphsGridView*>(QStringLiteral("glyphsGrid"))->glyphs())
        listed.append(entry.codePoint);
    EXPECT_EQ(listed, codes);
}
