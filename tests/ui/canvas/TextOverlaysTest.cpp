// The text overlays: which marks the hidden characters of a laid-out frame get and at what size,
// a font that has every mark's glyph, no overlays outside the normal mode, marks kept only for
// frames the layout still has, and none painted outside the spread's band.

#include "TextTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "text/results/FrameLayout.h"
#include "ui/canvas/layout/CanvasPageLayout.h"
#include "ui/canvas/text/TextOverlays.h"

#include <QRawFont>

namespace qv::ui::test {
namespace {

class TextOverlaysTest : public CanvasTextTest
{
protected:
    QList<HiddenMark> marksOf(core::Id frame) const
    {
        const text::LayoutSnapshot layout = view->layoutSnapshot();
        const text::FrameLayout* laid = layout.frame(text::FrameKey { frame, core::kNoId });
        QList<HiddenMark> out;
        if (laid) {
            for (const MarkBlock& block : frameMarks(*laid, *document->data()))
                out.append(block.marks);
        }
        return out;
    }
    static QString glyphs(const QList<HiddenMark>& marks)
    {
        QString out;
        for (const HiddenMark& mark : marks)
            out.append(mark.glyph);
        return out;
    }
    TextOverlays* overlays() const { return view->findChild<TextOverlays*>(QStringLiteral("canvasTextOverlays")); }
    void showHidden(bool on)
    {
        ViewFlags flags = view->flags();
        flags.hiddenCharacters = on;
        view->setFlags(flags);
    }
};

TEST_F(TextOverlaysTest, ParagraphsEndInAPilcrowAndTheStoryInAHash)
{
    const core::Id frame = addFrame(QStringLiteral("a b\u2029c\td\u2029\u00A0e\u2028f"));
    EXPECT_EQ(glyphs(marksOf(frame)), QStringLiteral("\u00B7\u00B6\u00BB\u00B6\u00B0\u00AC#"));
}

TEST_F(TextOverlaysTest, AMarkHasTheSizeOfItsTextAndTheWidthOfItsCharacter)
{
    const core::Id frame = addFrame(QStringLiteral("x\ty"));
    model::CharProps big;
    big.size = 24;
    ASSERT_TRUE(document->applyCharProps(storyOf(frame), 0, -1, big));
    settle();
    const QList<HiddenMark> marks = marksOf(frame);
    ASSERT_EQ(glyphs(marks), QStringLiteral("\u00BB#"));
    EXPECT_EQ(marks.at(0).size, 24);
    EXPECT_GT(marks.at(0).advance, 0) << "centred in the tab's width";
    EXPECT_EQ(marks.at(1).advance, 0);
}

TEST_F(TextOverlaysTest, TheMarkFontHasEveryMarksGlyph)
{
    const QFont& font = hiddenCharacterFont();
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    for (const QChar c : hiddenCharacterGlyphs())
        EXPECT_TRUE(raw.supportsCharacter(c)) << QString(c).toStdString();
}

TEST_F(TextOverlaysTest, NoMarksOutsideTheNormalModeAndNoneKeptForFramesGone)
{
    const core::Id first = addFrame(QStringLiteral("one"), QRectF(20, 20, 120, 60));
    addFrame(QStringLiteral("two"), QRectF(160, 20, 120, 60));
    showHidden(true);
    view->setScreenMode(CanvasScreenMode::preview);
    view->repaint();
    EXPECT_EQ(overlays()->cachedFrames(), 0);
    view->setScreenMode(CanvasScreenMode::normal);
    view->repaint();
    EXPECT_EQ(overlays()->cachedFrames(), 2);

    ASSERT_TRUE(document->deleteObjects({ first }));
    settle();
    view->repaint();
    EXPECT_EQ(overlays()->cachedFrames(), 1);
}

/// Pixels that differ between `a` and `b` outside `kept`.
int differencesOutside(const QImage& a, const QImage& b, const QRect& kept)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!kept.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    }
    return count;
}

TEST_F(TextOverlaysTest, MarksAfterAClippedCellKeepToTheSpreadsBand)
{
    // Two columns running far below the page: the first starts with a table, whose cells are
    // clipped blocks listed before the second column's lines. Those lines end past the band of
    // the spread, where no mark may show.
    QString text = QStringLiteral("a");
    for (int i = 0; i < 120; ++i)
        text += QStringLiteral("\u2029x y");
    const QRectF rect(-170, 20, 640, 460);
    const core::Id frame = addFrame(text, rect);
    model::ObjectProps columns;
    model::TextFrameOptions options;
    options.columns = 2;
    columns.textFrame = options;
    ASSERT_TRUE(document->applyObjectProps({ frame }, columns));
    builder().addTable(storyOf(frame), 0, 1, 1, { QStringLiteral("cell") });
    settle();
    showPage(0, 0.5);
    const int entry = view->spreadOfPage(builder().page());
    const CanvasLayoutEntry* spread = view->pageEntry(entry);
    ASSERT_TRUE(spread);
    const QRectF band = spread->bandRect.translated(-spread->offset);
    ASSERT_LT(band.bottom(), rect.bottom()) << "the frame reaches below the band";
    const QRect kept = view->spreadRectToView(entry, band).toAlignedRect();
    ASSERT_LT(kept.bottom(), view->height() - 50) << "room below the band shows";

    ASSERT_TRUE(settleTiles());
    const QImage plain = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    showHidden(true);
    const QImage marked = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(differencesOutside(plain, marked, QRect()), 0) << "marks are painted";
    EXPECT_EQ(differencesOutside(plain, marked, kept), 0);
}

} // namespace
} // namespace qv::ui::test
