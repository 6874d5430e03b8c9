#pragma once

// Hand-built layouts for the query tests: a document of single pages with stories and text
// frames, and frame, block and story layouts filled the way composition would, with lines of
// fixed-width characters so that every position and point is easy to work out.

#include "../support/DocumentBuilder.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/ComposerRecords.h"
#include "text/results/LayoutData.h"
#include "text/results/LayoutSnapshot.h"
#include "text/shaping/ShapedParagraph.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QTransform>

#include <memory>

namespace qv::test {

/// Advance of every fixture character, points.
inline constexpr double kCharWidth = 10;
/// Line ascent and descent, points.
inline constexpr double kAscent = 8;
inline constexpr double kDescent = 2;
/// Baseline to baseline, points.
inline constexpr double kLineStep = 12;
/// Where the query tests put their text frame, page coordinates.
inline const QRectF kFrameRect(20, 30, 200, 300);

/// A line of paragraph offsets [start, end) at `baseline`, one item of kCharWidth per
/// character of `text` (the paragraph's text) from `left`; a U+2028 item is a line break.
inline text::ComposedLine fixtureLine(const QString& text, int start, int end, double left, double right,
    double baseline, quint16 flags)
{
    text::ComposedLine line;
    line.start = start;
    line.end = end;
    line.baseline = baseline;
    line.left = left;
    line.right = right;
    line.x = left;
    line.ascent = kAscent;
    line.descent = kDescent;
    line.flags = flags;
    text::GlyphRun run;
    run.editFace().ascent = kAscent;
    run.editFace().descent = kDescent;
    line.runs.append(run);
    for (int i = start; i < end; ++i) {
        text::PlacedItem item;
        item.start = i;
        item.length = 1;
        item.x = left + (i - start) * kCharWidth;
        item.width = kCharWidth;
        const bool lineBreak = i < text.size() && text.at(i) == QChar(0x2028);
        item.kind = static_cast<quint8>(lineBreak ? text::ItemKind::lineBreak : text::ItemKind::text);
        line.items.append(item);
    }
    line.width = (end - start) * kCharWidth;
    return line;
}

/// A document of single pages (400 x 600) and a layout of it built by hand.
class LayoutFixture
{
public:
    /// `pages` single pages; the layout starts empty with one frame list per spread.
    explicit LayoutFixture(int pages = 1) : document(makePagedDocument(pages, false)), builder(*document)
    {
        data->framesBySpread.resize(document->data()->spreadCount());
    }

    /// A new main story of `text` (U+2029 ends a paragraph, U+2028 is a forced line break).
    core::Id addStory(const QString& text) { return builder.addStory(text); }

    /// A text frame of `rect` on the page at `pageIndex`, threaded last into `story`.
    core::Id addFrame(core::Id story, const QRectF& rect, int pageIndex = 0)
    {
        const core::Id frame = builder.addRect(rect, model::ObjectKind::textFrame, pageIndex);
        builder.build([&](model::Draft& draft) {
            draft.story(story)->frames.append(frame);
            draft.object(frame)->story = story;
        });
        rects.insert(frame, rect);
        return frame;
    }

    /// Lays `story` out through `frames` (in thread order): one column filling the frame,
    /// `charsPerLine` characters per soft-wrapped line, `linesPerFrame` lines per frame; what
    /// does not fit stays unplaced. Registers the story layout and the frame layouts.
    void flow(core::Id story, const QList<core::Id>& frames, int charsPerLine, int linesPerFrame)
    {
        const std::shared_ptr<const model::DocumentData> snapshot = document->data();
        data->document = snapshot;
        const model::Story& record = *snapshot->story(story);
        auto storyLayout = std::make_shared<text::detail::StoryLayout>();
        storyLayout->key = { story, -1 };

        text::TextBlock pending;
        int frameIndex = 0;
        int position = 0;
        const auto placeFrame = [&](bool last) {
            if (frameIndex >= frames.size())
                return;
            text::FrameLayout& frame = addFrameLayout(frames.at(frameIndex), story);
            text::TextBlock block = std::exchange(pending, text::TextBlock());
            block.story = story;
            block.textStart = block.lines.isEmpty() ? position : storyStart(block.lines.constFirst());
            block.textEnd = block.lines.isEmpty() ? position : lineEnd(block.lines.constLast());
            frame.blocks.append(block);
            frame.textStart = block.textStart;
            frame.textEnd = block.textEnd;
            frame.lineCount = static_cast<int>(block.lines.size());
            frame.lastFrame = last;
            storyLayout->blockRefs[story].append({ frame.key, 0 });
            ++frameIndex;
        };

        for (int p = 0; p < record.paragraphCount() && frameIndex < frames.size(); ++p) {
            const model::StoryParagraph paragraph = record.paragraph(p);
            const QString text = record.text(paragraph.start, paragraph.length);
            auto composed = std::make_shared<text::ComposedParagraph>();
            composed->textLength = paragraph.length;
            // Soft wraps every charsPerLine characters; a U+2028 ends its line by force.
            int start = 0;
            do {
                int end = std::min(start + charsPerLine, static_cast<int>(text.size()));
                const int forced = text.indexOf(QChar(0x2028), start);
                quint16 flags = 0;
                if (forced >= 0 && forced < end) {
                    end = forced + 1;
                    flags |= text::LineFlag::forcedBreak;
                }
                if (end == text.size() && !(flags & text::LineFlag::forcedBreak))
                    flags |= text::LineFlag::paragraphEnd;
                composed->lines.append(fixtureLine(text, start, end, 0, charsPerLine * kCharWidth, 0, flags));
                start = end;
            } while (start < text.size() || (composed->lines.constLast().flags & text::LineFlag::forcedBreak));
            for (qsizetype l = 0; l < composed->lines.size(); ++l) {
                if (pending.lines.size() == linesPerFrame)
                    placeFrame(false);
                if (frameIndex >= frames.size())
                    break;
                composed->lines[l].baseline = kAscent + pending.lines.size() * kLineStep;
                pending.appendLine(composed, static_cast<int>(l), p, paragraph.start);
                position = paragraph.start + composed->lines.at(l).end;
            }
        }
        while (frameIndex < frames.size())
            placeFrame(frameIndex + 1 == frames.size());
        for (core::Id frame : frames) {
            text::detail::FrameArea area;
            area.frameId = frame;
            area.pageId = pageOf(frame);
            storyLayout->frames.append(area);
        }
        data->stories.insert(storyLayout->key, storyLayout);
        data->storyInstances[story] = { storyLayout->key };
        storyLayouts.insert(storyLayout->key, storyLayout);
    }

    /// The frame layout of `frame` on its own page, to adjust before taking a snapshot.
    text::FrameLayout& frameLayout(core::Id frame) { return *mutableFrames.value({ frame, pageOf(frame) }); }

    /// A cell of `table` at (row, column) placed at `rect` (frame-local) in `frame`'s layout, as
    /// table composition publishes it: with `text` its one-line text is a cell block of the
    /// frame layout, registered for the cell story; without, the cell has no block.
    text::PlacedCell placeCell(core::Id frame, core::Id table, int row, int column, core::Id cellStory,
        const QRectF& rect, const QString& text = QString(), bool repeated = false)
    {
        text::PlacedCell cell;
        cell.table = table;
        cell.row = row;
        cell.column = column;
        cell.story = cellStory;
        cell.rect = rect;
        cell.contentRect = rect;
        cell.repeated = repeated;
        if (text.isEmpty())
            return cell;
        text::FrameLayout& layout = frameLayout(frame);
        auto paragraph = std::make_shared<text::ComposedParagraph>();
        paragraph->lines.append(fixtureLine(text, 0, static_cast<int>(text.size()), 0, rect.width(), kAscent,
            text::LineFlag::paragraphEnd));
        text::TextBlock block;
        block.kind = text::TextBlockKind::cellText;
        block.story = cellStory;
        block.cellStory = cellStory;
        block.table = table;
        block.row = row;
        block.cellColumn = column;
        block.repeated = repeated;
        block.transform = QTransform::fromTranslate(rect.left(), rect.top());
        block.clip = QRectF(QPointF(0, 0), rect.size());
        block.textEnd = static_cast<int>(text.size());
        block.appendLine(paragraph, 0, 0, 0);
        cell.blockIndex = static_cast<int>(layout.blocks.size());
        layout.blocks.append(block);
        storyLayouts.value({ layout.story, -1 })->blockRefs[cellStory].append({ layout.key, cell.blockIndex });
        return cell;
    }

    /// The frame's own page.
    core::Id pageOf(core::Id frame) const { return document->data()->object(frame)->page; }

    /// A snapshot of the layout as it stands.
    text::LayoutSnapshot snapshot() const
    {
        data->document = document->data();
        return text::LayoutSnapshot(data);
    }

    std::unique_ptr<model::Document> document; ///< the document laid out
    DocumentBuilder builder; ///< builds into `document`
    std::shared_ptr<text::LayoutData> data = std::make_shared<text::LayoutData>(); ///< the layout built
    QHash<text::FrameKey, std::shared_ptr<text::FrameLayout>> mutableFrames; ///< the frame layouts, writable
    QHash<text::StoryKey, std::shared_ptr<text::detail::StoryLayout>> storyLayouts; ///< the story layouts, writable
    QHash<core::Id, QRectF> rects; ///< page-relative rectangle of each frame

private:
    // The blocks built here are not shifted: their lines hold their positions as they are.
    static int storyStart(const text::BlockLine& line)
    {
        return line.storedStart + line.paragraph->lines.at(line.line).start;
    }
    static int lineEnd(const text::BlockLine& line) { return line.storedStart + line.paragraph->lines.at(line.line).end; }

    /// A frame layout of `frame` on its own page, one column filling the frame, registered
    /// on its spread; frame-local coordinates start at the frame's top-left corner.
    text::FrameLayout& addFrameLayout(core::Id frame, core::Id story)
    {
        const std::shared_ptr<const model::DocumentData> snapshot = document->data();
        const core::Id page = pageOf(frame);
        auto layout = std::make_shared<text::FrameLayout>();
        layout->key = { frame, page };
        layout->story = story;
        layout->page = page;
        layout->spread = snapshot->spreadIndexOf(page);
        layout->pageIndex = layout->spread; // single pages: one page per spread
        const QRectF rect = rects.value(frame);
        layout->toPage = QTransform::fromTranslate(rect.left(), rect.top());
        text::FrameColumn column;
        column.rect = QRectF(QPointF(0, 0), rect.size());
        layout->columns.append(column);
        layout->contentBounds = column.rect;
        mutableFrames.insert(layout->key, layout);
        data->frames.insert(layout->key, layout);
        data->frames.setSequence(layout->key, 1);
        if (layout->spread >= 0)
            data->framesBySpread[layout->spread].append(layout->key);
        return *layout;
    }
};

} // namespace qv::test
