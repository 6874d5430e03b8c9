/*
 * Paints pages into images and checks how text gets there, from where the dark pixels lie and from
 * what the painter reports. A fixture adds frames and text to a document, the document is composed
 * into a layout snapshot, and a page is painted from the document and that snapshot together. The
 * snapshot does not follow later edits, so the order of editing and composing decides what a test
 * sees. Images have 2 pixels a point, so the pixel rectangles expected here are the frames' page
 * rectangles doubled.
 */
#include "RenderTestSupport.h"

#include "model/CharProps.h"
#include "text/results/FrameLayout.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace qv;
using core::Id;
using render::PaintOptions;
using render::PaintResult;

constexpr char kText[] = "The quick brown fox jumps over the lazy dog. Sphinx of black quartz, judge my vow.";

/// Pages of 300 × 200 points, not facing.
struct TextDocument
{
    explicit TextDocument(int pages = 1) { doc = test::makeDocument(QSizeF(300, 200), pages); }

    /// A text frame at `rect` on a page (or a master page) holding `text`; the frame's id.
    Id addFrame(const QRectF& rect, const QString& text, Id page = 0)
    {
        if (page == 0)
            page = doc->data()->pages.first().id;
        const Id frame
            = doc->addObject(model::makeRectObject(model::ObjectKind::textFrame, rect), page, true);
        // The text goes into the frame's story, not the frame, so the story's id is read back once
        // the frame is in the document.
        doc->insertText(doc->data()->object(frame)->story, 0, text, false, std::nullopt);
        return frame;
    }

    Id storyOf(Id frame) const { return doc->data()->object(frame)->story; }

    /// The page at `index` painted at 2 pixels a point with `layout`.
    QImage paint(const text::LayoutSnapshot& layout, PaintResult* result = nullptr, int index = 0,
        const PaintOptions& options = {}) const
    {
        // The document is read as it is now, while the layout may be older: several tests rely on
        // that to paint text that is not composed yet, or a frame that has moved since.
        return test::pageImage(*doc, index, 2, options, &layout, result);
    }

    std::unique_ptr<model::Document> doc;
};

/// The bounds of what is darker than the paper.
QRect inkOf(const QImage& image)
{
    // Starts null and stays null when nothing is dark, which the tests use to tell that no text
    // was painted. Faint antialiased edges fall outside the threshold. Alpha is not looked at, so
    // a fully transparent pixel would count as black: the image needs its paper painted.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(TextPaintingTest, TextWaitsForItsStoryToBeComposed)
{
    TextDocument fixture;
    // Composed before the frame exists, so this snapshot has no lines for its story and the
    // painter must report the frame as pending.
    const text::LayoutSnapshot before = test::composedLayout(*fixture.doc);
    const Id frame = fixture.addFrame(QRectF(20, 20, 260, 100), QString::fromLatin1(kText));

    PaintResult pending;
    EXPECT_TRUE(inkOf(fixture.paint(before, &pending)).isNull());
    EXPECT_EQ(pending.textsPending, 1);
    EXPECT_EQ(pending.incompleteObjects, QList<Id> { frame });

    PaintResult done;
    const QRect ink = inkOf(fixture.paint(test::composedLayout(*fixture.doc), &done));
    EXPECT_EQ(done.textsPending, 0);
    EXPECT_TRUE(done.complete);
    EXPECT_TRUE(QRect(40, 40, 520, 200).contains(ink)) << "the lines lie in the frame";
    EXPECT_GT(ink.width(), 400);

    PaintResult noLayout;
    fixture.paint(text::LayoutSnapshot(), &noLayout);
    EXPECT_EQ(noLayout.textsPending, 0) << "without a layout no text is painted or waited for";
}

TEST(TextPaintingTest, AFrameTheStoryDoesNotReachIsNotPending)
{
    TextDocument fixture;
    const Id first = fixture.addFrame(QRectF(20, 20, 260, 80), QStringLiteral("Short."));
    // Added without text of its own, because threading makes it continue the first frame's story.
    // That story is composed and ends in the first frame, so an empty second frame is a finished
    // result and not a missing one.
    const Id second = fixture.doc->addObject(
        model::makeRectObject(model::ObjectKind::textFrame, QRectF(20, 120, 260, 60)),
        fixture.doc->data()->pages.first().id, true);
    ASSERT_TRUE(fixture.doc->threadFrames(first, second));
    PaintResult result;
    const QImage image = fixture.paint(test::composedLayout(*fixture.doc), &result);
    EXPECT_EQ(result.textsPending, 0);
    // The first frame ends at (20 + 80) * 2 = 200 pixels and the second starts at 240.
    EXPECT_LT(inkOf(image).bottom(), 200) << "nothing in the second frame";
}

TEST(TextPaintingTest, AMovedFrameShowsItsComposedLinesWhereItIsNow)
{
    TextDocument fixture;
    const Id frame = fixture.addFrame(QRectF(20, 20, 200, 60), QString::fromLatin1(kText));
    const text::LayoutSnapshot layout = test::composedLayout(*fixture.doc);
    const QRect before = inkOf(fixture.paint(layout));
    ASSERT_TRUE(fixture.doc->moveObjects({ frame }, QPointF(30, 80)));
    // Painted with the layout from before the move, so the new place can come only from the
    // document. The shift of (30, 80) points is (60, 160) pixels, and the exact match shows that
    // no line was broken anew.
    const QRect after = inkOf(fixture.paint(layout));
    EXPECT_EQ(after, before.translated(60, 160));
}

TEST(TextPaintingTest, ACancelRaisedInsideAFrameStopsAtItsNextLine)
{
    TextDocument fixture;
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QString::fromLatin1(kText) + QChar(0x2029);
    fixture.addFrame(QRectF(20, 20, 260, 170), text);
    const text::LayoutSnapshot layout = test::composedLayout(*fixture.doc);

    // The filter sees each line the painter reaches; raising the flag on the first must end
    // the frame there, not after its last line.
    std::atomic<bool> cancel { false };
    int linesReached = 0;
    PaintOptions options;
    options.textFilter = [&](quint64, int, int) {
        ++linesReached;
        cancel = true;
        // True lets the line be painted, so the filter ends nothing by itself: only the raised
        // flag can stop the frame.
        return true;
    };
    PaintResult whole;
    PaintOptions counting;
    int allLines = 0;
    counting.textFilter = [&](quint64, int, int) { return ++allLines > 0; };
    fixture.paint(layout, &whole, 0, counting);
    // With few lines, stopping at the first could not be told from finishing the frame.
    ASSERT_GT(allLines, 3);
    EXPECT_FALSE(whole.cancelled);

    // Connected only now, after the counting run, which has to reach the last line without a flag
    // to stop it.
    options.cancel = &cancel;
    PaintResult stopped;
    fixture.paint(layout, &stopped, 0, options);
    EXPECT_EQ(linesReached, 1);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.complete);
}

TEST(TextPaintingTest, AnAreaOfInterestPaintsOnlyTheLinesThatReachItAndThoseAsTheWholePage)
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QString::fromLatin1(kText) + QChar(0x2029);
    // A frame seen through a layer of its own (half opaque) is painted whole into the layer,
    // whose coordinates are not the page's.
    for (const double opacity : { 100.0, 50.0 }) {
        SCOPED_TRACE(opacity);
        TextDocument fixture;
        const Id frame = fixture.addFrame(QRectF(20, 20, 260, 170), text);
        model::ObjectProps props;
        props.opacity = opacity;
        fixture.doc->applyObjectProps({ frame }, props);
        const text::LayoutSnapshot layout = test::composedLayout(*fixture.doc);
        // The visible rectangle is given in the spread's coordinates, so the page's own corner is
        // added to it.
        const QPointF origin = fixture.doc->data()->pageRect(fixture.doc->data()->pages.first().id).topLeft();
        // Counts the lines that reach the filter. It works on a copy of the given options and
        // starts from zero each time, so one band can be painted repeatedly without the counts
        // adding up.
        const auto linesPainted = [&](const PaintOptions& given, QImage* image = nullptr) {
            PaintOptions options = given;
            int lines = 0;
            options.textFilter = [&lines](quint64, int, int) { return ++lines > 0; };
            const QImage painted = fixture.paint(layout, nullptr, 0, options);
            if (image)
                *image = painted;
            return lines;
        };
        QImage whole;
        const int allLines = linesPainted({}, &whole);
        ASSERT_GT(allLines, 8);

        // A band 20 points high across the frame's middle, painted at 2 pixels a point.
        PaintOptions band;
        band.visibleRect = QRectF(origin + QPointF(0, 90), QSizeF(300, 20));
        QImage part;
        const int bandLines = linesPainted(band, &part);
        EXPECT_GT(bandLines, 0);
        // The saving in lines is expected of the opaque frame alone; at half opacity only the
        // picture is compared.
        if (opacity == 100) {
            EXPECT_LT(bandLines, allLines / 2);
        }
        // The band from 90 to 110 points is rows 180 to 219. Pixels outside it are not compared,
        // since a partial painting owes nothing there.
        const QRect shown = QRect(0, 180, whole.width(), 40);
        EXPECT_EQ(part.copy(shown), whole.copy(shown));

        // Output keeps every line whatever the area.
        band.output = true;
        EXPECT_EQ(linesPainted(band), allLines);
    }
}

TEST(TextPaintingTest, MasterTextIsPaintedOnEveryPageAndOnItsMaster)
{
    TextDocument fixture(2);
    const model::Master& master = fixture.doc->data()->masters.constFirst();
    const Id masterPage = master.pages.constFirst().id;
    // One frame with one story on the master page; its single composition serves both document
    // pages and the master itself.
    fixture.addFrame(QRectF(20, 150, 260, 30), QStringLiteral("Running foot"), masterPage);
    const text::LayoutSnapshot layout = test::composedLayout(*fixture.doc);
    for (int index = 0; index < 2; ++index) {
        PaintResult result;
        const QRect ink = inkOf(fixture.paint(layout, &result, index));
        EXPECT_EQ(result.textsPending, 0);
        EXPECT_TRUE(QRect(40, 300, 520, 60).contains(ink)) << index;
        EXPECT_FALSE(ink.isNull()) << index;
    }
    PaintResult onMaster;
    // The fixture's paint picks a document page by index, which cannot name a master page, so this
    // one is rendered by its id.
    const QImage masterImage
        = render::renderPageImage(fixture.doc->data(), &layout, masterPage, 2, {}, &onMaster);
    EXPECT_FALSE(inkOf(masterImage).isNull());
}

TEST(TextPaintingTest, TextColoursGoThroughTheResolver)
{
    TextDocument fixture;
    const Id frame = fixture.addFrame(QRectF(20, 20, 260, 100), QString::fromLatin1(kText));
    const Id story = fixture.storyOf(frame);
    const text::LayoutSnapshot layout = test::composedLayout(*fixture.doc);
    test::RecordingResolver resolver;
    PaintOptions options;
    options.resolver = &resolver;
    fixture.paint(layout, nullptr, 0, options);
    const QList<Id> glyphs = resolver.objectsAskedFor(render::ColorUse::glyphFill);
    // Needed beside the next check, which would hold for an empty list too, as 0 equals 0.
    EXPECT_FALSE(glyphs.isEmpty());
    EXPECT_EQ(glyphs.count(frame), glyphs.size()) << "asked for with the frame's id";

    model::CharProps none;
    none.fillSwatch = model::kNoneSwatch;
    // The first 10 characters are "The quick ", so the line's ink should start only at "brown".
    fixture.doc->applyCharProps(story, 0, 10, none);
    const QImage partly = fixture.paint(test::composedLayout(*fixture.doc));
    // The earlier snapshot still holds the characters with their colour, so it serves as the
    // picture to compare with, although the story has changed.
    const QImage whole = fixture.paint(layout);
    const QRect firstLine(0, 40, 600, 20);
    EXPECT_GT(inkOf(partly.copy(firstLine)).left(), inkOf(whole.copy(firstLine)).left() + 40)
        << "the first words have no colour";
}

TEST(TextPaintingTest, ARightToLeftWordIsPaintedInItsOwnOrderWhateverItsFormats)
{
    // "שלום" with its first two letters large: read from the right, they are painted right of the
    // two small ones. Beside it, Hebrew and Arabic phrases broken in a narrow frame, for the eye.
    TextDocument fixture;
    const Id word = fixture.addFrame(QRectF(20, 20, 120, 60), QStringLiteral(u"שלום"));
    const Id hebrew
        = fixture.addFrame(QRectF(160, 20, 60, 170), QStringLiteral(u"שלום שלום שלום שלום שלום שלום"));
    const Id arabic = fixture.addFrame(QRectF(230, 20, 60, 170), QStringLiteral(u"مرحبا بالعالم ١٢٣ مرحبا"));
    model::CharProps face;
    face.fontFamily = QStringLiteral("DejaVu Sans");
    face.fontStyle = QStringLiteral("Book");
    face.size = 10;
    for (const Id frame : { word, hebrew, arabic }) {
        const Id story = fixture.storyOf(frame);
        fixture.doc->applyCharProps(story, 0, fixture.doc->data()->story(story)->length(), face);
    }
    model::CharProps larger;
    larger.size = 30;
    // Has to follow the loop above, which would set these letters back to size 10. The range
    // counts in reading order, so it covers the two rightmost letters.
    fixture.doc->applyCharProps(fixture.storyOf(word), 0, 2, larger);

    const QImage image = fixture.paint(test::composedLayout(*fixture.doc));
    image.save(test::paintedOutputPath(QStringLiteral("right-to-left-words.png")));
    // The word's own frame, doubled to pixels, which keeps the two phrases beside it out of the
    // measured ink.
    const QImage wordImage = image.copy(QRect(40, 40, 240, 120));
    const QRect ink = inkOf(wordImage);
    ASSERT_FALSE(ink.isNull());
    // The top third of the word's ink holds only the large letters.
    const QRect large = inkOf(wordImage.copy(QRect(0, ink.top(), wordImage.width(), ink.height() / 3)));
    EXPECT_GT(large.left(), ink.left() + 10);
    EXPECT_EQ(large.right(), ink.right());
}

TEST(TextPaintingTest, AnchoredObjectsArePaintedWithTheirText)
{
    TextDocument fixture;
    const Id frame = fixture.addFrame(QRectF(20, 20, 260, 100), QString::fromLatin1(kText));
    const Id red = test::addColorSwatch(*fixture.doc, QStringLiteral("Red"), test::rgbValue(1, 0, 0));
    model::PageObject box = model::makeRectObject(model::ObjectKind::shape, QRectF(0, 0, 12, 12));
    box.props = test::paintProps(red);
    // Position 4 is just after "The ", so the box belongs to the first line.
    const Id inline_ = fixture.doc->insertInlineObject(fixture.storyOf(frame), 4, box);
    ASSERT_NE(inline_, 0) << fixture.doc->lastError().toStdString();
    test::RecordingResolver resolver;
    PaintOptions options;
    options.resolver = &resolver;
    PaintResult result;
    const QImage image = fixture.paint(test::composedLayout(*fixture.doc), &result, 0, options);
    // Glyphs are asked for under a use of their own, so the box is the one object in this list,
    // and it is asked for once.
    EXPECT_EQ(resolver.objectsAskedFor(render::ColorUse::fill), QList<Id> { inline_ });
    EXPECT_EQ(result.textsPending, 0);
    bool redSeen = false;
    for (int y = 40; y < 100 && !redSeen; ++y)
        for (int x = 40; x < 300 && !redSeen; ++x)
            redSeen = image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(redSeen) << "on the first line";
}

} // namespace
