// The layout an edit leaves against one made from scratch of the same snapshot: after every
// edit of a random sequence, each query answers alike.

#include "ComposeFixture.h"

#include "core/SpecialCharacters.h"
#include "model/ParaProps.h"
#include "model/Styles.h"
#include "model/Swatch.h"
#include "model/snapshot/ChangeSet.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "model/story/TextChunk.h"
#include "model/Table.h"
#include "text/compose/ComposerRecords.h"
#include "text/layout/DocumentLayout.h"
#include "text/paint/GlyphPainter.h"
#include "text/query/CaretGeometry.h"
#include "text/query/StoryQueries.h"
#include "text/query/TextNavigation.h"
#include "text/results/LayoutData.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

using namespace qv;
using text::FrameKey;
using text::LayoutSnapshot;

namespace {

constexpr int kPages = 4;
/// Paragraphs of the randomly edited story; a long one holds several runs of summed records.
constexpr int kShortStory = 14;
/// Rows of the table in the randomly edited story.
constexpr int kTableRows = 12;
/// Points between the hit-test probes; fine enough to land on every line.
constexpr double kProbeStep = 7;
/// Story positions between the caret moves the checks compare.
constexpr int kMoveStep = 5;
/// Far more slices than paragraphs: a run that needs more makes no progress.
constexpr int kMaxSlices = 1000;
/// Random edit kinds of the text, paragraphs, table, notes and frames: the list up to nesting.
constexpr int kTextAndFrameEdits = 30;
/// Random edit kinds up to inline objects, nested tables and notes in cells.
constexpr int kEditsUpToCellNotes = 36;
/// Random edit kinds up to styles, colours, moved frames, page numbering, undo and redo.
constexpr int kEditsUpToRedo = 55;
/// Every random edit kind: hyphenation, spacing, tabs, frame and cell options, object styles,
/// frames threaded in and deleted, other stories' frames, text on a path, master overrides,
/// stacking and groups too.
constexpr int kAllEdits = 77;
/// Every random edit kind and edits of objects that lay nothing out, or only where they stand:
/// objects renamed, locked, recoloured or left out of print, and frames and wraps moved on
/// their spreads by their transforms.
constexpr int kAllEditsAndObjectTouches = 80;
/// All of those and a frame of another story, mostly on the first page, threaded on after the
/// main story's last frame, notes restarting each page: the text it showed, a note with it,
/// joins the main story past its end. Drawn three times as often as most.
constexpr int kAllEditsAndStoriesThreadedOn = 83;


/// Whether a description names story positions and paragraph indices, or leaves them out to
/// say what a frame shows: lines moved along the story alone show what they showed.
enum class StoryPositions
{
    named,
    left,
};

/// How far apart two positions of an edited and a fresh layout may lie, in points. Lines are
/// broken in a strip of columns a million points apart, where a position moved by another way
/// than a fresh layout takes may come out a rounding step of 1e-10 off.
constexpr double kSamePosition = 1e-6;

/// What a check compares of a layout: lines of text in which each "#" stands for the next of
/// the numbers, which compare to kSamePosition. Numbers printed into the text would differ
/// where a fresh and an edited layout differ by a rounding step across a printed digit (a line
/// bottom at 92.20625 one way and a hair below it the other reads 92.2063 and 92.2062).
struct Description
{
    QStringList lines; ///< the text, "#" for each number
    QList<double> numbers; ///< the numbers, in order

    /// Appends `text` as a line, its "#"s standing for `values` in order.
    void add(const QString& text, std::initializer_list<double> values = {})
    {
        lines << text;
        numbers.append(values);
    }

    /// The text with its numbers in place, to as many digits as tell them apart.
    QString text() const
    {
        QString out;
        qsizetype next = 0;
        for (const QString& line : lines) {
            if (!out.isEmpty())
                out += QLatin1Char('|');
            for (const QChar c : line) {
                if (c == QLatin1Char('#') && next < numbers.size())
                    out += QString::number(numbers.at(next++), 'g', 12);
                else
                    out += c;
            }
        }
        return out;
    }

    /// The same text and numbers within kSamePosition of each other (none a number both).
    friend bool operator==(const Description& a, const Description& b)
    {
        const auto near = [](double x, double y) {
            return (std::isnan(x) && std::isnan(y)) || std::abs(x - y) <= kSamePosition || x == y;
        };
        return a.lines == b.lines
            && std::equal(a.numbers.cbegin(), a.numbers.cend(), b.numbers.cbegin(), b.numbers.cend(), near);
    }
};

/// Prints a description in a check's message.
void PrintTo(const Description& description, std::ostream* out)
{
    *out << description.text().toStdString();
}

/// Adds one line of a frame layout's block as the queries see it to `out`: its baseline where
/// the block and the line's shift put it.
void describeLine(const text::TextBlock& block, const text::BlockLine& line, StoryPositions positions, Description& out)
{
    if (!line.paragraph || line.line < 0 || line.line >= line.paragraph->lines.size()) {
        out.add(QStringLiteral("bad line"));
        return;
    }
    const text::ComposedLine& composed = line.paragraph->lines.at(line.line);
    const QString paragraph = positions == StoryPositions::named
        ? QStringLiteral("p%1@%2 ").arg(block.paragraphIndex(line)).arg(block.paragraphStart(line))
        : QString();
    const QPointF at = block.lineTransform(line).map(QPointF(composed.x, composed.baseline));
    out.add(paragraph + QStringLiteral("[%1,%2) at # # w # up # down #").arg(composed.start).arg(composed.end),
        { at.x(), at.y(), composed.width, composed.ascent, composed.descent });
}

/// What a frame layout shows, block by block and line by line, with its ranges, tables,
/// footnotes and anchored objects: readers index the blocks and their lines, so an edited
/// layout must cut a frame's lines into the blocks a fresh one makes.
Description describeFrame(const text::FrameLayout& frame, StoryPositions positions = StoryPositions::named)
{
    const bool named = positions == StoryPositions::named;
    Description out;
    const QTransform& m = frame.toPage;
    out.add((named ? QStringLiteral("range %1..%2 ").arg(frame.textStart).arg(frame.textEnd) : QString())
            + QStringLiteral("lines %1 last %2 overset %3 to page # # # # # #")
                  .arg(frame.lineCount)
                  .arg(frame.lastFrame)
                  .arg(frame.overset)
            + (named ? QStringLiteral("/%1").arg(frame.oversetCharacters) : QString()),
        { m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy() });
    // Positions as readers take them, the shifts of a frame moved along its story applied.
    for (qsizetype b = 0; b < frame.blocks.size(); ++b) {
        const text::TextBlock block = frame.blockAsRead(frame.blocks.at(b));
        out.add(QStringLiteral("block %1 kind %2 story %3 ").arg(b).arg(block.kind).arg(block.story)
                + (named ? QStringLiteral("%1..%2 ").arg(block.textStart).arg(block.textEnd) : QString())
                + QStringLiteral("column %1 lines %2 note %3 moved # #")
                      .arg(block.column)
                      .arg(block.lines.size())
                      .arg(block.footnoteNumber),
            { block.transform.dx(), block.transform.dy() });
        for (const text::BlockLine& line : block.lines)
            describeLine(block, line, positions, out);
    }
    for (const text::TableSlice& slice : frame.tables) {
        const QRectF& r = slice.rect;
        out.add(QStringLiteral("slice %1 rows %2 at # # # #").arg(slice.table).arg(slice.rows.size()),
            { r.x(), r.y(), r.width(), r.height() });
    }
    for (const text::FootnoteArea& area : frame.footnoteAreas)
        out.add(QStringLiteral("notes at # height #"), { area.rect.y(), area.rect.height() });
    for (const text::AnchoredPlacement& held : frame.anchored) {
        const text::AnchoredPlacement placed = frame.anchoredAsRead(held);
        const QRectF& r = placed.bounds;
        out.add(QStringLiteral("object %1 of story %2 ").arg(placed.object).arg(placed.story)
                + (named ? QStringLiteral("at %1 ").arg(placed.position) : QString())
                + QStringLiteral("line %1 in # # # #").arg(placed.line),
            { r.x(), r.y(), r.width(), r.height() });
    }
    return out;
}

/// A 200-point square frame on each of the fixture's first `pages` pages, threaded in page order
/// for `story`; their keys.
QList<FrameKey> frameOnEachPage(test::ComposeFixture& fixture, core::Id story, int pages)
{
    QList<FrameKey> keys;
    for (int page = 0; page < pages; ++page)
        keys.append({ fixture.addFrame(story, QRectF(0, 0, 200, 200), page), fixture.builder.page(page) });
    return keys;
}

/// "Page <number> of <last page><section marker>", in marker characters.
QString folioText()
{
    return QStringLiteral("Page ") + QChar(core::kMarkerPageNumber) + QStringLiteral(" of ")
        + QChar(core::kMarkerLastPageNumber) + QChar(core::kMarkerSection);
}

/// A text frame on the first master's first page, shown on every page the master is applied to.
struct MasterFrame
{
    core::Id frame = core::kNoId; ///< the frame
    core::Id page = core::kNoId; ///< the master page it stands on
    core::Id story = core::kNoId; ///< its story
};

/// A master frame of a new story of `text`, near the foot of the page.
MasterFrame addMasterFrame(test::ComposeFixture& fixture, const QString& text)
{
    model::PageObject object = model::makeRectObject(model::ObjectKind::textFrame, QRectF(20, 300, 200, 30));
    object.page = fixture.data()->masters.constFirst().pages.constFirst().id;
    const core::Id frame = fixture.builder.addObjectAsIs(object);
    const core::Id story = fixture.addStory(text);
    fixture.builder.build([&](model::Draft& draft) {
        draft.story(story)->frames.append(frame);
        draft.object(frame)->story = story;
    });
    return { frame, object.page, story };
}


/// Whether `a` and `b` lie within kSamePosition of each other, edge by edge.
bool nearlySameRect(const QRectF& a, const QRectF& b)
{
    const auto near = [](double x, double y) { return std::abs(x - y) < kSamePosition; };
    return near(a.left(), b.left()) && near(a.top(), b.top()) && near(a.right(), b.right())
        && near(a.bottom(), b.bottom());
}

/// Expects the layout of `story` in `edited` to have placed its tables' cells as in `fresh`.
void expectCellsPlacedLikeFresh(const LayoutSnapshot& edited, const LayoutSnapshot& fresh, core::Id story)
{
    const text::detail::StoryLayout* editedLayout = text::storyLayout(edited, story, 0);
    const text::detail::StoryLayout* freshLayout = text::storyLayout(fresh, story, 0);
    ASSERT_EQ(editedLayout != nullptr, freshLayout != nullptr) << "story " << story;
    if (!editedLayout)
        return;
    const text::StoryHash<text::PlacedCell>& placed = editedLayout->cellPlacements;
    EXPECT_EQ(placed.size(), freshLayout->cellPlacements.size()) << "cells placed in story " << story;
    for (const text::PlacedCell& want : freshLayout->cellPlacements) {
        const auto found = placed.constFind(want.story);
        ASSERT_NE(found, placed.cend()) << "cell story " << want.story << " not placed in story " << story;
        const text::PlacedCell& got = *found;
        EXPECT_TRUE(got.table == want.table && got.row == want.row && got.column == want.column
            && got.repeated == want.repeated && got.overset == want.overset
            && got.blockIndex == want.blockIndex && nearlySameRect(got.rect, want.rect)
            && nearlySameRect(got.contentRect, want.contentRect))
            << "cell story " << want.story << " placed otherwise in story " << story;
    }
}

/// A caret as the checks compare it: its frame, the block and line holding it, and its place.
Description describeCaret(const text::CaretGeometry& caret)
{
    Description out;
    out.add(QStringLiteral("%1 %2/%3 block %4 line %5 at # # to #")
                .arg(caret.found)
                .arg(caret.frame.frame)
                .arg(caret.frame.page)
                .arg(caret.blockIndex)
                .arg(caret.lineIndex),
        { caret.caretLine.x1(), caret.caretLine.y1(), caret.caretLine.y2() });
    return out;
}

/// A block as the block checks compare them: its frame and its index there; "none" for no block.
QString describeBlock(const text::StoryBlockRef& reference)
{
    return reference.block ? QStringLiteral("f%1 p%2 b%3").arg(reference.frame->key.frame).arg(reference.frame->key.page).arg(reference.index)
                           : QStringLiteral("none");
}

/// Whether two references name the same block of the same frame instance, or both none.
bool sameBlock(const text::StoryBlockRef& a, const text::StoryBlockRef& b)
{
    if (!a.block || !b.block)
        return !a.block && !b.block;
    return a.frame->key == b.frame->key && a.index == b.index;
}

/// Index in `references` of the block that shows `position`, found by walking them all; -1
/// when none does.
int walkToBlockAt(const QList<text::StoryBlockRef>& references, int position, bool upstream)
{
    for (qsizetype i = 0; i < references.size(); ++i) {
        const text::TextBlock* next = i + 1 < references.size() ? references.at(i + 1).block : nullptr;
        if (text::blockShowsPosition(*references.at(i).block, next, position, upstream))
            return int(i);
    }
    return -1;
}

/// Expects the search for the block showing a position of `story`, and for the blocks with
/// lines around it, to find what a walk over every block of the story finds: the search relies
/// on the blocks standing in text order, which edits must keep. The positions asked are the
/// story's ends and those at and beside every block's ends, where the two could differ.
void expectBlockSearchLikeWalk(const LayoutSnapshot& snapshot, core::Id story, int length)
{
    const QList<text::StoryBlockRef> walked = text::storyBlocks(snapshot, story, core::kNoId);
    const auto withLines = [&walked](int from, int step) {
        for (int i = from + step; i >= 0 && i < walked.size(); i += step)
            if (!walked.at(i).block->lines.isEmpty())
                return walked.at(i);
        return text::StoryBlockRef {};
    };
    QList<int> positions { 0, length };
    for (const text::StoryBlockRef& reference : walked)
        for (const int end : { reference.block->textStart, reference.block->textEnd })
            positions << end - 1 << end << end + 1;
    for (const int i : std::as_const(positions)) {
        if (i < 0 || i > length)
            continue;
        for (const bool upstream : { false, true }) {
            const int want = walkToBlockAt(walked, i, upstream);
            const text::StoryBlockAt found = text::storyBlockAt(snapshot, story, core::kNoId, i, upstream);
            const text::StoryBlockRef wanted = want < 0 ? text::StoryBlockRef {} : walked.at(want);
            ASSERT_TRUE(sameBlock(found.reference, wanted))
                << describeBlock(found.reference).toStdString() << " for " << describeBlock(wanted).toStdString()
                << ": story " << story << " position " << i << " upstream " << upstream;
            if (want < 0)
                continue;
            for (const bool forward : { false, true }) {
                const text::StoryBlockRef near
                    = text::adjacentStoryBlockWithLines(snapshot, story, core::kNoId, found, forward).reference;
                ASSERT_TRUE(sameBlock(near, withLines(want, forward ? 1 : -1)))
                    << "story " << story << " position " << i << (forward ? " after" : " before");
            }
        }
    }
}

QString describeHit(const text::HitResult& hit)
{
    return QStringLiteral("%1 s%2 i%3 t%4 f%5 c%6")
        .arg(hit.found)
        .arg(hit.story)
        .arg(hit.index)
        .arg(hit.trailing)
        .arg(hit.frame.frame)
        .arg(hit.cellStory);
}

/// Where a caret move lands, as the checks compare it.
Description describeMove(const text::CaretMoveResult& move)
{
    Description out;
    out.add(QStringLiteral("s%1 @%2 up%3 x # m%4")
                .arg(move.position.story)
                .arg(move.position.index)
                .arg(move.upstream)
                .arg(move.moved),
        { move.desiredX });
    return out;
}

/// Regions as the checks compare them: the frame of each and the corners of its polygon.
Description describeRegions(const QList<text::TextRegion>& regions)
{
    Description out;
    for (const text::TextRegion& region : regions) {
        out.add(QStringLiteral("f%1 p%2 s%3").arg(region.frame.frame).arg(region.frame.page).arg(region.spread));
        for (const QPointF& point : region.polygon)
            out.add(QStringLiteral("# #"), { point.x(), point.y() });
    }
    return out;
}

/// The problems a frame shows, as the checks compare them.
Description describeOverlays(const QList<text::FrameOverlay>& overlays)
{
    Description out;
    for (const text::FrameOverlay& overlay : overlays) {
        const QRectF box = overlay.polygon.boundingRect();
        out.add(QStringLiteral("k%1 s%2 %3+%4 # # # #")
                    .arg(overlay.kind)
                    .arg(overlay.story)
                    .arg(overlay.start)
                    .arg(overlay.length),
            { box.x(), box.y(), box.width(), box.height() });
    }
    return out;
}

/// A document colour as the painting checks tell colours apart; nothing for no colour.
bool paintInColour(QPainter& painter, const text::TextPaintStyle& style)
{
    const core::ColorValue& value = style.color;
    QColor colour;
    switch (value.space) {
    case core::ColorSpace::none:
        return false;
    case core::ColorSpace::cmyk:
    case core::ColorSpace::registration:
        colour = QColor::fromCmykF(value.c[0], value.c[1], value.c[2], value.c[3]);
        break;
    case core::ColorSpace::gray:
        colour = QColor::fromRgbF(value.c[0], value.c[0], value.c[0]);
        break;
    default:
        colour = QColor::fromRgbF(value.c[0], value.c[1], value.c[2]);
        break;
    }
    colour.setAlphaF(float(std::clamp(value.tint, 0.0, 1.0)));
    painter.setPen(QPen(colour));
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    return true;
}

/// Frame `key` of `snapshot` painted alone over `spread`, a pixel a point.
QImage paintedFrame(const LayoutSnapshot& snapshot, const FrameKey& key, const QRectF& spread)
{
    QImage image(spread.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-spread.topLeft());
    text::TextPaintOptions options;
    options.style = paintInColour;
    text::paintFrame(snapshot, painter, key, options);
    painter.end();
    return image;
}

/// What the document of the incremental layout tests holds besides its story and table.
struct DocumentShape
{
    int extraNotes = 0; ///< footnotes more, referred to across the story's paragraphs
    int tableAt = 6; ///< paragraph whose start anchors the table
    int headerRows = 1; ///< header rows of the table
    int footerRows = 0; ///< footer rows of the table
    int secondTableAt = -1; ///< paragraph holding a second table, in its text; -1 none
    /// Paragraph before which two paragraphs stand that each hold nothing but a table, the two
    /// tables alike; -1 none. Their paragraphs have the same text and attributes.
    int aloneTablesAt = -1;
    /// The frames after the first are all as wide as the second, so that paragraphs moved
    /// across them keep their breaks.
    bool evenFrames = false;
};

/// A story of body text threaded through one frame per page (the first one short), with a
/// footnote and a table in it, edited at random.
class IncrementalLayout : public ::testing::Test
{
protected:
    /// On single pages, or on facing pages when `facing` is set; a long story of
    /// `paragraphCount` paragraphs runs through larger frames. The table has `tableRows` rows.
    explicit IncrementalLayout(bool facing = false, int paragraphCount = kShortStory, int tableRows = kTableRows,
        const DocumentShape& shape = {})
        : fixture(kPages, facing)
    {
        QStringList paragraphs;
        for (int i = 0; i < paragraphCount; ++i)
            paragraphs << QStringLiteral("Paragraph %1 holds a few words that wrap over lines.").arg(i);
        story = fixture.addBodyStory(paragraphs.join(QChar::ParagraphSeparator), 12);
        const QList<QSizeF> sizes = paragraphCount > kShortStory
            ? QList<QSizeF> { { 200, 44 }, { 360, 560 }, { 300, 560 }, { 360, 560 } }
            : QList<QSizeF> { { 200, 44 }, { 200, 200 }, { 160, 150 }, { 200, 250 } };
        for (int page = 0; page < kPages; ++page) {
            QSizeF size = sizes.at(page);
            if (shape.evenFrames && page > 0)
                size.setWidth(sizes.at(1).width());
            frames.append(fixture.addFrame(story, QRectF(QPointF(20, 20), size), page));
        }
        note = fixture.builder.addStory(QStringLiteral("A note."), model::StoryKind::footnote, story);
        fixture.anchor(story, 30, model::AnchorKind::footnote, note);
        for (int n = 0; n < shape.extraNotes; ++n) {
            const int at = fixture.data()->story(story)->paragraph((n * 3 + 2) % paragraphCount).start + 3;
            fixture.anchor(story, at, model::AnchorKind::footnote,
                fixture.builder.addStory(
                    QStringLiteral("Extra note %1 with words.").arg(n), model::StoryKind::footnote, story));
        }
        // A table long enough to break across frames, repeating its header rows.
        const int tableAt = fixture.data()->story(story)->paragraph(shape.tableAt).start;
        QStringList cells;
        for (int row = 0; row < tableRows; ++row)
            cells << QStringLiteral("a%1").arg(row) << QStringLiteral("b%1").arg(row);
        cells[3] = QStringLiteral("b1 is longer");
        table = fixture.builder.addTable(story, tableAt, tableRows, 2, cells);
        fixture.builder.build([&](model::Draft& draft) {
            draft.table(table)->headerRows = shape.headerRows;
            draft.table(table)->footerRows = shape.footerRows;
        });
        if (shape.secondTableAt >= 0)
            addSecondTable(shape.secondTableAt);
        if (shape.aloneTablesAt >= 0)
            addTablesAlone(std::min(shape.aloneTablesAt, paragraphCount - 1));
        bodyStyle = fixture.builder.addParagraphStyle(QStringLiteral("Body"));
        accentStyle = fixture.builder.addCharacterStyle(QStringLiteral("Accent"));
        fixture.builder.build([&](model::Draft& draft) {
            model::Swatch ink;
            ink.id = draft.newId();
            ink.name = QStringLiteral("Ink");
            ink.color.space = core::ColorSpace::cmyk;
            ink.color.c = { 0.1, 0.9, 0.2, 0 };
            draft.data.swatches.append(ink);
            inkSwatch = ink.id;
        });
        // A running foot on the master, shown on every page with its own number.
        const MasterFrame foot = addMasterFrame(fixture, folioText());
        masterStory = foot.story;
        masterFrame = foot.frame;
        fixture.builder.build([&](model::Draft& draft) {
            model::Layer layer;
            layer.id = draft.newId();
            layer.name = QStringLiteral("Wraps");
            draft.data.layers.append(layer);
            wrapLayer = layer.id;
        });
        setupStep = fixture.document->undoIndex();
        before = fixture.data();
        published = layout.update(before, nullptr, {}).layout;
    }

    /// A table of three columns with a header and a footer row, two characters into paragraph
    /// `paragraph` of the story.
    void addSecondTable(int paragraph)
    {
        constexpr int kRows = 8;
        QStringList cells;
        for (int row = 0; row < kRows; ++row)
            cells << QStringLiteral("c%1").arg(row) << QStringLiteral("d%1 longer text").arg(row)
                  << QStringLiteral("e%1").arg(row);
        const int at = fixture.data()->story(story)->paragraph(paragraph).start + 2;
        const core::Id second = fixture.builder.addTable(story, at, kRows, 3, cells);
        fixture.builder.build([&](model::Draft& draft) {
            draft.table(second)->headerRows = 1;
            draft.table(second)->footerRows = 1;
        });
    }

    /// Two paragraphs before paragraph `paragraph`, each holding only a table of the same cells.
    void addTablesAlone(int paragraph)
    {
        constexpr int kRows = 4;
        const int at = fixture.data()->story(story)->paragraph(paragraph).start;
        fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(story);
            s.insert(at, model::makeStoryText(QStringLiteral("\u2029\u2029"), s.insertionCharAttr(at)));
        });
        QStringList cells;
        for (int i = 0; i < kRows * 2; ++i)
            cells << QStringLiteral("alone %1").arg(i);
        fixture.builder.addTable(story, at + 1, kRows, 2, cells);
        fixture.builder.addTable(story, at, kRows, 2, cells);
    }

    /// A position of `id` not next to an anchor, so that edits keep tables and notes in place.
    int freePosition(core::Id id)
    {
        const model::Story& s = *fixture.data()->story(id);
        for (int tries = 0; tries < 20; ++tries) {
            const int pos = std::uniform_int_distribution<int>(0, s.length())(random);
            const bool anchorNear = (pos > 0 && s.charAt(pos - 1) == QChar(core::kObjectReplacement))
                || (pos < s.length() && s.charAt(pos) == QChar(core::kObjectReplacement));
            if (!anchorNear)
                return pos;
        }
        return s.length();
    }

    void typeInto(core::Id id, const QString& text)
    {
        const int pos = freePosition(id);
        fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(id);
            s.insert(pos, model::makeStoryText(text, s.insertionCharAttr(pos)));
        });
    }

    /// Removes up to `length` characters holding no anchor; false when none was found.
    bool deleteFrom(core::Id id, int length, bool separatorOnly)
    {
        const model::Story& s = *fixture.data()->story(id);
        for (int tries = 0; tries < 20; ++tries) {
            const int pos = std::uniform_int_distribution<int>(0, std::max(0, s.length() - 1))(random);
            const int n = std::min(length, s.length() - pos);
            if (n <= 0)
                continue;
            const QString removed = s.text(pos, n);
            if (removed.contains(QChar(core::kObjectReplacement)))
                continue;
            if (separatorOnly && removed != QString(QChar::ParagraphSeparator))
                continue;
            fixture.builder.build([&](model::Draft& draft) { draft.story(id)->remove(pos, n); });
            return true;
        }
        return false;
    }

    /// A number from `low` to `high`, both included.
    int draw(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    /// Changes the properties of paragraph `paragraph` of the story (a random one when -1)
    /// through `change`, keeping the rest, as one committed step.
    void changeParagraph(const std::function<void(model::ParaProps&)>& change, int paragraph = -1)
    {
        if (paragraph < 0)
            paragraph = draw(0, fixture.data()->story(story)->paragraphCount() - 1);
        fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(story);
            const model::ParaAttrPtr old = s.paraAttr(paragraph);
            model::ParaProps props = old ? old->props : model::ParaProps {};
            change(props);
            s.setParaAttr(paragraph, model::makeParaAttr(old ? old->style : core::kNoId, props));
        });
    }

    /// The story of a random cell of the table; 0 when that cell is covered by a merged one.
    core::Id randomCellStory()
    {
        const model::Table* grid = fixture.data()->table(table);
        if (!grid || grid->cells.isEmpty())
            return core::kNoId;
        const core::Id cell = grid->cells.at(draw(0, int(grid->cells.size()) - 1)).story;
        return fixture.data()->story(cell) ? cell : core::kNoId;
    }

    // The edits a user makes, one kind each; every one names itself for the trace.

    QString typing()
    {
        typeInto(story, QStringLiteral("XYZ").left(draw(1, 3)));
        return QStringLiteral("typing");
    }
    QString deletion()
    {
        deleteFrom(story, draw(1, 4), false);
        return QStringLiteral("deletion");
    }
    QString paragraphSplit()
    {
        typeInto(story, QString(QChar::ParagraphSeparator));
        return QStringLiteral("paragraph split");
    }
    QString paragraphJoin()
    {
        // Long enough to find one: the story has a separator every 50 characters or so.
        for (int tries = 0; tries < 10 && !deleteFrom(story, 1, true); ++tries) { }
        return QStringLiteral("paragraph join");
    }
    QString breakCharacter()
    {
        static constexpr char16_t kBreaks[]
            = { core::kColumnBreak, core::kFrameBreak, core::kPageBreak, core::kOddPageBreak, core::kEvenPageBreak };
        typeInto(story, QString(QChar(kBreaks[draw(0, int(std::size(kBreaks)) - 1)])));
        return QStringLiteral("break character");
    }
    QString pageMarker()
    {
        static constexpr char16_t kMarkers[] = { core::kMarkerPageNumber, core::kMarkerNextPageNumber,
            core::kMarkerPreviousPageNumber, core::kMarkerLastPageNumber, core::kMarkerSection };
        typeInto(draw(0, 3) ? story : note, QString(QChar(kMarkers[draw(0, int(std::size(kMarkers)) - 1)])));
        return QStringLiteral("page marker");
    }
    QString typeSize()
    {
        model::CharProps props;
        props.size = draw(6, 20);
        const int length = fixture.data()->story(story)->length();
        const int start = draw(0, std::max(0, length - 1));
        fixture.styleRange(story, start, std::min(length - start, draw(1, 60)), props);
        return QStringLiteral("type size");
    }
    QString spaceBefore()
    {
        const int paragraph = draw(0, fixture.data()->story(story)->paragraphCount() - 1);
        model::ParaProps props;
        props.spaceBefore = draw(0, 3) * 6.0;
        fixture.setParagraph(story, paragraph, props);
        return QStringLiteral("space before");
    }
    QString keepOptions()
    {
        changeParagraph([&](model::ParaProps& p) {
            p.keepWithNextLines = draw(0, 3);
            p.keepLinesTogether = bool(draw(0, 1));
            p.keepFirstLines = draw(1, 3);
            p.keepLastLines = draw(1, 3);
        });
        return QStringLiteral("keep options");
    }
    QString paragraphStart()
    {
        changeParagraph([&](model::ParaProps& p) { p.start = core::ParagraphStart(draw(0, 5)); });
        return QStringLiteral("paragraph start");
    }
    QString list()
    {
        const int count = fixture.data()->story(story)->paragraphCount();
        const int first = draw(0, count - 1);
        const int last = std::min(count - 1, first + draw(0, 4));
        const auto type = core::ListType(draw(0, 2));
        for (int paragraph = first; paragraph <= last; ++paragraph)
            changeParagraph([&](model::ParaProps& p) { p.listType = type; }, paragraph);
        return QStringLiteral("list");
    }
    QString dropCap()
    {
        changeParagraph([&](model::ParaProps& p) {
            p.dropCapLines = draw(0, 3);
            p.dropCapChars = draw(1, 2);
        });
        return QStringLiteral("drop cap");
    }
    QString ruleAndSpaceAfter()
    {
        changeParagraph([&](model::ParaProps& p) {
            model::ParaRule rule;
            rule.on = true;
            rule.weight = draw(1, 4);
            rule.offset = draw(0, 8);
            (draw(0, 1) ? p.ruleAbove : p.ruleBelow) = rule;
            p.spaceAfter = draw(0, 2) * 5.0;
        });
        return QStringLiteral("rule and space after");
    }
    QString alignmentAndIndents()
    {
        changeParagraph([&](model::ParaProps& p) {
            p.alignment = core::Alignment(draw(0, 6));
            p.hyphenate = bool(draw(0, 1));
            p.leftIndent = draw(0, 3) * 10.0;
            p.firstLineIndent = draw(-1, 2) * 8.0;
        });
        return QStringLiteral("alignment and indents");
    }
    QString leading()
    {
        changeParagraph([&](model::ParaProps& p) { p.autoLeadingPercent = draw(80, 200); });
        return QStringLiteral("leading");
    }
    QString cellEdit()
    {
        // A character that keeps the cell's height, words that make it taller, or a deletion
        // that may make it shorter; the header row and rows at slice edges come up too.
        const core::Id cell = randomCellStory();
        if (cell == core::kNoId)
            return QStringLiteral("table cell edit");
        switch (draw(0, 2)) {
        case 0:
            typeInto(cell, QStringLiteral("x"));
            return QStringLiteral("table cell keystroke");
        case 1:
            typeInto(cell, QStringLiteral("cell text that wraps "));
            return QStringLiteral("table cell grows");
        default:
            deleteFrom(cell, draw(1, 12), false);
            return QStringLiteral("table cell deletion");
        }
    }
    QString rows()
    {
        // Rows, column widths and merged cells change the grid the cells' blocks sit in.
        const int count = int(fixture.data()->table(table)->rows.size());
        if (count > 2 && draw(0, 1))
            fixture.document->deleteRows(table, draw(0, count - 1), 1);
        else
            fixture.document->insertRows(table, draw(0, count), 1);
        return QStringLiteral("rows");
    }
    QString columnWidth()
    {
        fixture.document->setColumnWidth(table, draw(0, 1), 1, draw(4, 16) * 10.0);
        return QStringLiteral("column width");
    }
    QString merge()
    {
        const int row = draw(1, std::max(1, int(fixture.data()->table(table)->rows.size()) - 2));
        if (draw(0, 1))
            fixture.document->mergeCells(table, row, 0, row + 1, draw(0, 1));
        else
            fixture.document->unmergeCells(table, row, 0);
        return QStringLiteral("merge");
    }
    QString footnoteEdit()
    {
        typeInto(note, QStringLiteral("more "));
        return QStringLiteral("footnote edit");
    }
    QString footnoteGrows()
    {
        typeInto(note, QStringLiteral("a longer addition to the note that wraps over a line or two "));
        return QStringLiteral("footnote grows");
    }
    QString newFootnote()
    {
        const int position = freePosition(story);
        const QString text = QStringLiteral("Another note with words. ").repeated(draw(1, 12));
        fixture.anchor(story, position, model::AnchorKind::footnote,
            fixture.builder.addStory(text, model::StoryKind::footnote, story));
        return QStringLiteral("new footnote");
    }
    QString footnoteOptions()
    {
        const double between = draw(0, 2) * 4.0;
        fixture.builder.build([&](model::Draft& draft) {
            model::FootnoteOptions& notes = draft.data.settings.footnotes;
            notes.allowSplit = !notes.allowSplit;
            notes.spaceBetween = between;
        });
        return QStringLiteral("footnote options");
    }
    QString frameResize()
    {
        const double height = draw(3, 22) * 12.0;
        fixture.editObject(frames.at(draw(0, kPages - 1)), [&](model::PageObject& object) {
            object.rect.setHeight(height);
        });
        return QStringLiteral("frame resize");
    }
    QString columns()
    {
        model::TextFrameOptions options = test::columnOptions(draw(1, 3));
        options.balanceColumns = draw(0, 1);
        fixture.editObject(frames.at(draw(0, kPages - 1)), [&](model::PageObject& object) {
            object.props.textFrame = options;
        });
        return QStringLiteral("columns");
    }
    /// Changes the text frame options of `frame` through `change`, keeping the rest.
    void changeFrameOptions(core::Id frame, const std::function<void(model::TextFrameOptions&)>& change)
    {
        fixture.editObject(frame, [&](model::PageObject& object) {
            model::TextFrameOptions options = object.props.textFrame.value_or(model::TextFrameOptions {});
            change(options);
            object.props.textFrame = options;
        });
    }
    QString verticalJustification()
    {
        const core::Id frame = frames.at(draw(0, kPages - 1));
        const auto justify = model::VerticalJustification(draw(0, 3));
        changeFrameOptions(frame, [&](model::TextFrameOptions& options) { options.verticalJustify = justify; });
        return QStringLiteral("vertical justification");
    }
    QString threading()
    {
        // Unthread the last frame, or thread it back.
        const core::Id last = frames.constLast();
        fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(story);
            if (s.frames.contains(last)) {
                s.frames.removeAll(last);
                draft.object(last)->story = core::kNoId;
            } else {
                s.frames.append(last);
                draft.object(last)->story = story;
            }
        });
        return QStringLiteral("threading");
    }
    QString wrapAdded()
    {
        model::TextWrap wrap;
        wrap.mode = draw(0, 1) ? model::WrapMode::boundingBox : model::WrapMode::jumpObject;
        const QRectF rect(draw(0, 20) * 10.0, draw(0, 30) * 10.0, 60, 40);
        wraps.append(fixture.addWrapObject(rect, wrap, draw(0, kPages - 1)));
        return QStringLiteral("wrap added");
    }
    QString wrapMoved()
    {
        if (wraps.isEmpty())
            return wrapAdded();
        const core::Id wrap = wraps.at(draw(0, int(wraps.size()) - 1));
        const QPointF by(draw(-6, 6) * 10.0, draw(-6, 6) * 10.0);
        fixture.editObject(wrap, [&](model::PageObject& object) { object.rect.translate(by); });
        return QStringLiteral("wrap moved");
    }

    QString inlineObject()
    {
        // A shape or a text frame of its own story, anchored in the text.
        const QRectF rect(0, 0, draw(2, 8) * 10.0, draw(1, 6) * 10.0);
        core::Id object = core::kNoId;
        if (draw(0, 1)) {
            const core::Id inner = fixture.addStory(QStringLiteral("Inline words that wrap in the frame."));
            object = fixture.addFrame(inner, rect, 0);
            innerStories.append(inner);
        } else {
            object = fixture.builder.addObject(model::makeRectObject(model::ObjectKind::shape, rect), 0);
        }
        fixture.editObject(object, [&](model::PageObject& o) { o.anchorStory = story; });
        fixture.anchor(story, freePosition(story), model::AnchorKind::inlineObject, object);
        inlineObjects.append(object);
        return QStringLiteral("inline object");
    }
    QString inlineResized()
    {
        if (inlineObjects.isEmpty())
            return inlineObject();
        const core::Id object = inlineObjects.at(draw(0, int(inlineObjects.size()) - 1));
        const QSizeF size(draw(2, 8) * 10.0, draw(1, 6) * 10.0);
        fixture.editObject(object, [&](model::PageObject& o) { o.rect.setSize(size); });
        return QStringLiteral("inline resized");
    }
    QString inlineFrameTyping()
    {
        if (innerStories.isEmpty())
            return inlineObject();
        typeInto(innerStories.at(draw(0, int(innerStories.size()) - 1)), QStringLiteral("more words "));
        return QStringLiteral("inline frame typing");
    }
    QString nestedTable()
    {
        const core::Id cell = randomCellStory();
        if (cell == core::kNoId)
            return QStringLiteral("nested table");
        fixture.builder.addTable(cell, fixture.data()->story(cell)->length(), draw(1, 3), draw(1, 2));
        return QStringLiteral("nested table");
    }
    QString footnoteNumbering()
    {
        const auto restart = model::FootnoteRestart(draw(0, 3));
        const int startAt = draw(1, 3);
        fixture.builder.build([&](model::Draft& draft) {
            model::FootnoteOptions& notes = draft.data.settings.footnotes;
            notes.restart = restart;
            notes.startAt = startAt;
        });
        return QStringLiteral("footnote numbering");
    }
    QString noteInCell()
    {
        const core::Id cell = randomCellStory();
        if (cell == core::kNoId)
            return QStringLiteral("note in a cell");
        fixture.anchor(cell, 0, model::AnchorKind::footnote,
            fixture.builder.addStory(QStringLiteral("A note in a cell."), model::StoryKind::footnote, cell));
        return QStringLiteral("note in a cell");
    }

    /// A story the style and colour edits reach: mostly the main story, else its note or a cell.
    core::Id styledStory()
    {
        if (draw(0, 2))
            return story;
        const core::Id cell = randomCellStory();
        return draw(0, 1) || cell == core::kNoId ? note : cell;
    }
    QString paragraphStyle()
    {
        const core::Id target = styledStory();
        const int count = fixture.data()->story(target)->paragraphCount();
        const int first = draw(0, count - 1);
        const int last = std::min(count - 1, first + draw(0, 3));
        const core::Id style = draw(0, 3) ? bodyStyle : core::kNoId;
        fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(target);
            for (int paragraph = first; paragraph <= last; ++paragraph) {
                const model::ParaAttrPtr old = s.paraAttr(paragraph);
                s.setParaAttr(paragraph, model::makeParaAttr(style, old ? old->props : model::ParaProps {}));
            }
        });
        return QStringLiteral("paragraph style");
    }
    QString styleDefinition()
    {
        // What the style gives every paragraph that has it: the text of cells and notes too.
        const double size = draw(7, 16);
        const int leadingPercent = draw(90, 180);
        const double spaceBefore = draw(0, 2) * 6.0;
        const auto alignment = core::Alignment(draw(0, 6));
        fixture.builder.build([&](model::Draft& draft) {
            for (model::ParagraphStyle& style : draft.data.paragraphStyles) {
                if (style.id != bodyStyle)
                    continue;
                style.chars.size = size;
                style.para.autoLeadingPercent = leadingPercent;
                style.para.spaceBefore = spaceBefore;
                style.para.alignment = alignment;
            }
        });
        return QStringLiteral("style definition");
    }
    /// Changes the runs of a random range of a story the style and colour edits reach through
    /// `change`, keeping the rest, as one committed step.
    void changeRandomRange(const std::function<void(model::CharAttr&)>& change)
    {
        const core::Id target = styledStory();
        const int length = fixture.data()->story(target)->length();
        const int start = draw(0, std::max(0, length - 1));
        const int count = std::min(length - start, draw(1, 40));
        fixture.builder.build([&](model::Draft& draft) {
            draft.story(target)->mapCharAttrs(start, count, [&](const model::CharAttrPtr& old) {
                model::CharAttr attr = old ? *old : model::CharAttr {};
                change(attr);
                return model::makeCharAttr(attr);
            });
        });
    }
    QString characterStyle()
    {
        const core::Id style = draw(0, 3) ? accentStyle : core::kNoId;
        changeRandomRange([&](model::CharAttr& attr) { attr.style = style; });
        return QStringLiteral("character style");
    }
    QString characterStyleDefinition()
    {
        const double size = draw(6, 18);
        const double tracking = draw(-2, 4) * 25.0;
        const bool coloured = draw(0, 1);
        fixture.builder.build([&](model::Draft& draft) {
            for (model::CharacterStyle& style : draft.data.characterStyles) {
                if (style.id != accentStyle)
                    continue;
                style.props.size = size;
                style.props.tracking = tracking;
                style.props.fillSwatch = coloured ? std::optional<core::Id>(inkSwatch) : std::nullopt;
            }
        });
        return QStringLiteral("character style definition");
    }
    QString textColour()
    {
        const bool underline = draw(0, 1);
        changeRandomRange([&](model::CharAttr& attr) {
            attr.props.fillSwatch = inkSwatch;
            attr.props.underline = underline;
        });
        return QStringLiteral("text colour");
    }
    QString ruleColour()
    {
        changeParagraph([&](model::ParaProps& p) {
            model::ParaRule rule;
            rule.on = true;
            rule.weight = draw(1, 3);
            rule.swatch = inkSwatch;
            p.ruleBelow = rule;
        });
        return QStringLiteral("rule colour");
    }
    /// Takes a random id out of `ids`, which must not be empty.
    core::Id takeRandom(QList<core::Id>& ids) { return ids.takeAt(draw(0, int(ids.size()) - 1)); }
    /// The index of a random cell of the table; -1 when it has none.
    int randomCellIndex()
    {
        const model::Table* grid = fixture.data()->table(table);
        return grid && !grid->cells.isEmpty() ? draw(0, int(grid->cells.size()) - 1) : -1;
    }
    QString cellFill()
    {
        const int cell = randomCellIndex();
        if (cell < 0)
            return QStringLiteral("cell fill");
        fixture.builder.build(
            [&](model::Draft& draft) { draft.table(table)->cells[cell].fillSwatch = inkSwatch; });
        return QStringLiteral("cell fill");
    }
    QString swatchEdit()
    {
        // Only colours change: the layout may keep every line and recolour it.
        core::ColorValue colour;
        colour.space = core::ColorSpace::cmyk;
        colour.c = { draw(0, 10) / 10.0, draw(0, 10) / 10.0, 0, 0 };
        fixture.builder.build([&](model::Draft& draft) {
            for (model::Swatch& swatch : draft.data.swatches) {
                if (swatch.id == inkSwatch)
                    swatch.color = colour;
            }
        });
        return QStringLiteral("swatch edit");
    }
    QString frameMoved()
    {
        const QPointF by(draw(-4, 4) * 10.0, draw(-4, 4) * 10.0);
        fixture.editObject(frames.at(draw(0, kPages - 1)), [&](model::PageObject& object) {
            object.rect.translate(by);
        });
        return QStringLiteral("frame moved");
    }
    QString section()
    {
        // Page numbers change, the text does not: page number markers show other figures.
        const int page = draw(1, kPages - 1);
        const int startAt = draw(0, 1) ? draw(1, 120) : 0;
        fixture.builder.build([&](model::Draft& draft) {
            if (startAt == 0) {
                draft.data.pages[page].section.reset();
                return;
            }
            model::Section section;
            section.startAt = startAt;
            draft.data.pages[page].section = section;
        });
        return QStringLiteral("section");
    }
    QString wrapSettings()
    {
        if (wraps.isEmpty())
            return wrapAdded();
        model::TextWrap wrap;
        wrap.mode = model::WrapMode(draw(0, 4));
        wrap.side = model::WrapSide(draw(0, 3));
        wrap.offsets = { draw(0, 2) * 4.0, draw(0, 2) * 4.0, draw(0, 2) * 4.0, draw(0, 2) * 4.0 };
        fixture.editObject(wraps.at(draw(0, int(wraps.size()) - 1)),
            [&](model::PageObject& object) { object.props.textWrap = wrap; });
        return QStringLiteral("wrap settings");
    }
    QString wrapLayerShown()
    {
        // A wrap moved to the layer, then the layer hidden or shown: hidden objects wrap no text.
        const core::Id moved = wraps.isEmpty() ? core::kNoId : wraps.at(draw(0, int(wraps.size()) - 1));
        fixture.builder.build([&](model::Draft& draft) {
            if (moved != core::kNoId)
                draft.object(moved)->layer = wrapLayer;
            for (model::Layer& layer : draft.data.layers) {
                if (layer.id == wrapLayer)
                    layer.visible = !layer.visible;
            }
        });
        return QStringLiteral("wrap layer shown");
    }
    QString baselineGrid()
    {
        const double increment = draw(10, 18);
        fixture.builder.build(
            [&](model::Draft& draft) { draft.data.settings.grid.baselineIncrement = increment; });
        changeParagraph([&](model::ParaProps& p) { p.alignToBaselineGrid = bool(draw(0, 1)); });
        return QStringLiteral("baseline grid");
    }
    QString masterTyping()
    {
        typeInto(masterStory, QStringLiteral("foot "));
        return QStringLiteral("master typing");
    }
    QString pageInserted()
    {
        // The pages after it get other numbers; the frames stay on their pages.
        const int at = draw(0, int(fixture.data()->pages.size()));
        insertedPages.append(fixture.document->insertPages(at, 1, core::kNoId));
        return QStringLiteral("page inserted");
    }
    QString pageDeleted()
    {
        if (insertedPages.isEmpty())
            return pageInserted();
        fixture.document->deletePages({ takeRandom(insertedPages) });
        return QStringLiteral("page deleted");
    }
    QString pageMoved()
    {
        // A page moved with its frame: the thread keeps its order, the frame its page.
        const model::PageList& pages = fixture.data()->pages;
        const core::Id page = pages.at(draw(0, int(pages.size()) - 1)).id;
        fixture.document->movePages({ page }, draw(0, int(pages.size())));
        return QStringLiteral("page moved");
    }
    QString undo()
    {
        for (int steps = draw(1, 3); steps > 0 && fixture.document->undoIndex() > setupStep; --steps)
            fixture.document->undo();
        return QStringLiteral("undo");
    }
    QString redo()
    {
        for (int steps = draw(1, 3); steps > 0 && fixture.document->canRedo(); --steps)
            fixture.document->redo();
        return QStringLiteral("redo");
    }
    QString hyphenation()
    {
        const bool justified = draw(0, 1);
        const QString language = draw(0, 1) ? QStringLiteral("en-US") : QStringLiteral("de");
        changeParagraph([&](model::ParaProps& p) {
            p.alignment = justified ? core::Alignment::justifyLeft : core::Alignment::left;
            p.hyphenate = bool(draw(0, 2));
            p.hyphenMinWordLength = draw(3, 7);
            p.hyphenMinBefore = draw(1, 3);
            p.hyphenLadderLimit = draw(0, 2);
            p.hyphenationZone = draw(0, 3) * 12.0;
            p.hyphenateLastWord = bool(draw(0, 1));
        });
        changeRandomRange([&](model::CharAttr& attr) { attr.props.language = language; });
        return QStringLiteral("hyphenation");
    }
    QString spacingAndComposer()
    {
        changeParagraph([&](model::ParaProps& p) {
            p.alignment = core::Alignment(draw(0, 8));
            p.wordSpaceMin = 60.0 + draw(0, 3) * 10;
            p.wordSpaceDesired = 100.0;
            p.wordSpaceMax = 120.0 + draw(0, 4) * 20;
            p.letterSpaceMin = -draw(0, 2) * 2.0;
            p.letterSpaceMax = draw(0, 2) * 2.0;
            p.glyphScaleMin = 100.0 - draw(0, 2) * 2;
            p.glyphScaleMax = 100.0 + draw(0, 2) * 2;
            p.composer = draw(0, 1) ? core::Composer::paragraph : core::Composer::singleLine;
        });
        return QStringLiteral("spacing and composer");
    }
    QString tabs()
    {
        if (draw(0, 1)) {
            typeInto(story, QStringLiteral("\t"));
            return QStringLiteral("tab typed");
        }
        core::TabStops stops;
        for (int i = 0, n = draw(0, 3); i < n; ++i) {
            core::TabStop stop;
            stop.position = draw(2, 18) * 10.0;
            stop.align = core::TabAlignment(draw(0, 3));
            if (draw(0, 1))
                stop.leader = QStringLiteral(".");
            stops.append(stop);
        }
        std::sort(stops.begin(), stops.end(),
            [](const core::TabStop& a, const core::TabStop& b) { return a.position < b.position; });
        changeParagraph([&](model::ParaProps& p) { p.tabs = stops; });
        return QStringLiteral("tab stops");
    }
    QString characterShape()
    {
        const int shape = draw(0, 6);
        const int amount = draw(-2, 4);
        changeRandomRange([&](model::CharAttr& attr) {
            model::CharProps& props = attr.props;
            switch (shape) {
            case 0: props.tracking = amount * 50.0; break;
            case 1: props.baselineShift = amount * 2.0; break;
            case 2: props.caps = core::CapsMode(std::abs(amount) % 3); break;
            case 3: props.horizontalScale = 100.0 + amount * 15; break;
            case 4: props.position = core::PositionMode(std::abs(amount) % 3); break;
            case 5: props.noBreak = amount > 0; break;
            default:
                props.ligatures = amount > 0;
                props.kerning = core::KerningMode(std::abs(amount) % 2);
                break;
            }
        });
        return QStringLiteral("character shape");
    }
    QString frameInsets()
    {
        const double inset = draw(0, 3) * 6.0;
        const auto baseline = model::FirstBaseline(draw(0, 4));
        const double minimum = draw(0, 2) * 10.0;
        const bool ignoreWrap = draw(0, 3) == 0;
        changeFrameOptions(frames.at(draw(0, kPages - 1)), [&](model::TextFrameOptions& options) {
            options.insets = { inset, inset / 2, inset, inset / 2 };
            options.firstBaseline = baseline;
            options.firstBaselineMin = minimum;
            options.ignoreTextWrap = ignoreWrap;
        });
        return QStringLiteral("frame insets");
    }
    QString autoSize()
    {
        const auto mode = model::AutoSize(draw(0, 3));
        const auto anchor = model::ReferencePoint(draw(0, 8));
        changeFrameOptions(frames.at(draw(0, kPages - 1)), [&](model::TextFrameOptions& options) {
            options.autoSize = mode;
            options.autoSizeAnchor = anchor;
        });
        return QStringLiteral("auto size");
    }
    QString cellOptions()
    {
        const int cell = randomCellIndex();
        if (cell < 0)
            return QStringLiteral("cell options");
        const int row = cell / int(fixture.data()->table(table)->columnWidths.size());
        const double inset = draw(0, 4) * 3.0;
        const auto align = model::CellVerticalAlign(draw(0, 3));
        const int rotation = draw(0, 3) == 0 ? draw(1, 3) * 90 : 0;
        const bool exact = draw(0, 4) == 0;
        const double height = draw(1, 5) * 8.0;
        fixture.builder.build([&](model::Draft& draft) {
            model::Table& t = *draft.table(table);
            model::TableCell& c = t.cells[cell];
            c.insets = { inset, inset, inset, inset };
            c.verticalAlign = align;
            c.rotation = rotation;
            t.rows[row].mode = exact ? model::RowHeightMode::exactly : model::RowHeightMode::atLeast;
            t.rows[row].height = height;
        });
        return QStringLiteral("cell options");
    }
    QString tableLook()
    {
        const auto fills = model::AlternatingFills(draw(0, 2));
        const int firstCount = draw(1, 2);
        const double border = draw(0, 3) * 0.5;
        const int headers = draw(0, 2);
        const int footers = draw(0, 1);
        fixture.builder.build([&](model::Draft& draft) {
            model::Table& t = *draft.table(table);
            t.alternating = fills;
            t.alternatingFirstCount = firstCount;
            t.alternatingSecondSwatch = inkSwatch;
            t.border.weight = border;
            const int rows = int(t.rows.size());
            t.headerRows = std::min(headers, rows - 1);
            t.footerRows = std::min(footers, rows - 1 - t.headerRows);
        });
        return QStringLiteral("table look");
    }
    QString objectStyle()
    {
        // A style that sets the frame options, given to a frame, redefined, or taken away.
        model::TextFrameOptions options = test::columnOptions(draw(1, 2));
        options.insets = { draw(0, 2) * 5.0, 0, 0, 0 };
        const core::Id frame = frames.at(draw(0, kPages - 1));
        const bool apply = draw(0, 2) != 0;
        fixture.builder.build([&](model::Draft& draft) {
            if (frameStyle == core::kNoId) {
                model::ObjectStyle style;
                style.id = draft.newId();
                style.name = QStringLiteral("Columns");
                draft.data.objectStyles.append(style);
                frameStyle = style.id;
            }
            for (model::ObjectStyle& style : draft.data.objectStyles) {
                if (style.id == frameStyle)
                    style.props.textFrame = options;
            }
            model::PageObject& object = *draft.object(frame);
            object.style = apply ? frameStyle : core::kNoId;
            if (apply)
                object.props.textFrame.reset();
        });
        return QStringLiteral("object style");
    }
    QString listOptions()
    {
        changeParagraph([&](model::ParaProps& p) {
            p.listType = core::ListType(draw(1, 2));
            p.numberStyle = core::NumberStyle(draw(0, 5));
            p.numberFormat = draw(0, 1) ? QStringLiteral("^#.^t") : QStringLiteral("(^#)^>");
            p.listLevel = draw(0, 2);
            p.listContinue = bool(draw(0, 1));
            p.listStartAt = draw(0, 2) ? 1 : draw(2, 40);
        });
        return QStringLiteral("list options");
    }
    QString firstLineStyle()
    {
        const int lines = draw(0, 3);
        changeParagraph([&](model::ParaProps& p) {
            p.firstLineStyleLines = lines;
            p.firstLineCharStyle = accentStyle;
        });
        return QStringLiteral("first line style");
    }
    QString direction()
    {
        changeParagraph([&](model::ParaProps& p) { p.rightToLeft = bool(draw(0, 1)); });
        return QStringLiteral("direction");
    }
    QString frameTurned()
    {
        const double angle = draw(-2, 2) * 10.0;
        fixture.editObject(frames.at(draw(0, kPages - 1)), [&](model::PageObject& object) {
            const QPointF centre = object.rect.center();
            object.transform
                = QTransform().translate(centre.x(), centre.y()).rotate(angle).translate(-centre.x(), -centre.y());
        });
        return QStringLiteral("frame turned");
    }
    QString paste()
    {
        QStringList paragraphs;
        for (int i = 0, n = draw(1, 4); i < n; ++i)
            paragraphs << QStringLiteral("Pasted words that run on over a line or two of the frame %1.").arg(i);
        typeInto(story, paragraphs.join(QChar::ParagraphSeparator));
        return QStringLiteral("paste");
    }
    QString cut()
    {
        deleteFrom(story, draw(20, 200), false);
        return QStringLiteral("cut");
    }
    QString frameThreadedIn()
    {
        // A new frame anywhere in the thread, on any page: the frames after it take later text.
        const QRectF rect(QPointF(draw(0, 20) * 10.0, draw(25, 40) * 10.0), QSizeF(draw(8, 20) * 10.0, draw(3, 12) * 10.0));
        const core::Id frame
            = fixture.builder.addObject(model::makeRectObject(model::ObjectKind::textFrame, rect), draw(0, kPages - 1));
        const int at = draw(0, int(fixture.data()->story(story)->frames.size()));
        fixture.builder.build([&](model::Draft& draft) {
            draft.story(story)->frames.insert(at, frame);
            draft.object(frame)->story = story;
        });
        addedFrames.append(frame);
        return QStringLiteral("frame threaded in");
    }
    QString frameDeleted()
    {
        if (addedFrames.isEmpty())
            return frameThreadedIn();
        fixture.document->deleteObjects({ takeRandom(addedFrames) });
        return QStringLiteral("frame deleted");
    }
    QString storyThreadedOn()
    {
        // Notes numbered by the page they land on, first, in an update of its own: those of the
        // joined text then go on from the notes set on that page earlier in the thread, past
        // frames on other pages.
        if (fixture.data()->settings.footnotes.restart == model::FootnoteRestart::never) {
            fixture.builder.build([](model::Draft& draft) {
                draft.data.settings.footnotes.restart = model::FootnoteRestart::eachPage;
            });
            return QStringLiteral("notes restart each page");
        }
        const core::Id other = fixture.addStory(
            QStringLiteral("Joined words that run on over a line or two of the frame.\u2029And a few more."));
        fixture.anchor(other, draw(1, 50), model::AnchorKind::footnote,
            fixture.builder.addStory(QStringLiteral("A joined note."), model::StoryKind::footnote, other));
        const QRectF rect(QPointF(draw(0, 10) * 10.0, draw(10, 30) * 10.0), QSizeF(draw(12, 20) * 10.0, draw(6, 20) * 10.0));
        const core::Id frame = fixture.addFrame(other, rect, draw(0, 2) ? 0 : draw(1, kPages - 1));
        const QList<core::Id> thread = fixture.data()->story(story)->frames;
        if (!thread.isEmpty() && fixture.document->threadFrames(thread.constLast(), frame))
            addedFrames.append(frame);
        return QStringLiteral("story threaded on");
    }
    QString otherStory()
    {
        // A frame of another story that the main story's text wraps around; typing in it
        // changes nothing of the main story.
        if (!otherStories.isEmpty() && draw(0, 2)) {
            typeInto(otherStories.at(draw(0, int(otherStories.size()) - 1)), QStringLiteral("aside "));
            return QStringLiteral("other story typing");
        }
        const core::Id other = fixture.addStory(QStringLiteral("An aside in a frame of its own."));
        const QRectF rect(draw(0, 20) * 10.0, draw(0, 30) * 10.0, 70, 50);
        const core::Id frame = fixture.addFrame(other, rect, draw(0, kPages - 1));
        model::TextWrap wrap;
        wrap.mode = model::WrapMode::boundingBox;
        fixture.editObject(frame, [&](model::PageObject& object) { object.props.textWrap = wrap; });
        otherStories.append(other);
        wraps.append(frame);
        return QStringLiteral("other story");
    }
    QString masterOverride()
    {
        // The running foot overridden on a page, the override removed, or the master taken
        // off a page and given back.
        const model::PageList& pages = fixture.data()->pages;
        const core::Id page = pages.at(draw(0, int(pages.size()) - 1)).id;
        switch (draw(0, 2)) {
        case 0:
            if (const core::Id copy = fixture.document->overrideMasterItem(page, masterFrame))
                overrides.append(copy);
            return QStringLiteral("master override");
        case 1:
            if (!overrides.isEmpty())
                fixture.document->removeOverrides({ takeRandom(overrides) });
            return QStringLiteral("override removed");
        default: {
            const core::Id master = fixture.data()->masters.constFirst().id;
            const bool shows = fixture.data()->pages.at(fixture.data()->pageIndex(page)).master == master;
            fixture.document->applyMaster({ page }, shows ? core::kNoId : master);
            return QStringLiteral("master applied");
        }
        }
    }
    QString arrange()
    {
        // Only wraps stacked above a frame cut into its text: a wrap or a frame brought forward
        // or sent back changes which do.
        QList<core::Id> stacked = wraps;
        stacked += frames;
        const core::Id object = stacked.at(draw(0, int(stacked.size()) - 1));
        fixture.document->arrangeObjects({ object }, model::ArrangeMode(draw(0, 3)));
        return QStringLiteral("arrange");
    }
    QString group()
    {
        // Wraps grouped and ungrouped: a group's leaves wrap the text as they did alone.
        if (!groups.isEmpty() && draw(0, 1)) {
            fixture.document->ungroupObjects({ takeRandom(groups) });
            return QStringLiteral("ungroup");
        }
        if (wraps.size() < 2)
            return wrapAdded();
        const core::Id a = wraps.at(draw(0, int(wraps.size()) - 1));
        const core::Id b = wraps.at(draw(0, int(wraps.size()) - 1));
        if (const core::Id made = fixture.document->groupObjects({ a, b }))
            groups.append(made);
        return QStringLiteral("group");
    }
    /// Any object the edits know of: the book's frames, wraps, inline objects, frames threaded
    /// in and the running foot's overrides.
    core::Id anyObject()
    {
        QList<core::Id> objects = frames;
        objects += wraps;
        objects += inlineObjects;
        objects += addedFrames;
        objects += overrides;
        return objects.at(draw(0, int(objects.size()) - 1));
    }
    QString objectTouched()
    {
        // What the layout does not read: the picture must stay as it is, and the next edits
        // of the stories they show or wrap must still answer like a fresh layout.
        const core::Id object = anyObject();
        const int what = draw(0, 3);
        fixture.editObject(object, [&](model::PageObject& o) {
            switch (what) {
            case 0:
                o.name = QStringLiteral("Object %1").arg(draw(0, 99));
                break;
            case 1:
                o.locked = !o.locked;
                break;
            case 2: {
                model::Paint fill;
                fill.swatch = inkSwatch;
                fill.tint = draw(1, 10) * 10.0;
                o.props.fill = fill;
                o.props.strokeWeight = draw(0, 4);
                break;
            }
            default:
                o.nonPrinting = !o.nonPrinting;
                break;
            }
        });
        static const char* const kNames[] = { "object renamed", "object locked", "object recoloured",
            "object left out of print" };
        return QString::fromLatin1(kNames[what]);
    }
    QString objectShifted()
    {
        // Moved by its transform, its own coordinates kept: a frame's lines stay, its layout
        // stands elsewhere; a wrap cuts other places of the frames below it.
        const core::Id object = draw(0, 1) || wraps.isEmpty() ? frames.at(draw(0, kPages - 1)) : wraps.at(draw(0, int(wraps.size()) - 1));
        const QPointF by(draw(-4, 4) * 10.0, draw(-4, 4) * 10.0);
        fixture.editObject(object, [&](model::PageObject& o) { o.transform.translate(by.x(), by.y()); });
        return QStringLiteral("object shifted");
    }
    QString pathText()
    {
        // Text along a line: typed into, given other options, or the line moved.
        if (pathObject == core::kNoId) {
            pathStory = fixture.builder.addStory(QStringLiteral("Words along a line"), model::StoryKind::pathText);
            model::PageObject line = model::makeLineObject(QPointF(20, 400), QPointF(220, 380));
            line.textPath.story = pathStory;
            pathObject = fixture.builder.addObject(line, draw(0, kPages - 1));
            return QStringLiteral("path text");
        }
        switch (draw(0, 2)) {
        case 0:
            typeInto(pathStory, QStringLiteral("more "));
            return QStringLiteral("path text typing");
        case 1: {
            model::TextPathOptions options;
            options.story = pathStory;
            options.start = draw(0, 3) / 10.0;
            options.flip = draw(0, 1);
            options.spacing = draw(0, 2) * 2.0;
            fixture.editObject(pathObject, [&](model::PageObject& object) { object.textPath = options; });
            return QStringLiteral("path text options");
        }
        default: {
            const QPointF by(draw(-3, 3) * 10.0, draw(-3, 3) * 10.0);
            fixture.editObject(pathObject, [&](model::PageObject& object) { object.transform.translate(by.x(), by.y()); });
            return QStringLiteral("path moved");
        }
        }
    }

    /// Drops the records an undo or a deleted page took away from the lists the edits pick from.
    void forgetMissing()
    {
        const model::DocumentData& data = *fixture.data();
        const auto objectGone = [&](core::Id id) { return data.object(id) == nullptr; };
        wraps.removeIf(objectGone);
        inlineObjects.removeIf(objectGone);
        innerStories.removeIf([&](core::Id id) { return data.story(id) == nullptr; });
        otherStories.removeIf([&](core::Id id) { return data.story(id) == nullptr; });
        addedFrames.removeIf(objectGone);
        overrides.removeIf(objectGone);
        groups.removeIf(objectGone);
        if (pathObject != core::kNoId && objectGone(pathObject))
            pathObject = pathStory = core::kNoId;
        insertedPages.removeIf([&](core::Id id) { return data.pageIndex(id) < 0; });
    }

    /// One random edit of the first `kinds` kinds a user makes; typing comes up twice as often.
    QString randomEdit(int kinds)
    {
        using Edit = QString (IncrementalLayout::*)();
        static constexpr Edit kEdits[] = { &IncrementalLayout::typing, &IncrementalLayout::typing,
            &IncrementalLayout::deletion, &IncrementalLayout::paragraphSplit, &IncrementalLayout::paragraphJoin,
            &IncrementalLayout::breakCharacter, &IncrementalLayout::pageMarker, &IncrementalLayout::typeSize,
            &IncrementalLayout::spaceBefore, &IncrementalLayout::keepOptions, &IncrementalLayout::paragraphStart,
            &IncrementalLayout::list, &IncrementalLayout::dropCap, &IncrementalLayout::ruleAndSpaceAfter,
            &IncrementalLayout::alignmentAndIndents, &IncrementalLayout::leading, &IncrementalLayout::cellEdit,
            &IncrementalLayout::rows, &IncrementalLayout::columnWidth, &IncrementalLayout::merge,
            &IncrementalLayout::footnoteEdit, &IncrementalLayout::footnoteGrows, &IncrementalLayout::newFootnote,
            &IncrementalLayout::footnoteOptions, &IncrementalLayout::frameResize, &IncrementalLayout::columns,
            &IncrementalLayout::verticalJustification, &IncrementalLayout::threading, &IncrementalLayout::wrapAdded,
            &IncrementalLayout::wrapMoved,
            // kTextAndFrameEdits end here.
            &IncrementalLayout::inlineObject, &IncrementalLayout::inlineResized,
            &IncrementalLayout::inlineFrameTyping, &IncrementalLayout::nestedTable,
            &IncrementalLayout::footnoteNumbering, &IncrementalLayout::noteInCell,
            // kEditsUpToCellNotes end here.
            &IncrementalLayout::paragraphStyle, &IncrementalLayout::styleDefinition,
            &IncrementalLayout::characterStyle, &IncrementalLayout::characterStyleDefinition,
            &IncrementalLayout::textColour, &IncrementalLayout::ruleColour, &IncrementalLayout::cellFill,
            &IncrementalLayout::swatchEdit, &IncrementalLayout::frameMoved, &IncrementalLayout::section,
            &IncrementalLayout::pageInserted, &IncrementalLayout::pageDeleted, &IncrementalLayout::pageMoved,
            &IncrementalLayout::masterTyping, &IncrementalLayout::wrapSettings,
            &IncrementalLayout::wrapLayerShown, &IncrementalLayout::baselineGrid, &IncrementalLayout::undo,
            &IncrementalLayout::redo,
            // kEditsUpToRedo end here.
            &IncrementalLayout::hyphenation, &IncrementalLayout::spacingAndComposer, &IncrementalLayout::tabs,
            &IncrementalLayout::characterShape, &IncrementalLayout::frameInsets, &IncrementalLayout::autoSize,
            &IncrementalLayout::cellOptions, &IncrementalLayout::tableLook, &IncrementalLayout::objectStyle,
            &IncrementalLayout::listOptions, &IncrementalLayout::firstLineStyle, &IncrementalLayout::direction,
            &IncrementalLayout::frameTurned, &IncrementalLayout::paste, &IncrementalLayout::cut,
            &IncrementalLayout::frameThreadedIn, &IncrementalLayout::frameDeleted, &IncrementalLayout::otherStory,
            &IncrementalLayout::pathText, &IncrementalLayout::masterOverride, &IncrementalLayout::arrange,
            &IncrementalLayout::group,
            // kAllEdits end here.
            &IncrementalLayout::objectTouched, &IncrementalLayout::objectTouched, &IncrementalLayout::objectShifted,
            // kAllEditsAndObjectTouches end here.
            &IncrementalLayout::storyThreadedOn, &IncrementalLayout::storyThreadedOn,
            &IncrementalLayout::storyThreadedOn };
        static_assert(std::size(kEdits) == kAllEditsAndStoriesThreadedOn);
        const QString edit = (this->*kEdits[draw(0, std::min(kinds, kAllEditsAndStoriesThreadedOn) - 1)])();
        forgetMissing();
        return edit;
    }

    /// Every story the layout shows: the main story, its note, its cells, the running foot, the
    /// other stories and the text on the path.
    QList<core::Id> shownStories() const
    {
        QList<core::Id> ids { story, note, masterStory };
        ids += otherStories;
        if (pathStory != core::kNoId && fixture.data()->story(pathStory))
            ids.append(pathStory);
        if (const model::Table* grid = fixture.data()->table(table)) {
            for (const model::TableCell& cell : grid->cells) {
                if (cell.story != core::kNoId)
                    ids.append(cell.story);
            }
        }
        return ids;
    }

    /// Compares every query of `edited` with those of `fresh`.
    void expectSameAnswers(const LayoutSnapshot& edited, const LayoutSnapshot& fresh)
    {
        const model::DocumentData& data = *fixture.data();
        for (int spread = 0; spread < data.spreadCount(); ++spread) {
            SCOPED_TRACE(spread);
            const QRectF bounds = data.spread(spread).bounds;
            const QList<FrameKey> keys = fresh.framesOnSpread(spread);
            ASSERT_EQ(edited.framesOnSpread(spread), keys);
            for (const FrameKey& key : keys) {
                const text::FrameLayout* a = edited.frame(key);
                const text::FrameLayout* b = fresh.frame(key);
                ASSERT_EQ(a != nullptr, b != nullptr);
                if (a) {
                    EXPECT_EQ(describeFrame(*a), describeFrame(*b)) << "frame " << key.frame;
                    EXPECT_EQ(describeOverlays(text::frameOverlays(edited, key)),
                        describeOverlays(text::frameOverlays(fresh, key)))
                        << "frame " << key.frame;
                    // What is drawn, colours included, which the descriptions leave out.
                    const QImage painted = paintedFrame(edited, key, bounds);
                    const QImage expected = paintedFrame(fresh, key, bounds);
                    if (painted != expected) {
                        // Into the test's working folder, for a person to compare.
                        const QString name = QStringLiteral("incremental-frame-%1-page-%2-%3.png")
                                                 .arg(key.frame)
                                                 .arg(key.page);
                        painted.save(name.arg(QStringLiteral("edited")));
                        expected.save(name.arg(QStringLiteral("fresh")));
                        ADD_FAILURE() << "frame " << key.frame << " paints otherwise; see "
                                      << name.arg(QStringLiteral("*")).toStdString();
                    }
                }
            }
            for (double y = bounds.top(); y < bounds.bottom(); y += kProbeStep) {
                for (double x = bounds.left(); x < bounds.right(); x += kProbeStep * 3) {
                    const QPointF point(x, y);
                    ASSERT_EQ(describeHit(text::hitTest(edited, spread, point)),
                        describeHit(text::hitTest(fresh, spread, point)))
                        << "hit at " << x << "," << y;
                    const text::CellHit cellA = text::cellAt(edited, spread, point);
                    const text::CellHit cellB = text::cellAt(fresh, spread, point);
                    ASSERT_TRUE(cellA.cell == cellB.cell && cellA.story == cellB.story)
                        << "cell at " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(text::oversetStories(edited), text::oversetStories(fresh));
        EXPECT_EQ(text::usedFonts(edited), text::usedFonts(fresh));
        EXPECT_TRUE(text::autoSizeChanges(edited) == text::autoSizeChanges(fresh));
        EXPECT_EQ(text::rowHeights(edited, table), text::rowHeights(fresh, table));
        for (const core::Id id : shownStories()) {
            const model::Story* shown = data.story(id);
            ASSERT_TRUE(shown);
            EXPECT_EQ(text::textStatistics(edited, id), text::textStatistics(fresh, id));
            EXPECT_EQ(text::oversetCount(edited, id), text::oversetCount(fresh, id));
            expectCellsPlacedLikeFresh(edited, fresh, id);
            EXPECT_EQ(describeRegions(text::rangeRegions(edited, id, 0, shown->length())),
                describeRegions(text::rangeRegions(fresh, id, 0, shown->length())))
                << "story " << id;
            // Line and paragraph moves at every few positions: they walk the lines of frames
            // before and after the position.
            static constexpr text::CaretMove kMoves[] = { text::CaretMove::lineUp, text::CaretMove::lineDown,
                text::CaretMove::lineStart, text::CaretMove::lineEnd, text::CaretMove::paragraphDown,
                text::CaretMove::wordRight };
            for (int i = 0; i <= shown->length(); i += kMoveStep) {
                const text::TextPosition position { id, i };
                ASSERT_EQ(text::lineRange(edited, position, false), text::lineRange(fresh, position, false))
                    << "story " << id << " position " << i;
                ASSERT_EQ(text::isOverset(edited, position), text::isOverset(fresh, position))
                    << "story " << id << " position " << i;
                for (const text::CaretMove move : kMoves) {
                    ASSERT_EQ(describeMove(text::moveCaret(edited, position, move, -1, false)),
                        describeMove(text::moveCaret(fresh, position, move, -1, false)))
                        << "story " << id << " position " << i << " move " << int(move);
                }
            }
            expectBlockSearchLikeWalk(edited, id, shown->length());
            for (int i = 0; i <= shown->length(); ++i) {
                for (const bool upstream : { false, true }) {
                    const text::TextPosition position { id, i };
                    ASSERT_EQ(describeCaret(text::locate(edited, position, upstream)),
                        describeCaret(text::locate(fresh, position, upstream)))
                        << "story " << id << " position " << i << " upstream " << upstream;
                }
            }
        }
    }

    /// Expects every frame of `edited` that no update reported changed to show what it showed
    /// in `published`: the screen repaints only the frames reported.
    void expectUnreportedFramesKept(const LayoutSnapshot& edited, const QList<FrameKey>& reported)
    {
        const model::DocumentData& data = *fixture.data();
        for (int spread = 0; spread < data.spreadCount(); ++spread) {
            const QRectF bounds = data.spread(spread).bounds;
            for (const FrameKey& key : edited.framesOnSpread(spread)) {
                if (reported.contains(key))
                    continue;
                const text::FrameLayout* now = edited.frame(key);
                const text::FrameLayout* then = published.frame(key);
                ASSERT_TRUE(then) << "frame " << key.frame << " appeared unreported";
                EXPECT_EQ(describeFrame(*now, StoryPositions::left), describeFrame(*then, StoryPositions::left))
                    << "frame " << key.frame << " changed unreported";
                EXPECT_TRUE(paintedFrame(edited, key, bounds) == paintedFrame(published, key, bounds))
                    << "frame " << key.frame << " paints otherwise, unreported";
            }
        }
    }

    test::ComposeFixture fixture;
    text::DocumentLayout layout;
    std::shared_ptr<const model::DocumentData> before;
    LayoutSnapshot published; ///< the layout last published
    core::Id story = core::kNoId;
    core::Id note = core::kNoId;
    core::Id table = core::kNoId;
    QList<core::Id> frames;
    QList<core::Id> wraps; ///< objects with a text wrap, added by the edits
    QList<core::Id> inlineObjects; ///< objects anchored in the text, added by the edits
    QList<core::Id> innerStories; ///< stories of the inline text frames
    QList<core::Id> otherStories; ///< stories of frames the main story wraps around
    QList<core::Id> addedFrames; ///< frames the edits threaded into the main story
    core::Id masterFrame = core::kNoId; ///< the running foot's frame, on the master
    QList<core::Id> overrides; ///< page copies of the running foot's frame
    QList<core::Id> groups; ///< groups of wraps the edits made
    core::Id pathObject = core::kNoId; ///< the line carrying text, once an edit made it
    core::Id pathStory = core::kNoId; ///< the text on the line
    core::Id bodyStyle = core::kNoId; ///< the paragraph style the style edits apply and change
    core::Id accentStyle = core::kNoId; ///< the character style the style edits apply and change
    core::Id masterStory = core::kNoId; ///< the running foot's story, on the master
    core::Id wrapLayer = core::kNoId; ///< a layer the layer edit moves wraps to, shown or hidden
    core::Id inkSwatch = core::kNoId; ///< the swatch the colour edits apply and change
    core::Id frameStyle = core::kNoId; ///< the object style the style edit makes, applies and changes
    QList<core::Id> insertedPages; ///< empty pages the page edits added
    int setupStep = 0; ///< undo index of the document as set up: undo goes no further back
    std::mt19937 random { 20261217 };
};

TEST_F(IncrementalLayout, TypingInAnEarlierFrameMovesTheRangesOfLaterOnes)
{
    // The case that once kept frame 2's old offsets: lines of later frames do not move.
    test::ComposeFixture small(2);
    const core::Id shown = small.addStory(test::numberedParagraphs(6));
    const core::Id first = small.addFrame(shown, QRectF(0, 0, 200, 44), 0);
    const core::Id second = small.addFrame(shown, QRectF(0, 0, 200, 200), 1);
    text::DocumentLayout driver;
    const std::shared_ptr<const model::DocumentData> old = small.data();
    driver.update(old, nullptr, {});
    small.builder.build([&](model::Draft& draft) {
        model::Story& s = *draft.story(shown);
        s.insert(1, model::makeStoryText(QStringLiteral("XYZ"), s.insertionCharAttr(1)));
    });
    const model::ChangeSet change = model::computeChanges(*old, *small.data());
    const LayoutSnapshot edited = driver.update(small.data(), &change, {}).layout;
    text::DocumentLayout scratch;
    const LayoutSnapshot fresh = scratch.update(small.data(), nullptr, {}).layout;
    for (const core::Id frame : { first, second }) {
        SCOPED_TRACE(frame);
        const FrameKey key { frame, 0 };
        int editedStart = 0, editedEnd = 0, freshStart = 0, freshEnd = 0;
        text::frameTextRange(edited, key, editedStart, editedEnd);
        text::frameTextRange(fresh, key, freshStart, freshEnd);
        EXPECT_EQ(editedStart, freshStart);
        EXPECT_EQ(editedEnd, freshEnd);
    }
    const int end = small.data()->story(shown)->length();
    EXPECT_TRUE(text::locate(edited, { shown, end }, false).found);
}

TEST_F(IncrementalLayout, ACellKeystrokeChangesOnlyTheFrameShowingTheCell)
{
    // A table of 30 rows through three frames of about ten rows each.
    test::ComposeFixture tables(3);
    const core::Id host = tables.addStory(QStringLiteral("x"));
    const QList<FrameKey> keys = frameOnEachPage(tables, host, 3);
    const core::Id grid = tables.builder.addTable(host, 0, 30, 2);
    text::DocumentLayout driver;
    const std::shared_ptr<const model::DocumentData> old = tables.data();
    const text::UpdateResult first = driver.update(old, nullptr, {});
    ASSERT_TRUE(first.complete);
    for (const FrameKey& key : keys)
        ASSERT_TRUE(first.layout.frame(key) && !first.layout.frame(key)->tables.isEmpty());

    // A cell in the first frame, which also shows the paragraph holding the table, and one in
    // the last, whose keystroke composes that paragraph again to the same lines.
    const int lastFrameRow = first.layout.frame(keys.at(2))->tables.constFirst().rows.constFirst();
    std::shared_ptr<const model::DocumentData> edited = old;
    text::UpdateResult shown = first;
    for (const auto& [row, frame] : { std::pair { 1, 0 }, std::pair { lastFrameRow, 2 } }) {
        SCOPED_TRACE(row);
        const core::Id cell = tables.data()->table(grid)->cells.at(row * 2).story;
        tables.builder.build([&](model::Draft& draft) {
            draft.story(cell)->insert(0, model::makeStoryText(QStringLiteral("typed"), {}));
        });
        const model::ChangeSet change = model::computeChanges(*edited, *tables.data());
        edited = tables.data();
        const text::UpdateResult typed = driver.update(tables.data(), &change, {});
        ASSERT_TRUE(typed.complete);
        ASSERT_FALSE(typed.layout.frame(keys.at(frame))->tables.isEmpty());
        EXPECT_EQ(typed.changedFrames, QList<FrameKey> { keys.at(frame) });
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(f);
            if (f == frame)
                continue;
            EXPECT_EQ(typed.layout.frame(keys.at(f)), shown.layout.frame(keys.at(f)));
            EXPECT_EQ(typed.layout.frameSequence(keys.at(f)), shown.layout.frameSequence(keys.at(f)));
        }
        shown = typed;
    }
}

/// Updates `layout` to `after` with `change`; an update cut by the budget of `options` is
/// resumed slice by slice until it completes or makes no progress.
text::UpdateResult updateToTheEnd(text::DocumentLayout& layout, const std::shared_ptr<const model::DocumentData>& after,
    const model::ChangeSet* change, const text::UpdateOptions& options)
{
    text::UpdateResult result = layout.update(after, change, options);
    for (int slice = 0; slice < kMaxSlices && !result.complete; ++slice)
        result = layout.resume(0);
    return result;
}

/// Expects each frame of `keys` to show in `edited` what it shows in `fresh`.
void expectFramesLikeFresh(
    const LayoutSnapshot& edited, const LayoutSnapshot& fresh, const QList<FrameKey>& keys)
{
    for (const FrameKey& key : keys) {
        EXPECT_TRUE(edited.frame(key) && fresh.frame(key));
        if (edited.frame(key) && fresh.frame(key)) {
            EXPECT_EQ(describeFrame(*edited.frame(key)), describeFrame(*fresh.frame(key)))
                << "frame " << key.frame;
        }
    }
}

/// Expects every frame on `spreads` to show in `now` what it showed in `shown`, the layout
/// published before, or what it shows in `fresh`: once a run published the spreads on screen,
/// the runs after it never take their text away.
void expectSpreadsKept(const LayoutSnapshot& shown, const LayoutSnapshot& now, const LayoutSnapshot& fresh,
    const QList<int>& spreads)
{
    for (const int spread : spreads) {
        for (const FrameKey& key : fresh.framesOnSpread(spread)) {
            const text::FrameLayout* frame = now.frame(key);
            ASSERT_TRUE(frame) << "frame " << key.frame << " on spread " << spread;
            const Description showing = describeFrame(*frame);
            const text::FrameLayout* before = shown.frame(key);
            const bool kept = before && showing == describeFrame(*before);
            EXPECT_TRUE(kept || showing == describeFrame(*fresh.frame(key)))
                << "frame " << key.frame << " on spread " << spread << " shows "
                << showing.text().toStdString();
        }
    }
}

/// How an update learns what changed.
enum class Described
{
    byChange, ///< the edit's change is given
    bySnapshots, ///< no change is given: the driver compares the snapshots
};

/// Updates `layout` with the change from `before` to the fixture's snapshot, which becomes
/// `before`, and expects each frame of `keys` to show what a fresh layout shows; returns the
/// edited and fresh layouts. An update cut by the budget of `options` is resumed slice by slice
/// and must complete.
std::pair<LayoutSnapshot, LayoutSnapshot> updateLikeFresh(test::ComposeFixture& fixture, text::DocumentLayout& layout,
    std::shared_ptr<const model::DocumentData>& before, const QList<FrameKey>& keys,
    const text::UpdateOptions& options = {}, Described described = Described::byChange)
{
    const std::shared_ptr<const model::DocumentData> after = fixture.data();
    const model::ChangeSet change = model::computeChanges(*before, *after);
    before = after;
    const text::UpdateResult result
        = updateToTheEnd(layout, after, described == Described::byChange ? &change : nullptr, options);
    EXPECT_TRUE(result.complete);
    const LayoutSnapshot edited = result.layout;
    text::DocumentLayout scratch;
    const LayoutSnapshot fresh = scratch.update(after, nullptr, {}).layout;
    expectFramesLikeFresh(edited, fresh, keys);
    return { edited, fresh };
}

TEST(IncrementalLayoutOfPageNumbers, NewSectionsRenumberThePageMarkers)
{
    // Only the numbering changes, no text: the lines showing page numbers are set again, the
    // text after a break to an odd page goes where the new numbers send it, and footnotes
    // numbered by section count again.
    test::ComposeFixture fixture(4);
    const QString folio = folioText();
    const core::Id story
        = fixture.addStory(folio + QChar(core::kFrameBreak) + folio + QChar(core::kOddPageBreak) + folio);
    QList<FrameKey> keys = frameOnEachPage(fixture, story, 3);
    // The folio on the master too, as the master spread shows it.
    const MasterFrame foot = addMasterFrame(fixture, folio);
    keys.append({ foot.frame, foot.page });
    fixture.builder.build([](model::Draft& draft) {
        draft.data.settings.footnotes.restart = model::FootnoteRestart::eachSection;
    });
    for (const int at : { int(folio.size()) + 1, 0 }) {
        fixture.anchor(story, at, model::AnchorKind::footnote,
            fixture.builder.addStory(QStringLiteral("A note."), model::StoryKind::footnote, story));
    }
    text::DocumentLayout layout;
    std::shared_ptr<const model::DocumentData> before = fixture.data();
    layout.update(before, nullptr, {});
    const auto startSection = [&](int page, const std::optional<model::Section>& section) {
        return [&fixture, page, section] {
            fixture.builder.build([&](model::Draft& draft) { draft.data.pages[page].section = section; });
        };
    };
    model::Section roman;
    roman.style = core::NumberStyle::lowerRoman;
    roman.startAt = 41; // the third page is even now
    model::Section prefixed;
    prefixed.startAt = 7;
    prefixed.prefix = QStringLiteral("B-");
    prefixed.includePrefix = true;
    prefixed.marker = QStringLiteral(" Annex");
    const std::pair<const char*, std::function<void()>> steps[] = {
        // The frames stay on their pages, which come after one more now.
        { "a page without frames moved first",
            [&] { fixture.document->movePages({ fixture.builder.page(3) }, 0); } },
        { "odd roman from the second page", startSection(1, roman) },
        { "prefixed on the first page", startSection(0, prefixed) },
        { "the second page continues", startSection(1, std::nullopt) },
        { "a section on every page",
            [&] {
                fixture.builder.build([](model::Draft& draft) {
                    for (qsizetype i = 0; i < draft.data.pages.size(); ++i) {
                        model::Section own;
                        own.startAt = 10 * int(i + 1);
                        draft.data.pages[i].section = own;
                    }
                });
            } },
        // Every page keeps its number; only the last one is another.
        { "the first page moved last",
            [&] { fixture.document->movePages({ fixture.data()->pages.constFirst().id }, 4); } },
    };
    for (const auto& [name, edit] : steps) {
        SCOPED_TRACE(name);
        edit();
        const auto [edited, fresh] = updateLikeFresh(fixture, layout, before, keys);
        EXPECT_EQ(text::textStatistics(edited, story), text::textStatistics(fresh, story));
    }
}

/// Pages of the spine alignment test: a single first page, a spread and a single last page.
constexpr int kSpinePages = 4;

TEST(IncrementalLayoutOfPageNumbers, PagesTurnedToTheOtherSideAlignTheirTextAgain)
{
    // Facing pages, a line aligned towards the spine in a frame on each: new numbers make odd
    // pages even and the reverse, and the lines go to the other edge, though no text changed.
    test::ComposeFixture fixture(kSpinePages, true);
    const QString paragraph = QStringLiteral("To the spine");
    const core::Id story = fixture.addStory(QStringList(kSpinePages, paragraph).join(QChar(0x2029)));
    model::ParaProps spine;
    spine.alignment = core::Alignment::towardsSpine;
    QList<FrameKey> keys;
    for (int page = 0; page < kSpinePages; ++page) {
        fixture.setParagraph(story, page, spine);
        keys.append({ fixture.addFrame(story, QRectF(0, 0, 200, 16), page), fixture.builder.page(page) });
    }
    text::DocumentLayout layout;
    std::shared_ptr<const model::DocumentData> before = fixture.data();
    const LayoutSnapshot first = layout.update(before, nullptr, {}).layout;
    const auto startSection = [&](int page, int startAt) {
        fixture.builder.build([&](model::Draft& draft) {
            model::Section section;
            section.startAt = startAt;
            draft.data.pages[page].section = section;
        });
    };
    bool turned = false;
    for (const auto& [page, startAt] : { std::pair { 2, 6 }, std::pair { 1, 3 }, std::pair { 3, 9 } }) {
        SCOPED_TRACE(page);
        startSection(page, startAt);
        const LayoutSnapshot edited = updateLikeFresh(fixture, layout, before, keys).first;
        for (const FrameKey& key : keys)
            turned = turned || describeFrame(*edited.frame(key)) != describeFrame(*first.frame(key));
    }
    EXPECT_TRUE(turned) << "no line went to the other edge";
}

TEST(IncrementalLayoutOfAMasterFrame, MovedPagesShowTheirFrames)
{
    // The master's frame shows on every page; pages moved, inserted and deleted keep showing it.
    test::ComposeFixture fixture(4);
    const core::Id footFrame
        = addMasterFrame(fixture, QStringLiteral("Page ") + QChar(core::kMarkerPageNumber)).frame;
    text::DocumentLayout layout;
    std::shared_ptr<const model::DocumentData> before = fixture.data();
    layout.update(before, nullptr, {});
    const auto pageKeys = [&] {
        QList<FrameKey> keys;
        for (const model::Page& page : fixture.data()->pages)
            keys.append({ footFrame, page.id });
        return keys;
    };
    fixture.document->movePages({ fixture.builder.page(3) }, 0);
    updateLikeFresh(fixture, layout, before, pageKeys());
    const QList<core::Id> inserted
        = fixture.document->insertPages(1, 2, fixture.data()->masters.constFirst().id);
    updateLikeFresh(fixture, layout, before, pageKeys());
    fixture.document->deletePages({ fixture.builder.page(0), inserted.constLast() });
    updateLikeFresh(fixture, layout, before, pageKeys());
}

TEST(IncrementalLayoutOfAMasterFrame, PageMovedAndBackWhileAnInstanceWaits)
{
    // A page moves to another spread and, while the instance of the spread it left waits, back:
    // the waiting instance must not take over the layout the other instance made meanwhile of
    // the frame on that page. The frame is too short for a line, so both instances show it
    // empty and differ only in the overset count, which text typed and taken out again moves.
    test::ComposeFixture fixture(4);
    const MasterFrame foot = addMasterFrame(fixture, QStringLiteral("Page ") + QChar(core::kMarkerPageNumber));
    fixture.editObject(foot.frame, [](model::PageObject& object) { object.rect.setHeight(1); });
    const auto setText = [&](const QString& text) {
        fixture.builder.build([&](model::Draft& draft) {
            model::Story& story = *draft.story(foot.story);
            story.insert(0, model::makeStoryText(text, story.insertionCharAttr(0)));
        });
    };
    text::DocumentLayout layout;
    std::shared_ptr<const model::DocumentData> before = fixture.data();
    layout.update(before, nullptr, {});
    const core::Id moved = fixture.builder.page(3);
    fixture.document->movePages({ moved }, 2);
    setText(QStringLiteral("More "));
    const std::shared_ptr<const model::DocumentData> after = fixture.data();
    const model::ChangeSet change = model::computeChanges(*before, *after);
    before = after;
    text::UpdateOptions onlyOne;
    onlyOne.budgetMs = 0;
    onlyOne.visibleSpreads = { 2 };
    ASSERT_FALSE(layout.update(after, &change, onlyOne).complete);
    fixture.document->movePages({ moved }, 3);
    fixture.builder.build([&](model::Draft& draft) { draft.story(foot.story)->remove(0, 5); });
    QList<FrameKey> keys;
    for (const model::Page& page : fixture.data()->pages)
        keys.append({ foot.frame, page.id });
    updateLikeFresh(fixture, layout, before, keys);
}

/// A document laid out incrementally, with the frames a test compares with a fresh layout.
struct LaidOutDocument
{
    explicit LaidOutDocument(int pages, bool facingPages = false)
        : fixture(pages, facingPages)
    { }

    /// Lays the fixture's snapshot, which becomes `before`, out anew.
    text::UpdateResult layOutAnew()
    {
        before = fixture.data();
        layout.reset();
        return layout.update(before, nullptr, {});
    }

    /// Updates the layout after what changed since `before` (see updateLikeFresh) and expects each
    /// frame of `keys` to show what a fresh layout shows; returns the edited and fresh layouts.
    std::pair<LayoutSnapshot, LayoutSnapshot> update(
        const text::UpdateOptions& options = {}, Described described = Described::byChange)
    {
        return updateLikeFresh(fixture, layout, before, keys, options, described);
    }

    test::ComposeFixture fixture;
    QList<FrameKey> keys;
    text::DocumentLayout layout;
    std::shared_ptr<const model::DocumentData> before;
};

/// One named edit of a story's text for `EditedStory::edit`.
struct StoryEdit
{
    const char* name;
    int position;
    QString text; ///< inserted at `position`; empty removes one character there
};

/// A story of wrapping paragraphs threaded through frames added later, laid out incrementally.
struct EditedStory : LaidOutDocument
{
    EditedStory(int pages, int paragraphCount, bool facingPages = false)
        : LaidOutDocument(pages, facingPages)
    {
        QStringList paragraphs;
        for (int i = 0; i < paragraphCount; ++i)
            paragraphs << QStringLiteral("Paragraph %1 holds a few words that wrap over lines.").arg(i);
        story = fixture.addBodyStory(paragraphs.join(QChar::ParagraphSeparator), 12);
    }

    void addFrame(const QRectF& rect, int page, const std::optional<model::TextFrameOptions>& options = {})
    {
        keys.append({ fixture.addFrame(story, rect, page, options), fixture.builder.page(page) });
        layOutAnew();
    }

    /// A frame at `rect` on each of the first `pages` pages, threaded in page order, laid out once.
    void addFrameOnEachPage(const QRectF& rect, int pages)
    {
        for (int page = 0; page < pages; ++page)
            keys.append({ fixture.addFrame(story, rect, page, {}), fixture.builder.page(page) });
        layOutAnew();
    }

    /// Inserts `text` at `position` (removes one character when empty), updates the layout and
    /// expects each frame to show what a fresh layout shows; returns the edited and fresh layouts.
    std::pair<LayoutSnapshot, LayoutSnapshot> edit(int position, const QString& text)
    {
        fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(story);
            if (text.isEmpty())
                s.remove(position, 1);
            else
                s.insert(position, model::makeStoryText(text, s.insertionCharAttr(position)));
        });
        const auto [edited, fresh] = update();
        EXPECT_EQ(text::textStatistics(edited, story), text::textStatistics(fresh, story));
        EXPECT_EQ(text::usedFonts(edited), text::usedFonts(fresh));
        return { edited, fresh };
    }

    core::Id story = core::kNoId;
};

/// A table of two columns under a repeated header, anchored in a story threaded through a frame
/// on each of four pages, laid out incrementally.
struct EditedTable : LaidOutDocument
{
    explicit EditedTable(int rows)
        : LaidOutDocument(4)
    {
        host = fixture.addStory(QStringLiteral("x"));
        keys = frameOnEachPage(fixture, host, 4);
        QStringList texts;
        for (int i = 0; i < rows * 2; ++i)
            texts << QStringLiteral("c%1").arg(i);
        grid = fixture.builder.addTable(host, 0, rows, 2, texts);
        fixture.builder.build([&](model::Draft& draft) { draft.table(grid)->headerRows = 1; });
        first = layOutAnew();
    }

    /// The story of the first cell of `row`.
    core::Id cellOf(int row) const { return fixture.data()->table(grid)->cells.at(row * 2).story; }

    /// Types `text` at the end of `story`.
    void type(core::Id story, const QString& text)
    {
        fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(story);
            s.insert(s.length(), model::makeStoryText(text, s.insertionCharAttr(s.length())));
        });
    }

    /// Adds a footnote to the first cell of `row`, anchored at its start; returns the note's story.
    core::Id addNote(int row)
    {
        const core::Id cell = cellOf(row);
        const core::Id note = fixture.builder.addStory(QStringLiteral("A note."), model::StoryKind::footnote, cell);
        fixture.anchor(cell, 0, model::AnchorKind::footnote, note);
        return note;
    }

    core::Id host = core::kNoId;
    core::Id grid = core::kNoId;
    text::UpdateResult first;
};

TEST(IncrementalLayoutOfATable, CellEditsAnswerLikeAFreshLayout)
{
    // 40 rows through four frames of about ten rows each.
    EditedTable table(40);
    ASSERT_TRUE(table.first.complete);
    // The last row of the first frame, so that growing pushes it into the next one.
    const text::FrameLayout* firstFrame = table.first.layout.frame(table.keys.at(0));
    ASSERT_TRUE(firstFrame && firstFrame->tables.size() == 1);
    const int edgeRow = firstFrame->tables.constFirst().rows.constLast();
    const QString tall = QStringLiteral(" words enough to wrap the cell over several lines");

    struct Edit
    {
        const char* name;
        int row;
        QString text; // removes the text typed before when empty
    };
    const Edit edits[] = {
        { "a keystroke that keeps the height", 20, QStringLiteral("y") },
        { "a cell grown taller", 20, tall },
        { "the cell shorter again", 20, {} },
        { "a keystroke in the header", 0, QStringLiteral("h") },
        { "the header grown taller", 0, tall },
        { "the header shorter again", 0, {} },
        { "the row at a slice edge grown", edgeRow, tall },
        { "the row at a slice edge shorter", edgeRow, {} },
    };
    const auto expectLikeFresh = [&](core::Id cell) {
        const auto [edited, fresh] = table.update();
        EXPECT_EQ(text::textStatistics(edited, table.host), text::textStatistics(fresh, table.host));
        EXPECT_EQ(text::usedFonts(edited), text::usedFonts(fresh));
        ASSERT_TRUE(text::storyLayout(edited, table.host, 0));
        expectCellsPlacedLikeFresh(edited, fresh, table.host);
        const int length = table.before->story(cell)->length();
        for (int i = 0; i <= length; ++i) {
            ASSERT_EQ(describeCaret(text::locate(edited, { cell, i }, false)),
                describeCaret(text::locate(fresh, { cell, i }, false)))
                << "position " << i;
        }
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const core::Id cell = table.cellOf(edit.row);
        table.fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(cell);
            if (edit.text.isEmpty())
                s.remove(s.length() - int(tall.size()), int(tall.size()));
            else
                s.insert(s.length(), model::makeStoryText(edit.text, s.insertionCharAttr(s.length())));
        });
        expectLikeFresh(cell);
    }
    {
        SCOPED_TRACE("a cell set in a face no other cell uses");
        const core::Id cell = table.cellOf(20);
        table.fixture.builder.build([&](model::Draft& draft) {
            draft.story(cell)->mapCharAttrs(0, 1, [](const model::CharAttrPtr&) {
                model::CharProps props;
                props.fontStyle = QStringLiteral("Bold");
                return model::makeCharAttr(model::CharAttr { core::kNoId, props });
            });
        });
        expectLikeFresh(cell);
    }
}

TEST(IncrementalLayoutOfATable, FootnotesInCellsAreNumberedLikeAFreshLayout)
{
    // 12 rows over two frames, with room for the notes below them.
    EditedTable table(12);
    const core::Id laterNote = table.addNote(9);
    table.addNote(4);
    table.update();

    // Each step keeps or changes which footnotes the cells hold; the numbers must follow.
    const std::pair<const char*, std::function<void()>> steps[] = {
        { "a keystroke in a cell without notes", [&] { table.type(table.cellOf(7), QStringLiteral("y")); } },
        { "a note added in an earlier cell", [&] { table.addNote(2); } },
        { "a keystroke in a cell holding a note", [&] { table.type(table.cellOf(4), QStringLiteral("z")); } },
        { "a note's own text edited", [&] { table.type(laterNote, QStringLiteral(" More.")); } },
        { "the earlier note removed",
            [&] {
                table.fixture.builder.build([&](model::Draft& draft) { draft.story(table.cellOf(2))->remove(0, 1); });
            } },
        { "a keystroke after the removal", [&] { table.type(table.cellOf(10), QStringLiteral("w")); } },
        { "a keystroke in the text holding the table", [&] { table.type(table.host, QStringLiteral("v")); } },
        { "a note in that text before the table",
            [&] {
                const core::Id note = table.fixture.builder.addStory(
                    QStringLiteral("First."), model::StoryKind::footnote, table.host);
                table.fixture.anchor(table.host, 0, model::AnchorKind::footnote, note);
            } },
        { "a keystroke in that text again", [&] { table.type(table.host, QStringLiteral("u")); } },
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        table.update();
    }
}

TEST(IncrementalLayoutOfATable, TypingInTheHeadingAboveItKeepsItsPlacement)
{
    // The heading and the table's paragraph share the story's one chunk of text.
    LaidOutDocument document(4);
    test::ComposeFixture& fixture = document.fixture;
    const core::Id host = fixture.addStory(QStringLiteral("Heading") + QChar(QChar::ParagraphSeparator));
    document.keys = frameOnEachPage(fixture, host, 4);
    QStringList texts;
    for (int i = 0; i < 80; ++i)
        texts << QStringLiteral("c%1").arg(i);
    fixture.builder.addTable(host, fixture.data()->story(host)->length(), 40, 2, texts);
    const text::UpdateResult first = document.layOutAnew();
    const auto placement = [host](const LayoutSnapshot& snapshot) -> const void* {
        const text::detail::StoryLayout* layout = text::storyLayout(snapshot, host, 0);
        return layout && layout->paragraphs.size() == 2 && layout->paragraphs.at(1).tables.size() == 1
            ? layout->paragraphs.at(1).tables.constFirst().get()
            : nullptr;
    };
    ASSERT_TRUE(placement(first.layout));

    fixture.builder.build([&](model::Draft& draft) {
        model::Story& s = *draft.story(host);
        s.insert(2, model::makeStoryText(QStringLiteral("x"), s.insertionCharAttr(2)));
    });
    const auto [edited, fresh] = document.update();
    EXPECT_EQ(placement(edited), placement(first.layout)) << "the table was placed again";
}

TEST(IncrementalLayoutOfATable, EditsInsideTheStoryAreFoundWithoutAChange)
{
    // Updated without the edit's change, the driver compares the snapshots itself. The edits
    // lie in the table's cells, their notes and the table, each made with a paragraph split far
    // after it, in another text chunk of the story: the table's paragraph keeps its text.
    EditedTable table(12);
    const core::Id note = table.addNote(4);
    table.type(table.host, QStringLiteral("\u2029After the table.").repeated(model::kMaxChunkLength / 8));
    table.update();
    const QString tall = QStringLiteral(" words enough to wrap the cell over several lines");
    const std::pair<const char*, std::function<void()>> steps[] = {
        { "a keystroke in a cell", [&] { table.type(table.cellOf(7), QStringLiteral("y")); } },
        { "a cell grown taller", [&] { table.type(table.cellOf(2), tall); } },
        { "the note's text", [&] { table.type(note, QStringLiteral(" More.")); } },
        { "a cell's insets",
            [&] {
                table.fixture.builder.build([&](model::Draft& draft) {
                    draft.table(table.grid)->cells[6 * 2].insets.left = 8;
                });
            } },
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        table.type(table.host, QStringLiteral("\u2029"));
        step();
        table.update({}, Described::bySnapshots);
    }
}

TEST(IncrementalLayoutOfATable, TwoTablesAloneInConsecutiveParagraphsStayApart)
{
    // Both paragraphs hold one anchor character with the same attributes, so their text and
    // shaping agree; only the table each anchors tells them apart. A paragraph moved to the
    // other's index must not take over the other's record.
    LaidOutDocument document(4);
    test::ComposeFixture& fixture = document.fixture;
    const QString words = QStringLiteral("Words after the tables run on. ").repeated(5);
    const core::Id host = fixture.addStory(QStringLiteral("Intro.\u2029\u2029\u2029") + words);
    for (int page = 0; page < 4; ++page)
        document.keys.append({ fixture.addFrame(host, QRectF(20, 20, 252, 300), page), fixture.builder.page(page) });
    const core::Id first = fixture.document->insertNewTable(host, 7, 14, 2, 200);
    const core::Id second = fixture.document->insertNewTable(host, 9, 14, 3, 240);
    ASSERT_TRUE(first && second);
    document.layOutAnew();
    const auto typeAt = [&](int position, const QString& text) {
        fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(host);
            s.insert(position, model::makeStoryText(text, s.insertionCharAttr(position)));
        });
    };
    const auto length = [&] { return fixture.data()->story(host)->length(); };
    const std::pair<const char*, std::function<void()>> steps[] = {
        { "Enter at the end of the story", [&] { typeAt(length(), QStringLiteral("\u2029")); } },
        { "the paragraphs joined again",
            [&] { fixture.builder.build([&](model::Draft& draft) { draft.story(host)->remove(length() - 1, 1); }); } },
        { "Enter before the intro", [&] { typeAt(0, QStringLiteral("\u2029")); } },
        { "a frame threaded on",
            [&] {
                const core::Id frame = fixture.addFrame(host, QRectF(20, 340, 252, 200), 3);
                document.keys.append({ frame, fixture.builder.page(3) });
            } },
        { "Enter between the tables", [&] { typeAt(9, QStringLiteral("\u2029")); } },
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        const auto [edited, fresh] = document.update();
        for (const core::Id table : { first, second }) {
            const model::Table* grid = fixture.data()->table(table);
            ASSERT_TRUE(grid);
            for (const model::TableCell& cell : grid->cells) {
                ASSERT_EQ(describeCaret(text::locate(edited, { cell.story, 0 }, false)),
                    describeCaret(text::locate(fresh, { cell.story, 0 }, false)))
                    << "table " << table << " cell " << cell.story;
            }
        }
    }
}

TEST(IncrementalLayoutUnderABudget, FramesAndWrapsChangedWhileAStoryWaitsAreTakenIn)
{
    // Enter before the first paragraph, a line more, cut by the budget after the frame on
    // screen: the story waits.
    // Before the run that completes it, a frame is resized or moved, or a wrap cuts into one:
    // the lines the cut run set for the old frames must not stay.
    const std::pair<const char*, std::function<void(EditedStory&)>> changes[] = {
        { "the first frame shortened",
            [](EditedStory& book) {
                book.fixture.editObject(book.keys.at(0).frame, [](model::PageObject& o) { o.rect.setHeight(150); });
            } },
        { "the second frame shortened",
            [](EditedStory& book) {
                book.fixture.editObject(book.keys.at(1).frame, [](model::PageObject& o) { o.rect.setHeight(100); });
            } },
        { "the first frame narrowed",
            [](EditedStory& book) {
                book.fixture.editObject(book.keys.at(0).frame, [](model::PageObject& o) { o.rect.setWidth(150); });
            } },
        { "a wrap over the first frame",
            [](EditedStory& book) {
                model::TextWrap wrap;
                wrap.mode = model::WrapMode::boundingBox;
                book.fixture.addWrapObject(QRectF(20, 60, 200, 80), wrap, 0);
            } },
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        EditedStory book(3, 30);
        book.addFrameOnEachPage(QRectF(20, 20, 252, 300), 3);
        book.fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(book.story);
            s.insert(0, model::makeStoryText(QStringLiteral("\u2029"), s.insertionCharAttr(0)));
        });
        const std::shared_ptr<const model::DocumentData> typed = book.fixture.data();
        const model::ChangeSet change1 = model::computeChanges(*book.before, *typed);
        book.before = typed;
        // The first spread on screen: the cut run sets its frame in full first.
        text::UpdateOptions cut;
        cut.budgetMs = 0;
        cut.visibleSpreads = { 0 };
        ASSERT_FALSE(book.layout.update(typed, &change1, cut).complete);
        change(book);
        const auto [edited, fresh] = book.update();
        for (const FrameKey& key : book.keys)
            EXPECT_EQ(edited.frame(key)->lineCount, fresh.frame(key)->lineCount) << "frame " << key.frame;
    }
}

TEST(IncrementalLayoutOfALongStory, TypingBeforeAnInlineObjectMovesItsPlacement)
{
    // The records after the edit are taken over, shifted by the text typed: the object's story
    // position shifts with them, in the first frame and in a later one.
    EditedStory book(3, 60);
    book.addFrameOnEachPage(QRectF(20, 20, 360, 300), 3);
    const auto addInline = [&](int paragraph) {
        const core::Id object = book.fixture.builder.addObject(
            model::makeRectObject(model::ObjectKind::shape, QRectF(0, 0, 20, 8)), 0);
        book.fixture.editObject(object, [&](model::PageObject& o) { o.anchorStory = book.story; });
        const int at = book.fixture.data()->story(book.story)->paragraph(paragraph).start + 4;
        book.fixture.anchor(book.story, at, model::AnchorKind::inlineObject, object);
    };
    addInline(3);
    addInline(40);
    book.layOutAnew();
    for (const StoryEdit& edit : { StoryEdit { "a letter typed before both", 2, QStringLiteral("x") },
             StoryEdit { "a letter deleted before both", 2, {} },
             StoryEdit { "a word typed between them", 400, QStringLiteral("word ") } }) {
        SCOPED_TRACE(edit.name);
        book.edit(edit.position, edit.text);
    }
}

TEST(IncrementalLayoutOfALongStory, AKeystrokeAddingNoLineReportsOnlyItsFrame)
{
    // The frames after the edited one show the same lines at story positions one further on,
    // and the last ones, past the story's end, nothing: their pictures stay, so they are not
    // reported, yet they answer for the new positions.
    EditedStory book(8, 40);
    book.addFrameOnEachPage(QRectF(20, 20, 252, 200), 8);
    const text::UpdateResult first = book.layOutAnew();
    ASSERT_TRUE(first.complete);
    ASSERT_EQ(first.layout.frame(book.keys.constLast())->lineCount, 0);
    const qint64 lastSequence = first.layout.frameSequence(book.keys.constLast());
    // Before the full stop of the second paragraph, on its last line, which has room.
    const int at = book.fixture.data()->story(book.story)->paragraph(2).start - 2;
    for (const QString& typed : { QStringLiteral("e"), QString() }) {
        SCOPED_TRACE(typed.isEmpty() ? "the letter deleted" : "a letter typed");
        const std::shared_ptr<const model::DocumentData> before = book.fixture.data();
        book.fixture.builder.build([&](model::Draft& draft) {
            model::Story& s = *draft.story(book.story);
            if (typed.isEmpty())
                s.remove(at, 1);
            else
                s.insert(at, model::makeStoryText(typed, s.insertionCharAttr(at)));
        });
        const model::ChangeSet change = model::computeChanges(*before, *book.fixture.data());
        const text::UpdateResult result = book.layout.update(book.fixture.data(), &change, {});
        ASSERT_TRUE(result.complete);
        EXPECT_EQ(result.changedFrames, QList<FrameKey> { book.keys.constFirst() });
        EXPECT_EQ(result.layout.frameSequence(book.keys.constLast()), lastSequence);
        text::DocumentLayout scratch;
        expectFramesLikeFresh(result.layout, scratch.update(book.fixture.data(), nullptr, {}).layout, book.keys);
    }
}

TEST(IncrementalLayoutOfALongStory, ShapesDrawnOverTheTextWrapItOnlyWithAWrap)
{
    // A shape without text or wrap comes and goes without the story plan being made again; once
    // it is given a wrap, or when one comes with a wrap, the text flows round it as a fresh
    // layout sets it, and back when it goes.
    EditedStory book(2, 30);
    book.addFrameOnEachPage(QRectF(20, 20, 252, 300), 2);
    const QRectF over(30, 60, 200, 80);
    model::TextWrap wrap;
    wrap.mode = model::WrapMode::boundingBox;
    const auto lines = [&](const LayoutSnapshot& layout) { return layout.frame(book.keys.at(0))->lineCount; };
    const int unwrapped = lines(book.layout.update(book.fixture.data(), nullptr, {}).layout);
    core::Id plain = core::kNoId;
    core::Id wrapping = core::kNoId;
    struct Step
    {
        const char* name;
        std::function<void()> edit;
        bool wrapped;
    };
    const Step steps[] = {
        { "plain shape drawn", [&] { plain = book.fixture.builder.addObject(model::makeRectObject(model::ObjectKind::shape, over)); }, false },
        { "given a wrap", [&] { book.fixture.editObject(plain, [&](model::PageObject& o) { o.props.textWrap = wrap; }); }, true },
        { "its wrap taken away", [&] { book.fixture.editObject(plain, [](model::PageObject& o) { o.props.textWrap.reset(); }); }, false },
        { "plain shape deleted", [&] { book.fixture.document->deleteObjects({ plain }); }, false },
        { "wrapping shape drawn", [&] { wrapping = book.fixture.addWrapObject(over, wrap); }, true },
        { "wrapping shape deleted", [&] { book.fixture.document->deleteObjects({ wrapping }); }, false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        const auto [edited, fresh] = book.update();
        EXPECT_EQ(lines(edited) != unwrapped, step.wrapped);
    }
}

TEST(IncrementalLayoutOfALongStory, AChangeNamingAShapeNeitherSnapshotHoldsMakesThePlanAgain)
{
    // The change starts from a snapshot later than the layout's: the shape it deletes was drawn
    // in between, so neither the layout's snapshot nor the new one holds it. Nothing can be told
    // of what it was; the plan is made again and the frames show what a fresh layout shows.
    EditedStory book(2, 30);
    book.addFrameOnEachPage(QRectF(20, 20, 252, 300), 2);
    const core::Id shape
        = book.fixture.builder.addObject(model::makeRectObject(model::ObjectKind::shape, QRectF(30, 60, 200, 80)));
    const std::shared_ptr<const model::DocumentData> drawn = book.fixture.data();
    book.fixture.document->deleteObjects({ shape });
    const std::shared_ptr<const model::DocumentData> after = book.fixture.data();
    ASSERT_FALSE(book.before->object(shape));
    const model::ChangeSet change = model::computeChanges(*drawn, *after);
    const text::UpdateResult result = updateToTheEnd(book.layout, after, &change, {});
    EXPECT_TRUE(result.complete);
    text::DocumentLayout scratch;
    expectFramesLikeFresh(result.layout, scratch.update(after, nullptr, {}).layout, book.keys);
}

TEST(IncrementalLayoutOfALongStory, AFrameRenamedOrMovedLaysOutOnlyWhatItChanged)
{
    // Renamed, a frame lays nothing out again; moved by its transform, only it stands
    // elsewhere, its lines kept: the frames after it are neither set again nor reported.
    EditedStory book(8, 40);
    book.addFrameOnEachPage(QRectF(20, 20, 252, 200), 8);
    const text::UpdateResult first = book.layOutAnew();
    ASSERT_TRUE(first.complete);
    const FrameKey moved = book.keys.at(2);
    struct Case
    {
        const char* name;
        std::function<void(model::PageObject&)> edit;
        QList<FrameKey> changed;
    };
    const QList<Case> cases {
        { "renamed", [](model::PageObject& o) { o.name = QStringLiteral("Chapter frame"); }, {} },
        { "locked", [](model::PageObject& o) { o.locked = true; }, {} },
        { "moved", [](model::PageObject& o) { o.transform.translate(30, 0); }, { moved } },
        { "moved back", [](model::PageObject& o) { o.transform.translate(-30, 0); }, { moved } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutSnapshot shown = book.layout.update(book.fixture.data(), nullptr, {}).layout;
        const std::shared_ptr<const model::DocumentData> before = book.fixture.data();
        book.fixture.editObject(moved.frame, c.edit);
        const model::ChangeSet change = model::computeChanges(*before, *book.fixture.data());
        const text::UpdateResult result = book.layout.update(book.fixture.data(), &change, {});
        ASSERT_TRUE(result.complete);
        EXPECT_EQ(result.changedFrames, c.changed);
        for (const FrameKey& key : book.keys) {
            if (!c.changed.contains(key)) {
                EXPECT_EQ(result.layout.frame(key), shown.frame(key)) << "frame " << key.frame << " kept as published";
            }
        }
        text::DocumentLayout scratch;
        expectFramesLikeFresh(result.layout, scratch.update(book.fixture.data(), nullptr, {}).layout, book.keys);
    }
}

/// A story with a note in every other paragraph, notes numbered again on each page, threaded
/// through a 252 x 150 frame on each of the first two pages.
struct NotedStory : EditedStory
{
    /// Notes in every other paragraph, from the last but one down.
    NotedStory(int pages, int paragraphs)
        : NotedStory(pages, paragraphs, {})
    {
        for (int paragraph = paragraphs - 2; paragraph >= 0; paragraph -= 2)
            addNote(story, paragraph, 3);
        layOutAnew();
    }

    /// No notes yet.
    NotedStory(int pages, int paragraphs, std::nullptr_t)
        : EditedStory(pages, paragraphs)
    {
        fixture.builder.build(
            [](model::Draft& draft) { draft.data.settings.footnotes.restart = model::FootnoteRestart::eachPage; });
        addFrame(QRectF(20, 20, 252, 150), 0);
        addFrame(QRectF(20, 20, 252, 150), 1);
    }

    /// Anchors a note `offset` characters into paragraph `paragraph` of `of`.
    void addNote(core::Id of, int paragraph, int offset)
    {
        fixture.anchor(of, fixture.data()->story(of)->paragraph(paragraph).start + offset, model::AnchorKind::footnote,
            fixture.builder.addStory(QStringLiteral("A note."), model::StoryKind::footnote, of));
    }

    /// Another story of `paragraphs` with a note in each, shown in a frame at `rect` on `page`;
    /// returns that frame's key.
    FrameKey addNotedStory(int paragraphs, const QRectF& rect, int page)
    {
        const core::Id other = fixture.addStory(test::numberedParagraphs(paragraphs, QStringLiteral("Other words ")));
        for (int paragraph = paragraphs - 1; paragraph >= 0; --paragraph)
            addNote(other, paragraph, 2);
        keys.append({ fixture.addFrame(other, rect, page), fixture.builder.page(page) });
        return keys.constLast();
    }

    /// Threads the story's last frame, that of `keys` at `last`, into `frame` and updates the
    /// layout, complete or cut by `budget`; returns the footnote numbers `frame` shows, after
    /// checking every frame against a fresh layout.
    QList<int> threadOnInto(const FrameKey& frame, int budget, int last = 1)
    {
        update();
        EXPECT_TRUE(fixture.document->threadFrames(keys.at(last).frame, frame.frame));
        text::UpdateOptions options;
        options.budgetMs = budget;
        options.visibleSpreads = { 0 };
        const auto [edited, fresh] = update(options);
        QList<int> numbers;
        const text::FrameLayout* shown = edited.frame(frame);
        for (const text::TextBlock& block : shown ? shown->blocks : QList<text::TextBlock>()) {
            if (block.kind == text::TextBlockKind::footnoteText)
                numbers.append(block.footnoteNumber);
        }
        return numbers;
    }
};

TEST(IncrementalLayoutOfFootnotes, NotesThreadedInAreNumberedOnTheirPage)
{
    // The story's last frame is threaded into the first frame of a story with notes of its own,
    // below it on the same page: that story's text, notes and all, joins the thread, and its
    // notes go on from the numbers of the notes above them, in one complete update and in one
    // cut by the budget. Typing before the notes afterwards moves them on as a fresh layout does.
    for (const int budget : { -1, 0 }) {
        SCOPED_TRACE(testing::Message() << "budget " << budget);
        NotedStory book(2, 16);
        const FrameKey joined = book.addNotedStory(4, QRectF(20, 200, 252, 500), 1);
        const QList<int> numbers = book.threadOnInto(joined, budget);
        ASSERT_GE(numbers.size(), 4) << "the joined notes show in the joined frame";
        EXPECT_GT(numbers.constFirst(), 1) << "they go on from the notes of the frame above";
        book.edit(book.fixture.data()->story(book.story)->paragraph(1).start, QStringLiteral("More words here. "));
    }
}

TEST(IncrementalLayoutOfFootnotes, NotesFlowingOntoAPageWithNotesTakeItsNumbers)
{
    // The story runs overset from its two frames; its last frame is threaded into an empty frame
    // below it on its own page, where the story's notes go on from the page's numbers, or on a
    // third page, where another story shows notes of its own numbering. Typing before the notes
    // afterwards moves them on as a fresh layout does.
    for (const int emptyPage : { 1, 2 }) {
        for (const int budget : { -1, 0 }) {
            SCOPED_TRACE(testing::Message() << "empty frame on page " << emptyPage << ", budget " << budget);
            NotedStory book(3, 16);
            book.addNotedStory(3, QRectF(20, 20, 252, 200), 2);
            book.keys.append({ book.fixture.addFrame(book.fixture.addStory(), QRectF(20, 300, 252, 260), emptyPage),
                book.fixture.builder.page(emptyPage) });
            const QList<int> numbers = book.threadOnInto(book.keys.constLast(), budget);
            ASSERT_FALSE(numbers.isEmpty()) << "notes flow into the new frame";
            if (emptyPage == 1) {
                EXPECT_GT(numbers.constFirst(), 1) << "they go on from the notes of the frame above";
            }
            book.edit(book.fixture.data()->story(book.story)->paragraph(1).start, QStringLiteral("More words here. "));
        }
    }
}

TEST(IncrementalLayoutOfFootnotes, OversetNotesThreadedBackOntoTheFirstPageGoOnFromItsNotes)
{
    // The first frame shows two notes, the frames on the next two pages none, and the last
    // notes are overset. The last frame is threaded into a frame below the first one that
    // showed another story: the overset text lands there, and its notes go on from the first
    // frame's, though the records of the pages between were set when no later frame lay on
    // the first page. In one complete update and in one cut by the budget.
    constexpr int kParagraphs = 26;
    for (const int budget : { -1, 0 }) {
        SCOPED_TRACE(testing::Message() << "budget " << budget);
        NotedStory book(3, kParagraphs, {});
        for (const int paragraph : { kParagraphs - 2, kParagraphs - 4, 1, 0 })
            book.addNote(book.story, paragraph, 3);
        book.addFrame(QRectF(20, 20, 252, 150), 2);
        const core::Id other = book.fixture.addStory(QStringLiteral("Other words in a frame of their own."));
        book.keys.append({ book.fixture.addFrame(other, QRectF(20, 300, 252, 260), 0), book.fixture.builder.page(0) });
        book.layOutAnew();
        const QList<int> numbers = book.threadOnInto(book.keys.constLast(), budget, 2);
        ASSERT_EQ(numbers.size(), 2) << "the overset notes show in the joined frame";
        EXPECT_EQ(numbers.constFirst(), 3) << "they go on from the notes of the first frame";
    }
}

TEST(IncrementalLayoutOfALongStory, FramesPastTheEditAnswerLikeAFreshLayout)
{
    // Long enough for the text store to hold it in several pieces, so that an edit near the
    // start leaves the rest of the story, and the frames showing it, to be taken up again.
    EditedStory book(3, 90);
    book.addFrameOnEachPage(QRectF(20, 20, 360, 560), 3);
    const StoryEdit edits[] = {
        { "typing that keeps the lines", 12, QStringLiteral("x") },
        { "a deletion", 12, {} },
        { "a forced line break", 20, QString(QChar(0x2028)) },
        { "a paragraph split", 100, QString(QChar::ParagraphSeparator) },
        { "typing in the second frame", 2600, QStringLiteral("word ") },
    };
    for (const StoryEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const auto [edited, fresh] = book.edit(edit.position, edit.text);
        const int length = book.fixture.data()->story(book.story)->length();
        for (int i = 0; i <= length; i += 7) {
            ASSERT_EQ(describeCaret(text::locate(edited, { book.story, i }, false)),
                describeCaret(text::locate(fresh, { book.story, i }, false)))
                << "position " << i;
        }
    }
}

TEST(IncrementalLayoutOfALongStory, FramesBuiltWhileComposingGoesOnAnswerLikeAFreshLayout)
{
    // A thread of many small frames: the frames after an edit are built while the paragraphs
    // after them are still being composed, from the records composing has left behind it.
    constexpr int kThreadPages = 90;
    EditedStory book(kThreadPages, 110);
    book.addFrameOnEachPage(QRectF(20, 20, 200, 50), kThreadPages);
    const QString lineBreak(QChar(0x2028));
    const StoryEdit edits[] = {
        { "a line added near the start", 5, lineBreak },
        { "and taken back", 5, {} },
        { "a paragraph split", 100, QString(QChar::ParagraphSeparator) },
        { "and joined again", 100, {} },
    };
    for (const StoryEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        book.edit(edit.position, edit.text);
    }
    // Lists met only while composing the line added: the story is composed again with their
    // labels, and the frames built from the records without them are not taken.
    for (int paragraph = 3; paragraph <= 5; ++paragraph) {
        model::ParaProps props;
        props.listType = core::ListType::numbers;
        book.fixture.setParagraph(book.story, paragraph, props);
    }
    book.edit(5, lineBreak);
}

TEST(IncrementalLayoutOfALongStory, EditsInTheOversetTextCountIt)
{
    // Two frames hold the first paragraphs; the rest of the long story is overset.
    EditedStory book(2, 90);
    book.addFrame(QRectF(20, 20, 360, 100), 0);
    book.addFrame(QRectF(20, 20, 360, 100), 1);
    const auto oversetOf = [&](const LayoutSnapshot& snapshot) {
        const text::FrameLayout* last = snapshot.frame(book.keys.constLast());
        return last ? last->oversetCharacters : -1;
    };
    const int length = book.fixture.data()->story(book.story)->length();
    const StoryEdit edits[] = {
        { "typing far past the frames", length - 100, QStringLiteral("x") },
        { "a deletion far past the frames", length - 100, {} },
        { "a paragraph split far past the frames", length - 300, QString(QChar::ParagraphSeparator) },
        { "typing in the last frame", 700, QStringLiteral("word ") },
    };
    for (const StoryEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const auto [edited, fresh] = book.edit(edit.position, edit.text);
        EXPECT_EQ(oversetOf(edited), oversetOf(fresh));
    }
}

TEST(IncrementalLayoutOfALongStory, RandomEditsAnywhereAnswerLikeAFreshLayout)
{
    // Paragraphs enough for the layout's records to be shared in long runs between layouts,
    // taken over whole or in part and moved, edited anywhere again and again.
    constexpr int kBookPages = 10;
    EditedStory book(kBookPages, 400);
    book.addFrameOnEachPage(QRectF(20, 20, 360, 560), kBookPages);
    const QString edits[] = { QStringLiteral("x"), QStringLiteral("words that wrap "), QString(),
        QString(QChar::ParagraphSeparator), QString(QChar(0x2028)) };
    std::mt19937 random { 20261218 };
    for (int step = 0; step < 30; ++step) {
        const int length = book.fixture.data()->story(book.story)->length();
        const int position = std::uniform_int_distribution<int>(0, length - 1)(random);
        const QString& text = edits[std::uniform_int_distribution<int>(0, std::size(edits) - 1)(random)];
        SCOPED_TRACE(QStringLiteral("step %1: %2 at %3").arg(step).arg(text.size()).arg(position).toStdString());
        const auto [edited, fresh] = book.edit(position, text);
        for (int i = 0; i <= book.fixture.data()->story(book.story)->length(); i += 13) {
            ASSERT_EQ(describeCaret(text::locate(edited, { book.story, i }, false)),
                describeCaret(text::locate(fresh, { book.story, i }, false)))
                << "position " << i;
        }
    }
}

TEST(IncrementalLayoutOfALongStory, ParagraphsMovedIntoAWrapAreComposedAgain)
{
    // Lines pushed down past an object the text wraps around get narrower: the paragraphs below
    // an edit are not simply moved there.
    EditedStory book(1, 24);
    book.addFrame(QRectF(20, 20, 360, 560), 0);
    model::TextWrap wrap;
    wrap.mode = model::WrapMode::boundingBox;
    book.fixture.addWrapObject(QRectF(220, 240, 160, 120), wrap);
    book.before = book.fixture.data();
    book.layout.reset();
    book.layout.update(book.before, nullptr, {});
    const QString lines = QStringLiteral("enough words to fill a whole line of this frame and then some more ");
    book.edit(10, lines);
    book.edit(10, lines + lines);
    book.edit(10, QString(QChar::ParagraphSeparator));
}

TEST(IncrementalLayoutOfALongStory, ParagraphsMovedOnABaselineGridAreComposedAgain)
{
    // Lines on a grid of another step than their leading snap anew when the paragraph above,
    // which is off the grid, pushes them down by a line.
    EditedStory book(1, 24);
    book.fixture.builder.build([](model::Draft& draft) { draft.data.settings.grid.baselineIncrement = 17; });
    model::ParaProps gridded;
    gridded.alignToBaselineGrid = true;
    for (int p = 1; p < 24; ++p)
        book.fixture.setParagraph(book.story, p, gridded);
    book.addFrame(QRectF(20, 20, 360, 560), 0);
    book.edit(10, QString(QChar(0x2028)));
    book.edit(10, QStringLiteral("enough words to fill a whole line of this frame and then some more "));
}

TEST(IncrementalLayoutOfALongStory, ParagraphsMovedAcrossFramesOfOneWidthLandLikeAFreshLayout)
{
    // A line added or taken away early moves every later paragraph, some of them across the
    // end of a frame. In frames of one width their breaks stay; where their lines land is for
    // the options that move lines on to decide again, as a fresh layout does.
    constexpr int kFrames = 5;
    constexpr int kParagraphs = 40;
    using Props = std::function<void(model::ParaProps&, int paragraph)>;
    struct Case
    {
        const char* name;
        Props props; ///< set on every paragraph
        std::function<void(model::TextFrameOptions&)> frames; ///< set on every frame
        QChar breakCharacter; ///< put into every third paragraph; null none
    };
    const auto noFrameOptions = [](model::TextFrameOptions&) { };
    const Case cases[] = {
        { "no options", {}, noFrameOptions, {} },
        { "widows and orphans kept",
            [](model::ParaProps& p, int) {
                p.keepLinesTogether = true;
                p.keepFirstLines = 2;
                p.keepLastLines = 3;
            },
            noFrameOptions, {} },
        { "paragraphs kept whole",
            [](model::ParaProps& p, int i) {
                p.keepLinesTogether = i % 2 == 0;
                p.keepFirstLines = 0;
                p.keepLastLines = 0;
            },
            noFrameOptions, {} },
        { "paragraphs kept with the next", [](model::ParaProps& p, int i) { p.keepWithNextLines = i % 3; },
            noFrameOptions, {} },
        { "column breaks inside", {}, noFrameOptions, QChar(core::kColumnBreak) },
        { "frame breaks inside, kept lines",
            [](model::ParaProps& p, int) {
                p.keepLinesTogether = true;
                p.keepFirstLines = 2;
                p.keepLastLines = 2;
            },
            noFrameOptions, QChar(core::kFrameBreak) },
        { "on a baseline grid", [](model::ParaProps& p, int i) { p.alignToBaselineGrid = i % 2 == 1; },
            noFrameOptions, {} },
        // A split renumbers every later paragraph: moved records must not keep their old labels.
        { "a numbered list", [](model::ParaProps& p, int) { p.listType = core::ListType::numbers; },
            noFrameOptions, {} },
        { "first baselines at cap height", {},
            [](model::TextFrameOptions& o) {
                o.firstBaseline = model::FirstBaseline::capHeight;
                o.firstBaselineMin = 4;
            },
            {} },
        { "two columns", {}, [](model::TextFrameOptions& o) { o = test::columnOptions(2); }, {} },
        // Moved onto or off a column top, a paragraph drops or takes its space before and its
        // first line takes its place from the frame.
        { "space before and after",
            [](model::ParaProps& p, int i) {
                p.spaceBefore = 3 + i % 4;
                p.spaceAfter = i % 3;
            },
            noFrameOptions, {} },
        { "space before, first baselines at cap height",
            [](model::ParaProps& p, int) { p.spaceBefore = 5; },
            [](model::TextFrameOptions& o) { o.firstBaseline = model::FirstBaseline::capHeight; }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditedStory book(kFrames, kParagraphs);
        book.fixture.builder.build([](model::Draft& draft) { draft.data.settings.grid.baselineIncrement = 17; });
        for (int i = 0; i < kParagraphs; ++i) {
            model::ParaProps props;
            if (c.props)
                c.props(props, i);
            book.fixture.setParagraph(book.story, i, props);
        }
        if (!c.breakCharacter.isNull()) {
            for (int i = kParagraphs - 1; i >= 0; i -= 3) {
                book.fixture.builder.build([&](model::Draft& draft) {
                    model::Story& s = *draft.story(book.story);
                    const int at = s.paragraph(i).start + 20;
                    s.insert(at, model::makeStoryText(QString(c.breakCharacter), s.insertionCharAttr(at)));
                });
            }
        }
        // Of one width, ending at other places in the paragraphs.
        for (int page = 0; page < kFrames; ++page) {
            model::TextFrameOptions options;
            c.frames(options);
            book.addFrame(QRectF(20, 20, 150, 130 + 37 * page), page, options);
        }
        const StoryEdit edits[] = {
            { "a forced line break", 10, QString(QChar(0x2028)) },
            { "the break taken back", 10, {} },
            { "a paragraph split", 30, QString(QChar::ParagraphSeparator) },
            { "words that add lines", 5, QStringLiteral("enough words to fill a whole line and more ") },
            { "the split taken back", 74, {} },
        };
        for (const StoryEdit& edit : edits) {
            SCOPED_TRACE(edit.name);
            book.edit(edit.position, edit.text);
        }
    }
}

TEST(IncrementalLayoutOfALongStory, ParagraphsPushedOntoTheNextColumnTopLandLikeAFreshLayout)
{
    // Lines added one by one push every later paragraph down until each has gone from the foot
    // of one column to the top of the next, and on below the lines pushed after it.
    constexpr int kFrames = 4;
    constexpr int kParagraphs = 12;
    constexpr int kLinesAdded = 16;
    struct Case
    {
        const char* name;
        model::ParaProps props; ///< set on paragraph `paragraph`, or on every one when it is -1
        int paragraph;
        bool facingPages;
    };
    model::ParaProps nextColumn;
    nextColumn.start = core::ParagraphStart::nextColumn;
    model::ParaProps spine;
    spine.alignment = core::Alignment::towardsSpine;
    // One that starts in the next column goes on to the column after once the paragraph before
    // it reaches that column's top; lines aligned towards the spine are broken for the side of
    // the page their paragraph starts on.
    const Case cases[] = {
        { "a paragraph starting in the next column", nextColumn, 6, false },
        { "aligned towards the spine on facing pages", spine, -1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditedStory book(kFrames, kParagraphs, c.facingPages);
        for (int i = 0; i < kParagraphs; ++i) {
            if (c.paragraph < 0 || c.paragraph == i)
                book.fixture.setParagraph(book.story, i, c.props);
        }
        book.addFrameOnEachPage(QRectF(20, 20, 150, 200), kFrames);
        for (int added = 0; added < kLinesAdded; ++added) {
            SCOPED_TRACE(added);
            book.edit(10, QString(QChar(0x2028)));
        }
    }
}

/// Whether a record of `story` in `snapshot` keeps its lines where they were composed and places
/// them elsewhere itself, moved down its column too when `moved` is set.
bool placesSharedLines(const LayoutSnapshot& snapshot, core::Id story, bool moved)
{
    const text::detail::StoryLayout* layout = text::storyLayout(snapshot, story, 0);
    if (!layout)
        return false;
    for (const text::detail::ParaRecord& record : layout->paragraphs) {
        if (!record.linePlaces.isEmpty() && (!moved || record.lineShift != 0))
            return true;
    }
    return false;
}

TEST(IncrementalLayoutOfALongStory, ParagraphsSetAgainAcrossColumnEndsWithTheirBreaksLandLikeAFreshLayout)
{
    // Lines added early push the paragraphs after them across frame ends into columns of the
    // same edges: they keep their breaks and the lines they were composed with, placed where
    // they land now. Pushed on again, moved down the column they went to and taken back by
    // undo, they land where a fresh layout sets them.
    EditedStory book(kPages, 36);
    for (int page = 0; page < kPages; ++page)
        book.addFrame(QRectF(20, 20, 150, 160 + 23 * page), page);
    const QString lineBreak(QChar(0x2028));
    EXPECT_TRUE(placesSharedLines(book.edit(10, lineBreak).first, book.story, false));
    book.edit(10, lineBreak);
    // Typed into a paragraph in the middle: the ones below it in its column move down it.
    const int middle = book.fixture.data()->story(book.story)->paragraph(18).start + 8;
    const auto [edited, fresh] = book.edit(middle, lineBreak);
    EXPECT_TRUE(placesSharedLines(edited, book.story, true));
    for (int undone = 0; undone < 3; ++undone) {
        SCOPED_TRACE(undone);
        book.fixture.document->undo();
        book.update();
    }
}

/// Expects every paragraph record of `story` in `edited` to stand where `fresh` puts it: the
/// cursors it was composed from and left, and its lines' baselines.
void expectRecordsLikeFresh(const LayoutSnapshot& edited, const LayoutSnapshot& fresh, core::Id story)
{
    const text::detail::StoryLayout* now = text::storyLayout(edited, story, 0);
    const text::detail::StoryLayout* anew = text::storyLayout(fresh, story, 0);
    ASSERT_TRUE(now && anew);
    const text::detail::ParaRecordList& records = now->paragraphs;
    ASSERT_EQ(records.size(), anew->paragraphs.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const text::detail::ParaRecord& record = records.at(i);
        const text::detail::ParaRecord& freshRecord = anew->paragraphs.at(i);
        EXPECT_EQ(record.startCursor, freshRecord.startCursor);
        EXPECT_EQ(record.endCursor, freshRecord.endCursor);
        ASSERT_TRUE(record.composed && freshRecord.composed);
        ASSERT_EQ(record.composed->lines.size(), freshRecord.composed->lines.size());
        for (qsizetype l = 0; l < record.composed->lines.size(); ++l) {
            EXPECT_EQ(text::detail::columnOf(record, l), text::detail::columnOf(freshRecord, l)) << "line " << l;
            EXPECT_NEAR(text::detail::baselineOf(record, l), text::detail::baselineOf(freshRecord, l), 1e-6) << "line " << l;
        }
    }
}

TEST(IncrementalLayoutOfALongStory, FramesThreadedOnAfterTheLastTakeUpTheOversetLinesLikeAFreshLayout)
{
    // A story running past its last frame gets one frame after another threaded on, as a flow
    // onto new pages adds them. A paragraph running on into frames of the last one's edges keeps
    // its breaks and the lines it was composed with, those that did not fit landing in the new
    // frame; where the breaks may not hold it is broken again. Each step lands as a fresh layout.
    constexpr int kFlowPages = 6;
    const QRectF alike(20, 20, 150, 130);
    const auto sameFrames = [alike](int) { return alike; };
    struct Case
    {
        const char* name;
        int paragraphs; ///< the last of them long, running over every frame
        std::function<void(model::ParaProps&)> props; ///< set on every paragraph
        std::function<QRectF(int page)> frame; ///< the frame threaded onto each page
        std::optional<model::TextFrameOptions> options;
        QChar breakCharacter; ///< put into the long paragraph twice; null none
        bool sharesLines; ///< the long paragraph keeps the lines it was composed with
        bool allLong = false; ///< every paragraph runs over more than a frame
    };
    const auto none = [](model::ParaProps&) { };
    const Case cases[] = {
        { "one paragraph, frames alike", 1, none, sameFrames, {}, {}, true },
        { "after short paragraphs", 5, none, sameFrames, {}, {}, true },
        { "of long paragraphs", 6, none, sameFrames, {}, {}, true, true },
        { "frames of one width and other heights", 1, none,
            [](int page) { return QRectF(20, 20 + 9 * page, 150, 100 + 23 * page); }, {}, {}, true },
        { "justified", 1, [](model::ParaProps& p) { p.alignment = core::Alignment::justifyLeft; }, sameFrames, {},
            {}, true },
        { "widows and orphans kept", 3,
            [](model::ParaProps& p) {
                p.keepLinesTogether = true;
                p.keepFirstLines = 2;
                p.keepLastLines = 3;
            },
            sameFrames, {}, {}, true },
        { "column breaks inside", 1, none, sameFrames, {}, QChar(core::kColumnBreak), true },
        // Broken again: the lines that did not fit were set between the edges of the last
        // column, which a new frame's first column does not share; or the new frames are
        // narrower; or those lines were stacked off the baseline grid the paragraph snaps to.
        { "two columns", 1, none, sameFrames, test::columnOptions(2), {}, false },
        { "narrower frames", 1, none, [](int page) { return QRectF(20, 20, 150 - 11 * page, 130); }, {}, {},
            false },
        { "on a baseline grid", 1, [](model::ParaProps& p) { p.alignToBaselineGrid = true; }, sameFrames, {}, {},
            false },
    };
    const QString words = QStringLiteral("The story runs on from frame to frame and page to page until it fits. ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaidOutDocument book(kFlowPages);
        QStringList paragraphs;
        for (int i = 1; i < c.paragraphs; ++i) {
            paragraphs << (c.allLong ? words.repeated(7)
                                     : QStringLiteral("Paragraph %1 holds a few words that wrap over lines.").arg(i));
        }
        paragraphs << words.repeated(40);
        const core::Id story = book.fixture.addBodyStory(paragraphs.join(QChar::ParagraphSeparator), 12);
        book.fixture.builder.build([](model::Draft& draft) { draft.data.settings.grid.baselineIncrement = 17; });
        for (int i = 0; i < c.paragraphs; ++i) {
            model::ParaProps props;
            c.props(props);
            book.fixture.setParagraph(story, i, props);
        }
        if (!c.breakCharacter.isNull()) {
            book.fixture.builder.build([&](model::Draft& draft) {
                model::Story& s = *draft.story(story);
                for (const int at : { s.length() - 900, s.length() - 1700 })
                    s.insert(at, model::makeStoryText(QString(c.breakCharacter), s.insertionCharAttr(at)));
            });
        }
        book.keys.append({ book.fixture.addFrame(story, c.frame(0), 0, c.options), book.fixture.builder.page(0) });
        book.layOutAnew();
        for (int page = 1; page < kFlowPages; ++page) {
            SCOPED_TRACE(page);
            book.keys.append(
                { book.fixture.addFrame(story, c.frame(page), page, c.options), book.fixture.builder.page(page) });
            const auto [edited, fresh] = book.update();
            expectRecordsLikeFresh(edited, fresh, story);
            EXPECT_EQ(text::textStatistics(edited, story), text::textStatistics(fresh, story));
            EXPECT_GT(text::oversetCount(edited, story), 0) << "the story fits: the last frames take nothing";
            if (c.sharesLines) {
                EXPECT_TRUE(placesSharedLines(edited, story, false));
            }
            // The lines a paragraph takes in from past the last frame move as one block: beside
            // the blocks a fresh layout makes, one more where paragraphs composed anew follow.
            const qsizetype beside = c.paragraphs > 1 ? 1 : 0;
            for (const FrameKey& key : std::as_const(book.keys)) {
                if (edited.frame(key) && fresh.frame(key)) {
                    EXPECT_LE(edited.frame(key)->blocks.size(), fresh.frame(key)->blocks.size() + beside)
                        << "frame " << key.frame;
                }
            }
        }
    }
}

TEST(IncrementalLayoutOfALongStory, AParagraphBrokenAroundAWrapTakenAwayIsBrokenAgain)
{
    // Its lines in the second frame were broken narrower around a wrapping shape there. With the
    // shape deleted every column is plain, but those breaks weighed the wrap: they do not hold.
    constexpr int kWrapPages = 3;
    LaidOutDocument book(kWrapPages);
    const QString words = QStringLiteral("The story runs on from frame to frame and page to page until it fits. ");
    const core::Id story = book.fixture.addBodyStory(words.repeated(24), 12);
    for (int page = 0; page < kWrapPages; ++page)
        book.keys.append({ book.fixture.addFrame(story, QRectF(20, 20, 150, 130), page), book.fixture.builder.page(page) });
    model::TextWrap wrap;
    wrap.mode = model::WrapMode::boundingBox;
    const core::Id shape = book.fixture.addWrapObject(QRectF(110, 40, 80, 70), wrap, 1);
    book.layOutAnew();
    book.fixture.document->deleteObjects({ shape });
    const auto [edited, fresh] = book.update();
    expectRecordsLikeFresh(edited, fresh, story);
}

TEST(IncrementalLayoutOfALongStory, RecordsMovedTwiceAndBackStandWhereAFreshLayoutSetsThem)
{
    // The paragraphs after a line added move down their columns, keeping their lines and adding
    // how far they moved; moved on again by another distance and back, every layout reads its own.
    constexpr int kBookPages = 3;
    EditedStory book(kBookPages, 45);
    book.addFrameOnEachPage(QRectF(20, 20, 220, 330), kBookPages);
    const QString lineBreak(QChar(0x2028));
    const StoryEdit edits[] = {
        { "a line added", 5, lineBreak },
        { "two lines more", 5, lineBreak + lineBreak },
        { "one taken back", 5, {} },
        { "another taken back", 5, {} },
        { "the last taken back", 5, {} },
    };
    QList<std::pair<LayoutSnapshot, LayoutSnapshot>> kept;
    for (const StoryEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const auto [edited, fresh] = book.edit(edit.position, edit.text);
        expectRecordsLikeFresh(edited, fresh, book.story);
        if (kept.isEmpty()) {
            // Moved, not composed again: records further on keep their lines and say how far.
            const text::detail::ParaRecordList& records = text::storyLayout(edited, book.story, 0)->paragraphs;
            EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                [](const text::detail::ParaRecord& record) { return record.lineShift != 0; }));
        }
        kept.append({ edited, fresh });
    }
    // The layouts before read their records where they set them, whatever later ones moved.
    for (const auto& [edited, fresh] : std::as_const(kept))
        expectRecordsLikeFresh(edited, fresh, book.story);
}

TEST(IncrementalLayoutOfALongStory, ASplitBeforeAFrameBreakMovesTheRecordsAfterIt)
{
    // Past the frame break every paragraph starts where it did, one index later or earlier.
    EditedStory book(2, 70);
    book.addFrame(QRectF(20, 20, 360, 560), 0);
    book.addFrame(QRectF(20, 20, 360, 1400), 1);
    const int breakAt = book.fixture.data()->story(book.story)->paragraph(20).start - 1;
    book.edit(breakAt, QString(QChar(core::kFrameBreak)));
    const QString split(QChar::ParagraphSeparator);
    book.edit(12, split);
    book.edit(12, {});
    book.edit(40, QStringLiteral("typed "));
}

/// An update cut after every paragraph once past the first spread, as the layout service
/// runs one that the screen waits for, then resumed.
text::UpdateOptions cutAfterEveryParagraph()
{
    text::UpdateOptions options;
    options.budgetMs = 0;
    options.visibleSpreads = { 0 };
    return options;
}

TEST(IncrementalLayoutUnderABudget, ListLabelsGivenWhileTheRunIsCutShowOnScreenFromTheFirstRun)
{
    // No paragraph had a list: labels are only built once the composer meets one. The frame on
    // screen shows them from the first run on, and keeps its text while the runs after it go
    // on through the rest of the story.
    EditedStory edited(4, 40);
    for (int page = 0; page < 4; ++page)
        edited.addFrame(QRectF(20, 20, 200, 200), page);
    for (int paragraph = 6; paragraph <= 8; ++paragraph) {
        model::ParaProps props;
        props.listType = core::ListType::numbers;
        edited.fixture.setParagraph(edited.story, paragraph, props);
    }
    ASSERT_FALSE(text::listLabels(*edited.fixture.data(), edited.story).at(7).isEmpty());
    const std::shared_ptr<const model::DocumentData> after = edited.fixture.data();
    const model::ChangeSet change = model::computeChanges(*edited.before, *after);
    text::DocumentLayout scratch;
    const LayoutSnapshot fresh = scratch.update(after, nullptr, {}).layout;
    const QList<FrameKey> onScreen { edited.keys.at(0) };
    text::UpdateResult result = edited.layout.update(after, &change, cutAfterEveryParagraph());
    EXPECT_FALSE(result.complete);
    for (int run = 0; run < kMaxSlices && !result.complete; ++run) {
        SCOPED_TRACE(run);
        expectFramesLikeFresh(result.layout, fresh, onScreen);
        result = edited.layout.resume(0);
    }
    ASSERT_TRUE(result.complete);
    expectFramesLikeFresh(result.layout, fresh, edited.keys);
}

/// A story on the first page, on screen, and an aside on the last page, partly coloured, which
/// a run cut by the budget puts off.
struct PutOffStory : LaidOutDocument
{
    PutOffStory()
        : LaidOutDocument(3)
    {
        shown = fixture.addBodyStory(QStringLiteral("Words on the page on screen."), 12);
        keys.append({ fixture.addFrame(shown, QRectF(20, 20, 200, 100), 0), fixture.builder.page(0) });
        aside = fixture.addBodyStory(QStringLiteral("An aside that runs on over a few lines of its frame."), 12);
        keys.append({ fixture.addFrame(aside, QRectF(20, 20, 200, 300), 2), fixture.builder.page(2) });
        fixture.builder.build([&](model::Draft& draft) {
            model::Swatch ink;
            ink.id = draft.newId();
            ink.name = QStringLiteral("Ink");
            ink.color.space = core::ColorSpace::cmyk;
            draft.data.swatches.append(ink);
            swatch = ink.id;
        });
        model::CharProps coloured;
        coloured.fillSwatch = swatch;
        fixture.styleRange(aside, 0, 10, coloured);
        layOutAnew();
    }

    /// Updates after the edits since `before` with only the first spread composed at once, the
    /// rest resumed, and expects the aside's frame, on its spread, to be what a fresh layout makes.
    void expectAsideLikeFresh()
    {
        text::UpdateOptions options;
        options.budgetMs = 0;
        options.visibleSpreads = { 0 };
        const auto [edited, fresh] = update(options);
        const text::FrameLayout* a = edited.frame(keys.at(1));
        const text::FrameLayout* b = fresh.frame(keys.at(1));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->spread, b->spread);
        EXPECT_EQ(a->pageIndex, b->pageIndex);
    }

    core::Id shown = core::kNoId;
    core::Id aside = core::kNoId;
    core::Id swatch = core::kNoId;
};

TEST(IncrementalLayoutUnderABudget, AStoryPutOffByNewPagesAndColoursIsComposedNotRecoloured)
{
    // New colours alone may be laid over the old lines; with a page put before the aside, its
    // frame moved to another spread too.
    PutOffStory put;
    put.fixture.document->insertPages(0, 1, core::kNoId);
    put.fixture.builder.build([&](model::Draft& draft) {
        for (model::Swatch& ink : draft.data.swatches) {
            if (ink.id == put.swatch)
                ink.color.c = { 0, 1, 0, 0 };
        }
    });
    put.expectAsideLikeFresh();
}

/// One-line paragraphs p0 to p3 filling a frame of four lines, then one running on through a
/// frame of three lines and beyond; p3 keeps its next two lines with it and p2 its next one.
struct KeptParagraphs : LaidOutDocument
{
    KeptParagraphs()
        : LaidOutDocument(3)
    {
        QStringList paragraphs;
        for (int i = 0; i < 4; ++i)
            paragraphs << QStringLiteral("p%1").arg(i);
        paragraphs << QStringLiteral("The last paragraph runs on over lines. ").repeated(8);
        story = fixture.addBodyStory(paragraphs.join(QChar::ParagraphSeparator), 12);
        for (const double height : { 48.0, 36.0, 48.0 }) {
            const int page = int(keys.size());
            keys.append({ fixture.addFrame(story, QRectF(20, 20, 200, height), page), fixture.builder.page(page) });
        }
        EXPECT_EQ(paragraphStarting(layOutAnew().layout, 1), 4) << "p0 to p3 fill the first frame";
    }

    /// Gives both paragraphs their keep options: the long paragraph's first line in the second
    /// frame moves them on there, and its second line, in the third, must not move p3 again.
    void keep()
    {
        for (const auto& [paragraph, lines] : { std::pair { 2, 1 }, std::pair { 3, 2 } }) {
            model::ParaProps props;
            props.keepWithNextLines = lines;
            fixture.setParagraph(story, paragraph, props);
        }
    }

    /// The paragraph the frame `frame` starts with in `shown`.
    int paragraphStarting(const LayoutSnapshot& shown, int frame) const
    {
        int start = 0, end = 0;
        text::frameTextRange(shown, keys.at(frame), start, end);
        return fixture.data()->story(story)->paragraphAt(start);
    }

    core::Id story = core::kNoId;
};

TEST(IncrementalLayoutUnderABudget, ParagraphsKeptWithTheNextMoveOnOnceWhenTheRunIsCut)
{
    KeptParagraphs kept;
    kept.keep();
    const auto [edited, fresh] = kept.update(cutAfterEveryParagraph());
    EXPECT_EQ(kept.paragraphStarting(fresh, 1), 2);
}

TEST(IncrementalLayoutUnderABudget, NoRunIsCutBeforeTheParagraphAKeptOneKeepsWith)
{
    // Laid out from nothing, cut after every paragraph with no spread on screen: a run cut
    // after p2 would leave it at the foot of the first frame, which it leaves once p3 is set.
    // No run shows more in that frame than the finished layout does.
    KeptParagraphs kept;
    kept.keep();
    const auto firstFrameEnd = [&kept](const LayoutSnapshot& shown) {
        int start = 0, end = 0;
        text::frameTextRange(shown, kept.keys.at(0), start, end);
        return end;
    };
    const int finished = firstFrameEnd(kept.layOutAnew().layout);
    kept.layout.reset();
    text::UpdateOptions options;
    options.budgetMs = 0;
    text::UpdateResult result = kept.layout.update(kept.fixture.data(), nullptr, options);
    for (int run = 0; run < kMaxSlices && !result.complete; ++run) {
        EXPECT_LE(firstFrameEnd(result.layout), finished) << "run " << run;
        result = kept.layout.resume(0);
    }
    ASSERT_TRUE(result.complete);
    EXPECT_EQ(firstFrameEnd(result.layout), finished);
}

TEST(IncrementalLayoutOfALongStory, ParagraphsKeptWithTheNextAreComposedAgainTogether)
{
    // A change to the third frame composes p3 again, the paragraph before the first one there:
    // p2, moved on with it, goes again too, or p3 would lose its move and be moved on twice.
    KeptParagraphs kept;
    kept.keep();
    kept.update();
    kept.fixture.editObject(kept.keys.at(2).frame, [](model::PageObject& object) { object.rect.setHeight(60); });
    const auto [edited, fresh] = kept.update();
    EXPECT_EQ(kept.paragraphStarting(fresh, 1), 2);
}

TEST(IncrementalLayoutOfALongStory, ParagraphsKeptWithTheNextComeBackWithTheOneTheyKeepWith)
{
    // p1 and p2 keep with the next, and p3, set too low for the frame, sends both on past it:
    // the frame ends after p0. The edit that lets p3 fit lies past the last paragraph placed,
    // and p1 and p2 come back into the frame with it.
    LaidOutDocument document(1);
    const core::Id story = document.fixture.addBodyStory(QStringLiteral("p0\u2029p1\u2029p2\u2029p3"), 12);
    document.keys.append(
        { document.fixture.addFrame(story, QRectF(20, 20, 200, 48), 0), document.fixture.builder.page(0) });
    model::ParaProps kept;
    kept.keepWithNextLines = 1;
    document.fixture.setParagraph(story, 1, kept);
    document.fixture.setParagraph(story, 2, kept);
    model::ParaProps low;
    low.spaceBefore = 100;
    document.fixture.setParagraph(story, 3, low);
    const auto frameEnd = [&](const LayoutSnapshot& shown) {
        int start = 0, end = 0;
        text::frameTextRange(shown, document.keys.at(0), start, end);
        return end;
    };
    ASSERT_LT(frameEnd(document.layOutAnew().layout), 3) << "p1 to p3 go past the frame";

    low.spaceBefore = 0;
    document.fixture.setParagraph(story, 3, low);
    const auto [edited, fresh] = document.update();
    EXPECT_EQ(frameEnd(fresh), document.fixture.data()->story(story)->length());
}

TEST(IncrementalLayoutOfABalancedFrame, EditsBeforeAndInIt)
{
    // The story ends in two balanced columns, whose lowered limits must not outlive the edit
    // that made them: the frames an edit takes over are those prepared, not those balanced.
    EditedStory book(2, 24);
    model::TextFrameOptions balanced = test::columnOptions(2);
    balanced.balanceColumns = true;
    book.addFrame(QRectF(20, 20, 360, 300), 0);
    book.addFrame(QRectF(20, 20, 360, 560), 1, balanced);
    const int inFirst = 30;
    const int inLast = book.fixture.data()->story(book.story)->length() - 40;
    const QList<std::pair<int, QString>> edits { { inFirst, QStringLiteral("more words here ") },
        { inLast, QString(QChar::ParagraphSeparator) }, { inFirst, QString(QChar::ParagraphSeparator) },
        { inLast, QStringLiteral("x") }, { inLast, QStringLiteral("several more words to fill the lines ") } };
    for (qsizetype e = 0; e < edits.size(); ++e) {
        SCOPED_TRACE(e);
        book.edit(edits.at(e).first, edits.at(e).second);
    }
}

TEST(IncrementalLayoutOfALongStory, AFootnoteGoingOnInTheNextFrameShowsThere)
{
    // The note of a one-line paragraph is too long for the first frame's foot and goes on under
    // the second frame's lines. After edits in either frame that leave those lines in place,
    // an edit of the note and resizes of the second frame, that frame shows the rest of the
    // note as a fresh layout does.
    EditedStory book(2, 12);
    book.addFrame(QRectF(20, 20, 200, 160), 0);
    book.addFrame(QRectF(20, 20, 200, 560), 1);
    const core::Id note = book.fixture.builder.addStory(
        QStringLiteral("A note that runs over several lines, too many for the foot of the first frame. ").repeated(6),
        model::StoryKind::footnote, book.story);
    book.fixture.anchor(book.story, 10, model::AnchorKind::footnote, note);
    // The note's paragraph ends in the first frame: a line of its own.
    book.fixture.builder.build([&](model::Draft& draft) {
        model::Story& s = *draft.story(book.story);
        s.insert(11, model::makeStoryText(QString(QChar::ParagraphSeparator), s.insertionCharAttr(11)));
    });
    book.before = book.fixture.data();
    book.layout.reset();
    const LayoutSnapshot first = book.layout.update(book.before, nullptr, {}).layout;
    const text::FrameLayout* second = first.frame(book.keys.at(1));
    ASSERT_TRUE(second);
    ASSERT_EQ(second->footnoteAreas.size(), 1) << "the note must go on in the second frame";

    book.edit(book.fixture.data()->story(book.story)->length() - 10, QStringLiteral("x"));
    book.edit(2, QStringLiteral("x"));
    book.edit(2, QString(QChar::ParagraphSeparator));
    book.fixture.builder.build([&](model::Draft& draft) {
        model::Story& s = *draft.story(note);
        s.insert(2, model::makeStoryText(QStringLiteral("new "), s.insertionCharAttr(2)));
    });
    book.update();
    // A letter of the note's rest replaced: the story keeps its length, the note its lines.
    book.fixture.builder.build([&](model::Draft& draft) {
        model::Story& s = *draft.story(note);
        const int at = s.length() - 5;
        s.remove(at, 1);
        s.insert(at, model::makeStoryText(QStringLiteral("W"), s.insertionCharAttr(at)));
    });
    book.update();
    for (const double height : { 60.0, 30.0, 560.0 }) {
        SCOPED_TRACE(height);
        book.fixture.editObject(
            book.keys.at(1).frame, [&](model::PageObject& object) { object.rect.setHeight(height); });
        book.update();
    }
}

/// A random edit sequence: its seed and how many edits it runs.
struct EditSequence
{
    unsigned seed = 0;
    int steps = 0;
    int kinds = 0; ///< edit kinds drawn from, the first ones of the list
    bool facing = false; ///< the document has facing pages
    int paragraphs = kShortStory; ///< paragraphs of the edited story
    int tableRows = kTableRows; ///< rows of its table
    int editsPerUpdate = 1; ///< edits made between two updates of the layout
    /// Every this many updates are given no change, so that the driver compares the snapshots;
    /// 0 gives every update its change.
    int changelessEvery = 0;
    DocumentShape shape = {}; ///< what the document holds besides the story and its table
    /// Every this many updates are cut by the budget and left waiting, resumed for a slice or
    /// two at most: the next edit comes while the layout is pending. 0 completes every update.
    int pendingEvery = 0;
};

/// Names a sequence in the test's output.
void PrintTo(const EditSequence& sequence, std::ostream* out)
{
    *out << "seed " << sequence.seed << ", " << sequence.steps << " edits of " << sequence.kinds << " kinds"
         << (sequence.facing ? " on facing pages" : "") << " in " << sequence.paragraphs << " paragraphs with " << sequence.tableRows << " table rows, " << sequence.editsPerUpdate
         << " edits an update";
    if (sequence.changelessEvery > 0)
        *out << ", every " << sequence.changelessEvery << " without its change";
    const DocumentShape& shape = sequence.shape;
    if (shape.extraNotes > 0)
        *out << ", " << shape.extraNotes << " notes more";
    const DocumentShape plain;
    if (shape.tableAt != plain.tableAt)
        *out << ", the table in paragraph " << shape.tableAt;
    if (shape.headerRows != plain.headerRows || shape.footerRows != plain.footerRows)
        *out << ", " << shape.headerRows << " header and " << shape.footerRows << " footer rows";
    if (shape.secondTableAt >= 0)
        *out << ", a second table in paragraph " << shape.secondTableAt;
    if (shape.aloneTablesAt >= 0)
        *out << ", two tables alone before paragraph " << shape.aloneTablesAt;
    if (sequence.pendingEvery > 0)
        *out << ", every " << sequence.pendingEvery << " left pending";
    if (shape.evenFrames)
        *out << ", frames of one width";
}

class IncrementalLayoutAfterRandomEdits
    : public IncrementalLayout
    , public ::testing::WithParamInterface<EditSequence>
{
protected:
    IncrementalLayoutAfterRandomEdits()
        : IncrementalLayout(GetParam().facing, GetParam().paragraphs, GetParam().tableRows, GetParam().shape)
    { }
};

TEST_P(IncrementalLayoutAfterRandomEdits, EveryQueryAnswersLikeAFreshLayout)
{
    random.seed(GetParam().seed);
    // Frames reported changed since the layout last compared was published, over the updates
    // left pending in between.
    QList<FrameKey> reported;
    for (int step = 0; step < GetParam().steps; ++step) {
        QString edit = randomEdit(GetParam().kinds);
        for (int more = 1; more < GetParam().editsPerUpdate; ++more)
            edit += QStringLiteral(", ") + randomEdit(GetParam().kinds);
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(edit).toStdString());
        const std::shared_ptr<const model::DocumentData> after = fixture.data();
        const model::ChangeSet change = model::computeChanges(*before, *after);
        before = after;
        const int pendingEvery = GetParam().pendingEvery;
        const bool leavePending
            = pendingEvery > 0 && step % pendingEvery == pendingEvery - 1 && step + 1 < GetParam().steps;
        // Every other edit as the layout service runs it: cut by the budget after the spread
        // on screen, any of them, then resumed slice by slice.
        text::UpdateOptions options;
        if (step % 2 || leavePending) {
            options.budgetMs = 0;
            options.visibleSpreads = { draw(0, after->spreadCount() - 1) };
        }
        const int changeless = GetParam().changelessEvery;
        const bool described = changeless == 0 || step % changeless != changeless - 1;
        text::UpdateResult result = layout.update(after, described ? &change : nullptr, options);
        reported += result.changedFrames;
        if (leavePending) {
            // A slice or two, as the service gets to before the next keystroke or drag.
            for (int slice = draw(0, 2); slice > 0 && !result.complete; --slice) {
                result = layout.resume(0);
                reported += result.changedFrames;
            }
            if (!result.complete)
                continue;
        }
        text::DocumentLayout scratch;
        const text::UpdateResult fresh = scratch.update(after, nullptr, {});
        for (int slice = 0; slice < kMaxSlices && !result.complete; ++slice) {
            const LayoutSnapshot shown = result.layout;
            result = layout.resume(0);
            reported += result.changedFrames;
            expectSpreadsKept(shown, result.layout, fresh.layout, options.visibleSpreads);
        }
        ASSERT_TRUE(result.complete);
        expectUnreportedFramesKept(result.layout, reported);
        reported.clear();
        published = result.layout;
        expectSameAnswers(result.layout, fresh.layout);
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, IncrementalLayoutAfterRandomEdits,
    ::testing::Values(
        // Gives a frame columns at step 47: the last lines of the paragraph before it move in.
        EditSequence { 864, 48, kTextAndFrameEdits },
        // Keep options at step 5: a paragraph moved on to keep with the next under a budget.
        EditSequence { 37, 8, kTextAndFrameEdits },
        // Moves a wrap at step 47: p3 is composed again after p2, both moved on to keep with
        // the next paragraph. Found with the edits up to nested tables.
        EditSequence { 59, 48, kTextAndFrameEdits + 4 },
        // Every kind of edit up to notes in cells.
        EditSequence { 1, 40, kEditsUpToCellNotes },
        // Every kind of edit up to undo and redo, on single and on facing pages.
        EditSequence { 2, 60, kEditsUpToRedo }, EditSequence { 3, 60, kEditsUpToRedo },
        EditSequence { 4, 60, kEditsUpToRedo, true },
        // Moves a page at step 77 after sections and inserted pages: a note on a page that moved
        // to another number shows its page marker.
        EditSequence { 806, 80, kEditsUpToRedo },
        // Moves a page at step 160 on facing pages: another page stands last, and the master
        // spread's running foot shows the last page's number.
        EditSequence { 1000, 200, kEditsUpToRedo, true },
        // Every kind of edit, frame, cell and object style options, stacking and master
        // overrides included, on single and on facing pages.
        EditSequence { 5, 80, kAllEdits }, EditSequence { 6, 80, kAllEdits, true },
        // Types past the frames of a long overset story at step 38: the last frame counts the
        // overset characters anew.
        EditSequence { 2012, 40, kAllEdits, false, 100 },
        // A long story with a long table broken over its frames.
        EditSequence { 6000, 40, kAllEdits, false, 100, 60 },
        // Four edits an update. At step 17 a note is edited with a paragraph of its story, whose
        // layout the budget puts off: composed later, it takes in the note too.
        EditSequence { 9026, 18, kAllEdits, false, 100, kTableRows, 4 },
        // Two edits an update. At step 5 typing and list options on the last paragraph, whose
        // attribute the story keeps apart from its text: the changed span must reach it.
        EditSequence { 13010, 6, kAllEdits, false, 60, 25, 2 },
        // Every update without its change. At step 3 a cell's options change with a paragraph
        // joined far after the table: the snapshots compared must name the table.
        EditSequence { 500, 4, kAllEdits, false, 60, 25, 2, 1 },
        // Every kind of edit, every other update without its change.
        EditSequence { 7, 60, kAllEdits, true, kShortStory, kTableRows, 1, 2 },
        // Twenty notes more and a second table. At step 68 the notes' numbers go round: wider
        // numbers keep a paragraph on the last page, where they restart narrower and push it
        // out. The update must not stop where the earlier numbers entered the round.
        EditSequence { 819, 69, kAllEdits, true, kShortStory, kTableRows, 2, 3, { 20, 6, 0, 0, 3 } },
        // A long story starting with its table. At step 7 a frame is threaded in after the one
        // showing a note whose next-page marker then shows another page; the paragraph referring
        // to it, long before, does not move.
        EditSequence { 625, 8, kAllEdits, true, 80, 30, 2, 0, { 10, 0, 2, 1, 40 } },
        // Fifteen notes more and a second table. At step 37 a list is set in an update the
        // budget cuts: the paragraphs before the first label are composed again from where the
        // run of paragraphs kept with the next that reaches them begins, not from inside it.
        EditSequence { 94032, 38, kEditsUpToCellNotes, false, 10, 30, 3, 0, { 15, 6, 1, 1, 6 } },
        // Moves a wrap in the last frame at step 223 on facing pages: a paragraph set in narrow
        // columns two frames before it, whose breaks weighed slots there, breaks otherwise.
        EditSequence { 140057, 224, kEditsUpToRedo, true },
        // Breaks a line at step 97 in the frame where a table of an earlier paragraph stands,
        // past the frame its lines end in: its break passes ran out before lines and table agreed.
        EditSequence { 165113, 98, kAllEdits, true, 5, 60, 1, 0, { 15, 2, 1, 0, 1 } },
        // Both tables in the second paragraph. At step 59 it is edited after the first, which
        // has a line that did not fit before lines that did: nothing is set after that one.
        EditSequence { 300275, 60, kTextAndFrameEdits, true, 10, 25, 3, 2, { 20, 1, 1, 0, 1 } },
        // At step 55 a frame is built again whose columns hold a table of the first paragraph,
        // left there past the column its lines end in, with later paragraphs between them.
        EditSequence { 302340, 56, kEditsUpToCellNotes, true, kShortStory, kTableRows, 4, 0, { 20, 2, 1, 0, 1 } },
        // At step 103 the last frame, which shows only a note's last lines, is built alone after
        // a paragraph whose break passes did not settle left a line in a later column than the
        // lines after it: the frame stands where the text ended in story order.
        EditSequence { 302663, 104, kTextAndFrameEdits, false, kShortStory, 25, 3, 0, { 0, 1, 1, 0, 1 } },
        // Twenty notes more, numbered again on each page, spread or section. At step 17 the
        // edited layout set a note as the third on its page, starting from the numbers it had;
        // a fresh one, starting from the numbers in text order, set it otherwise. Both settled.
        EditSequence { 304648, 18, kEditsUpToRedo, true, 5, 60, 3, 3, { 20, 2, 0, 0, -1 } },
        // Two tables anchored in the text lines of one paragraph, at step 71: a break pass took
        // the stop below the second table, set under the last pass's lines, for a line after
        // one that had moved three columns on, and the passes never settled.
        EditSequence { 330070, 72, kAllEdits, true, kShortStory, kTableRows, 3, 2, { 0, 1, 1, 0, 1 } },
        // Two tables alone in consecutive paragraphs, every other update left pending. At step 4
        // a join after them composes both again from the index the other had: each must keep
        // its own table.
        EditSequence { 800000, 5, kEditsUpToCellNotes, false, kShortStory, 25, 3, 2, { 10, 4, 1, 0, 3, 3 }, 2 },
        // The same at step 20, an undo while an update is pending.
        EditSequence { 800041, 21, kAllEdits, true, 10, kTableRows, 1, 0, { 0, 1, 1, 0, -1, 1 }, 5 },
        // A frame resized at step 6, and one moved with a wrap added at step 6, while the story
        // the budget cut waits: the lines it set for the old frames must go.
        EditSequence { 800067, 7, kAllEdits, false, 100, kTableRows, 1, 0, { 10, 1, 0, 0, -1, 3 }, 3 },
        EditSequence { 800002, 7, kEditsUpToRedo, false, 100, 25, 2, 2, { 0, 0, 1, 0, -1, 1 }, 2 },
        // A page moved to another spread and back while the running foot's instances wait, at
        // step 106: the instance on the spread the page came back to took the other instance's
        // layout of the foot frame, published under the same frame and page.
        EditSequence { 900077, 107, kAllEdits, false, 5, 60, 3, 0, { 15, 0, 0, 0, -1, -1 }, 2 },
        // Frames of one width, short and long stories: paragraphs pushed across frames keep
        // their breaks while keep options, breaks, grids and first baselines move their lines.
        EditSequence { 910001, 60, kAllEdits, false, kShortStory, kTableRows, 1, 0,
            { 0, 6, 1, 0, -1, -1, true } },
        EditSequence { 910002, 60, kEditsUpToRedo, true, 100, kTableRows, 2, 0,
            { 10, 2, 1, 0, -1, -1, true }, 3 },
        // Four edits an update, every other one left pending, at step 90 a frame turned in the
        // same update as a frame threaded in after it: its lines stay, but its layout must
        // stand where the frame now stands, though the frames after it moved in the list.
        EditSequence { 900001, 91, kAllEdits, true, 100, kTableRows, 4, 0, { 10, 4, 1, 0, 3, -1 }, 2 },
        // Objects renamed, locked, recoloured and moved by their transforms among all other
        // edits, on single and facing pages, some updates left pending or without their change:
        // only the stories an object can lay out otherwise are composed again.
        EditSequence { 11, 100, kAllEditsAndObjectTouches }, EditSequence { 12, 100, kAllEditsAndObjectTouches, true },
        EditSequence { 13, 80, kAllEditsAndObjectTouches, false, 60, 25, 2, 3, {}, 3 },
        EditSequence { 14, 80, kAllEditsAndObjectTouches, true, kShortStory, kTableRows, 1, 0, { 10, 1, 1, 0, -1, -1 }, 2 },
        // At step 111 a paragraph's indents change while the story still waits from the update
        // before: the span of the latest change said where the text differs from a snapshot the
        // waiting layout was not made from, and the paragraph kept its old lines.
        EditSequence { 910043, 112, kEditsUpToCellNotes, false, 100, 30, 2, 0, { 0, 2, 2, 0, -1, -1, true }, 3 },
        // Frames of other stories threaded on after the main story's last frame, mostly onto the
        // first page, with notes numbered again on each page: the notes of the text that lands
        // there go on from those set on that page earlier in the thread.
        EditSequence { 15, 60, kAllEditsAndStoriesThreadedOn, false, 100, kTableRows, 1, 2, { 15, 1, 1, 0, -1, 1 } },
        // At step 6 the first paragraph runs on across the first column's end and pushes the empty
        // paragraph after it into the next column: kept from the last layout and moved there, it
        // stood in a block of its own where a fresh layout puts the column's lines in one block,
        // and the queries answered with other block and line indices.
        EditSequence { 15, 7, kTextAndFrameEdits, true, 5, 25, 2, 3, { 20, 4, 2, 1, -1, 1, true }, 5 },
        // At step 4 a line bottom of the edited layout, reached through the shift of its moved
        // paragraph, lay a rounding step below 92.20625 and the fresh one's above: printed to six
        // digits they read 1e-4 pt apart. Positions compare to 1e-6 pt.
        EditSequence { 610017, 5, kAllEditsAndObjectTouches, true, 60, 60, 4, 0, { 10, 1, 1, 0, -1, 3 }, 2 },
        // At step 23, an object locked among the edits, the runs going on after one cut past the
        // spread on screen found the first frame's wrap otherwise than the cut layout held it:
        // they composed from the start and were cut again after the first paragraph, taking the
        // text away from the frames on screen. A run that cannot go on from a cut layout now
        // composes at least as far as it had.
        EditSequence { 610087, 24, kAllEditsAndObjectTouches, true, 5, 25, 3, 0, { 0, 4, 1, 1, -1, -1 } }));


/// Sequences drawn from seeds for a search beyond the ones above: none unless the environment
/// names a range, "SELLEVON_EDIT_SEEDS" as "FIRST:COUNT" (say "300000:400", sharded with
/// GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX). A failing seed's printed parameters go into the
/// list above with a comment on the fault.
std::vector<EditSequence> searchedSequences()
{
    const QStringList range = qEnvironmentVariable("SELLEVON_EDIT_SEEDS").split(QLatin1Char(':'));
    std::vector<EditSequence> sequences;
    if (range.size() != 2)
        return sequences;
    const unsigned first = range.at(0).toUInt();
    const int count = std::clamp(range.at(1).toInt(), 0, 100000);
    for (int i = 0; i < count; ++i) {
        const unsigned seed = first + unsigned(i);
        std::mt19937 draw(seed);
        const auto pick = [&draw](std::initializer_list<int> values) {
            return *(values.begin() + draw() % values.size());
        };
        EditSequence sequence;
        sequence.seed = seed;
        sequence.steps = 120;
        sequence.kinds = pick({ kTextAndFrameEdits, kEditsUpToCellNotes, kEditsUpToRedo, kAllEdits,
            kAllEditsAndObjectTouches, kAllEditsAndStoriesThreadedOn });
        sequence.facing = draw() % 2;
        sequence.paragraphs = pick({ 5, 10, kShortStory, kShortStory, 60, 100 });
        sequence.tableRows = pick({ kTableRows, 25, 30, 60 });
        sequence.editsPerUpdate = pick({ 1, 1, 2, 3, 4 });
        sequence.changelessEvery = pick({ 0, 0, 0, 2, 3 });
        sequence.shape.extraNotes = pick({ 0, 0, 10, 15, 20 });
        sequence.shape.tableAt = pick({ 0, 1, 2, 4 });
        sequence.shape.headerRows = pick({ 0, 1, 1, 2 });
        sequence.shape.footerRows = pick({ 0, 0, 1 });
        sequence.shape.secondTableAt = pick({ -1, -1, 1, 3 });
        sequence.shape.aloneTablesAt = pick({ -1, -1, 1, 3 });
        sequence.pendingEvery = pick({ 0, 2, 3, 5 });
        sequence.shape.evenFrames = draw() % 2;
        sequences.push_back(sequence);
    }
    return sequences;
}

INSTANTIATE_TEST_SUITE_P(Searched, IncrementalLayoutAfterRandomEdits, ::testing::ValuesIn(searchedSequences()));

} // namespace

namespace {

TEST(IncrementalLayoutAfterRelease, EditsAfterTheEditCachesWereReleasedLayOutAsAFreshLayout)
{
    // Enough paragraphs for helpers to shape ahead, so that their threads end with the release.
    test::ComposeFixture fixture(4);
    QString text = QStringLiteral("Paragraph of words that run on over a line or two, hyphenated here and there.");
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("\u2029Another paragraph %1 with enough words to break into lines.").arg(i);
    const core::Id story = fixture.addStory(text);
    const QList<FrameKey> keys = frameOnEachPage(fixture, story, 4);
    text::DocumentLayout layout;
    std::shared_ptr<const model::DocumentData> before = fixture.data();
    ASSERT_TRUE(updateToTheEnd(layout, before, nullptr, {}).complete);
    layout.releaseEditCaches();
    fixture.document->insertText(story, 20, QStringLiteral("inserted words "), false, std::nullopt);
    updateLikeFresh(fixture, layout, before, keys);
    layout.releaseEditCaches();
    fixture.document->deleteText(story, 0, 200, false);
    updateLikeFresh(fixture, layout, before, keys);
}

} // namespace
