// The story step: sets one story through its thread of frames, keeping what the previous layout
// still gets right. composeStory is the driver's entry point.

#include "model/snapshot/DocumentData.h"
#include "model/snapshot/ChangeSet.h"
#include "model/story/Story.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/FrameAreas.h"
#include "text/compose/ShapedTextCache.h"
#include "text/layout/DocumentLayout_p.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qv::text::detail {

namespace {

using qv::core::Id;

/// Column limits closer than this are the same.
constexpr double kSameLimit = 1e-6;
/// Content width composition starts from in frames that take their width from their text.
constexpr double kUnboundedWidth = 100000;
/// Added to the widest line so rounding never makes it break again.
constexpr double kAutoWidthSlack = 0.01;
/// Renumbering that keeps moving the numbers gives up after this many recompositions.
constexpr int kMaxRenumberPasses = 3;
/// Balancing stops when the searched column height is known this closely, in points.
constexpr double kBalanceTolerance = 0.5;
/// Bisection rounds of column balancing; the tolerance is met long before on any real page.
constexpr int kMaxBalanceRounds = 14;

/// A setting in its shortest exact form, for the settings key.
QString settingText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

/// Index of the frame holding `column` of `owner`; `past` when the column lies after the last.
int frameOfColumnIn(const StoryLayout& owner, int column, int past)
{
    if (column < 0)
        return 0;
    if (column >= owner.columns.size())
        return past;
    return owner.columns.at(column).frame;
}

/// Whether frame `index` of the new layout differs in geometry from frame `index` of the old one.
bool frameGeometryChanged(const StoryLayout& fresh, const StoryLayout& old, int index)
{
    const FrameArea& a = fresh.frames.at(index);
    const FrameArea& b = old.frames.at(index);
    if (a.frameId != b.frameId || a.pageId != b.pageId || a.wrapKey != b.wrapKey || a.columnCount != b.columnCount
        || a.bounds != b.bounds)
        return true;
    for (int j = 0; j < a.columnCount; ++j) {
        const int ca = a.firstColumn + j;
        const int cb = b.firstColumn + j;
        if (ca >= fresh.columns.size() || cb >= old.columns.size())
            return true;
        const ColumnArea& x = fresh.columns.at(ca);
        const ColumnArea& y = old.columns.at(cb);
        if (x.rect.topLeft() != y.rect.topLeft() || x.rect.size() != y.rect.size()
            || !(std::abs(x.limit - y.limit) < kSameLimit) || x.growable != y.growable)
            return true;
    }
    return false;
}

/// The kind of anchor that holds a nested thing of `kind` in its story's text.
qv::model::AnchorKind anchorKindOf(StoryLinkKind kind)
{
    switch (kind) {
    case StoryLinkKind::table:
        return qv::model::AnchorKind::table;
    case StoryLinkKind::footnote:
        return qv::model::AnchorKind::footnote;
    case StoryLinkKind::anchoredObject:
        break;
    }
    return qv::model::AnchorKind::inlineObject;
}

/// Sets the flag of every frame of `owner` that `record` placed something in.
void markTouchedFrames(QList<bool>& touched, const ParaRecord& record, const StoryLayout& owner)
{
    const auto mark = [&](int column) {
        if (column < 0 || touched.isEmpty())
            return;
        if (column >= owner.columns.size()) {
            touched.last() = true;
            return;
        }
        const int frame = owner.columns.at(column).frame;
        if (frame >= 0 && frame < touched.size())
            touched[frame] = true;
    };
    mark(record.startCursor.column);
    mark(record.endCursor.column);
    if (record.composed) {
        for (const ComposedLine& line : record.composed->lines)
            mark(line.column);
    }
    for (const std::shared_ptr<const TablePlacement>& table : record.tables) {
        if (!table)
            continue;
        for (const TableSlice& slice : table->slices)
            mark(slice.column);
    }
    for (const FootnotePlacement& note : record.footnotes)
        mark(note.column);
}

} // namespace

QString Composer::settingsSignature() const
{
    const qv::model::DocumentSettings& settings = document.settings;
    const qv::model::FootnoteOptions& notes = settings.footnotes;
    const qv::model::GridSettings& grid = settings.grid;
    // Joined rather than filled into a pattern so a "%1" in a prefix cannot be taken for a place holder.
    const QStringList parts { QString::number(static_cast<int>(notes.style)), QString::number(notes.startAt),
        notes.prefix, notes.suffix, QString::number(static_cast<int>(notes.markerPosition)),
        settingText(notes.spaceBeforeFirst), settingText(notes.spaceBetween), QString::number(notes.allowSplit ? 1 : 0),
        QString::number(notes.ruleOn ? 1 : 0), settingText(notes.ruleWeight), settingText(notes.ruleWidth),
        settings.hyphenationExceptions.join(QLatin1Char(',')), settingText(grid.baselineStart),
        settingText(grid.baselineIncrement * 10 + static_cast<int>(grid.baselineRelativeTo)) };
    return parts.join(QLatin1Char('|'));
}

bool Composer::renumberFootnotes()
{
    const qv::model::FootnoteOptions& notes = document.settings.footnotes;
    if (notes.restart == qv::model::FootnoteRestart::never)
        return false;
    QHash<Id, int> work = layout->footnoteNumbers;
    int number = notes.startAt - 1;
    qint64 group = std::numeric_limits<qint64>::min();
    QSet<Id> seen;
    const int columns = int(layout->columns.size());
    for (const ParaRecord& record : std::as_const(layout->paragraphs)) {
        for (const FootnotePlacement& note : record.footnotes) {
            if (note.firstLine != 0 || seen.contains(note.story) || note.column < 0 || note.column >= columns)
                continue;
            seen.insert(note.story);
            const FrameArea& frame = layout->frames.at(layout->columns.at(note.column).frame);
            qint64 key = -1;
            switch (notes.restart) {
            case qv::model::FootnoteRestart::eachPage:
                key = static_cast<qint64>(frame.pageId);
                break;
            case qv::model::FootnoteRestart::eachSpread:
                // Master spreads have no index: their master's id, kept apart from indices.
                key = frame.spread >= 0 ? frame.spread : ~static_cast<qint64>(frame.masterId);
                break;
            case qv::model::FootnoteRestart::eachSection:
                key = frame.pageIndex >= 0 ? document.sectionStartIndex(frame.pageIndex) : -1;
                break;
            case qv::model::FootnoteRestart::never:
                break;
            }
            number = key == group ? number + 1 : notes.startAt;
            work.insert(note.story, number);
            group = key;
        }
    }
    if (work == layout->footnoteNumbers)
        return false;
    layout->footnoteNumbers = work;
    return true;
}

ComposedStory Composer::layOutStory()
{
    const qv::model::FootnoteOptions& notes = document.settings.footnotes;
    layout->settingsKey = settingsSignature()
        + QStringLiteral("|%1|%2|%3")
              .arg(QString::number(static_cast<int>(notes.restart)), settingText(notes.ruleOffset),
                  settingText(notes.ruleLeftIndent));
    ComposedStory result;
    result.layout = layout;
    if (!story)
        return result;

    prepareFrames(0);
    const int n = int(layout->frames.size());
    result.frames = QList<std::shared_ptr<const FrameLayout>>(n);
    result.changed = QList<bool>(n, true);
    const int length = story->length();
    std::vector<std::shared_ptr<const FrameLayout>> out;
    const auto takeFrames = [&](int first, int last) {
        for (int f = std::max(first, 0); f <= last && f < n && f < int(out.size()); ++f)
            result.frames[f] = out.at(static_cast<size_t>(f));
    };
    const auto addBlockRefs = [&](int first, int last) {
        for (int f = std::max(first, 0); f <= last && f < n; ++f) {
            const std::shared_ptr<const FrameLayout>& frame = result.frames.at(f);
            if (!frame)
                continue;
            for (qsizetype j = 0; j < frame->blocks.size(); ++j)
                layout->blockRefs[frame->blocks.at(j).story].append(BlockRef { frame->key, int(j) });
        }
    };

    if (n == 0 || layout->columns.isEmpty()) {
        layout->fits = length == 0;
        layout->oversetLength = length;
        // The frames still show, empty, with the last one reporting the overset text.
        summarizeStory();
        buildFrameLayouts(out, context, *layout, 0);
        takeFrames(0, n - 1);
        addBlockRefs(0, n - 1);
        return result;
    }

    if (job.pathText) {
        composePathText();
        summarizeStory();
        buildFrameLayouts(out, context, *layout, 0);
        takeFrames(0, n - 1);
        addBlockRefs(0, n - 1);
        return result;
    }

    const StoryLayout* old = job.previous;

    // Footnote numbers in text order; placement-dependent ones start from the last run's.
    QList<Id> footnotes;
    nestedFootnoteStories(document, story->id, footnotes, 0);
    int number = notes.startAt;
    for (const Id id : std::as_const(footnotes)) {
        int value = number;
        if (notes.restart != qv::model::FootnoteRestart::never && old && old->footnoteNumbers.contains(id))
            value = old->footnoteNumbers.value(id);
        layout->footnoteNumbers.insert(id, value);
        ++number;
    }

    const bool autoWidth = std::any_of(layout->frames.cbegin(), layout->frames.cend(), [](const FrameArea& area) {
        return area.options.autoSize == qv::model::AutoSize::width
            || area.options.autoSize == qv::model::AutoSize::both;
    });

    const bool reuse = job.reuseAllowed && old && old->story && !autoWidth && !old->pathText
        && old->settingsKey == layout->settingsKey && old->styleRevision == layout->styleRevision
        && old->story->id == story->id && old->swatchRevision == layout->swatchRevision;

    int kept = 0;
    Cursor start;
    int firstFrame = 0;
    const int paragraphCount = story->paragraphCount();
    if (!reuse) {
        buildLabels();
    } else {
        previous = old;
        const int oldFrames = int(old->frames.size());
        for (int i = 0; i < std::min(oldFrames, n) && firstChangedFrame == kNoFrame; ++i) {
            if (frameGeometryChanged(*layout, *old, i))
                firstChangedFrame = i;
        }
        if (firstChangedFrame == kNoFrame && oldFrames != n)
            firstChangedFrame = std::min(oldFrames, n);

        const qv::model::Story& oldStory = *old->story;
        lengthDelta = length - oldStory.length();
        paragraphDelta = paragraphCount - oldStory.paragraphCount();

        int lo = std::numeric_limits<int>::max();
        int hi = -1;
        bool allDirty = false;
        bool textKnown = false;
        const auto widen = [&](int p) {
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        };
        const auto clampPosition = [&](int pos) { return std::clamp(pos, 0, length); };

        // Text: the change the model reported, else a comparison of the two stories.
        int changeStart = 0;
        int removed = 0;
        int inserted = 0;
        bool hasRange = false;
        const qv::model::StoryChange* change = job.textChange;
        if (change && change->textChanged && (change->removedLength >= 1 || change->insertedLength >= 1)) {
            changeStart = change->start;
            removed = change->removedLength;
            inserted = change->insertedLength;
            hasRange = true;
        } else if (!story->sharesTextWith(oldStory)) {
            hasRange = story->firstDifference(oldStory, &changeStart, &inserted, &removed);
        }
        if (hasRange) {
            if (inserted - removed == lengthDelta) {
                widen(story->paragraphAt(clampPosition(changeStart)));
                widen(story->paragraphAt(clampPosition(changeStart + inserted)));
            } else {
                allDirty = true;
            }
            textKnown = true;
        }

        // Nested things the driver reported changed: the paragraphs anchoring them.
        if (story->revision != oldStory.revision || !job.changedLinks.isEmpty()) {
            bool ok = story->revision == oldStory.revision ? true : (!job.changedLinks.isEmpty() || textKnown);
            for (const StoryLink& link : job.changedLinks) {
                const int pos = story->anchorPosition(anchorKindOf(link.kind), link.id);
                if (pos < 0)
                    ok = false;
                else
                    widen(story->paragraphAt(pos));
            }
            if (!ok)
                allDirty = true;
        }

        // Nested stories edited since: walk up to this story and widen by the anchor reached.
        for (auto it = old->nestedRevisions.cbegin(); it != old->nestedRevisions.cend(); ++it) {
            const qv::model::Story* nested = document.story(it.key());
            if (!nested || nested->revision == it.value())
                continue;
            QHash<Id, QList<StoryLink>> links;
            const Id root = rootStoryOf(document, it.key(), links);
            const QList<StoryLink> steps = links.value(root);
            if (root != story->id || steps.isEmpty()) {
                allDirty = true;
                continue;
            }
            const StoryLink& step = steps.constLast();
            const int pos = story->anchorPosition(anchorKindOf(step.kind), step.id);
            if (pos < 0)
                allDirty = true;
            else
                widen(story->paragraphAt(pos));
        }

        // Footnotes whose number moved show another marker.
        for (auto it = layout->footnoteNumbers.cbegin(); it != layout->footnoteNumbers.cend(); ++it) {
            if (old->footnoteNumbers.value(it.key(), -1) == it.value())
                continue;
            const int pos = story->anchorPosition(qv::model::AnchorKind::footnote, it.key());
            if (pos < 0)
                allDirty = true;
            else
                widen(story->paragraphAt(pos));
        }

        // Labels: a paragraph after the text change whose label moved (a numbered list renumbered).
        if (old->hasLists) {
            buildLabels();
            for (int i = paragraphCount - 1; i >= (hi >= 0 ? hi + 1 : 0); --i) {
                const int j = i - paragraphDelta;
                if (j < 0 || j >= old->labels.size() || layout->labels.value(i) != old->labels.at(j)) {
                    widen(i);
                    break;
                }
            }
        } else {
            layout->labels = QStringList(paragraphCount);
            layout->hasLists = false;
        }

        lastDirtyParagraph = allDirty ? paragraphCount - 1 : hi;
        const int firstDirty = allDirty ? 0 : lo;
        unchanged = lastDirtyParagraph < 0 && firstChangedFrame == kNoFrame;

        const int oldCount = int(old->paragraphs.size());
        // The paragraph before the first dirty one is composed again too: its last lines may move.
        kept = lastDirtyParagraph < 0 ? oldCount : std::max(0, firstDirty - 1);
        if (firstChangedFrame != kNoFrame) {
            const int c = firstChangedFrame < oldFrames ? old->frames.at(firstChangedFrame).firstColumn
                                                        : int(old->columns.size());
            int firstInFrame = oldCount;
            for (int i = 0; i < oldCount; ++i) {
                if (old->paragraphs.at(i).endCursor.column >= c) {
                    firstInFrame = i;
                    break;
                }
            }
            kept = std::min(kept, firstInFrame);
        }
        kept = std::min(kept, oldCount);
        layout->paragraphs = old->paragraphs.mid(0, kept);

        if (kept > 0)
            start = kept < oldCount ? old->paragraphs.at(kept).startCursor : old->paragraphs.at(kept - 1).endCursor;
        const int columns = int(layout->columns.size());
        if (kept > 0 && kept == oldCount)
            firstFrame = frameOfColumnIn(*layout, start.column, n);
        else
            firstFrame = frameOfColumnIn(*layout, std::min(start.column, columns - 1), n);
        firstFrame = std::min(firstFrame, firstChangedFrame);
    }

    const auto composeFromStart = [&]() {
        Cursor cursor;
        composeParagraphs(0, cursor, false);
    };

    if (autoWidth) {
        prepareFrames(kUnboundedWidth);
        composeFromStart();
        double width = 1;
        for (const ParaRecord& record : std::as_const(layout->paragraphs)) {
            const double leftIndent = record.shaped ? record.shaped->format.leftIndent : 0;
            const double rightIndent = record.shaped ? record.shaped->format.rightIndent : 0;
            if (record.composed) {
                for (const ComposedLine& line : record.composed->lines) {
                    if (line.column < 0 || line.column >= layout->columns.size())
                        continue;
                    width = std::max(width,
                        line.left - layout->columns.at(line.column).rect.left() + line.naturalWidth + rightIndent
                            + kAutoWidthSlack);
                }
            }
            for (const std::shared_ptr<const TablePlacement>& table : record.tables) {
                if (!table)
                    continue;
                for (const TableSlice& slice : table->slices)
                    width = std::max(width, slice.rect.width() + leftIndent);
            }
        }
        layout->paragraphs.clear();
        prepareFrames(std::ceil(width * 100) / 100);
        composeFromStart();
    } else {
        interruptible = true;
        reusing = reuse;
        Cursor cursor = start;
        composeParagraphs(kept, cursor, reusing);
        interruptible = false;
        reusing = false;
    }

    // Labels only found to be needed while composing: compose again with them in front.
    if (listsSeen && !layout->hasLists && !layout->aborted) {
        buildLabels();
        previous = nullptr;
        labelsRebuilt = true;
        composeFromStart();
        firstFrame = 0;
    }

    bool renumbered = false;
    for (int pass = 0; pass < kMaxRenumberPasses && !layout->aborted && renumberFootnotes(); ++pass) {
        previous = nullptr;
        renumbered = true;
        composeFromStart();
        firstFrame = 0;
    }

    int balancedFrame = kNoFrame;
    const ParaRecord* lastRecord = layout->paragraphs.isEmpty() ? nullptr : &layout->paragraphs.constLast();
    const int lastColumn = lastRecord && lastRecord->composed && !lastRecord->composed->lines.isEmpty()
        ? lastRecord->composed->lines.constLast().column
        : -1;
    if (layout->fits && !layout->aborted && lastColumn >= 0 && lastColumn < layout->columns.size()) {
        const int f = layout->columns.at(lastColumn).frame;
        const FrameArea& frame = layout->frames.at(f);
        if (frame.options.balanceColumns && frame.columnCount > 1 && frame.plainRectangle
            && !layout->columns.at(frame.firstColumn).growable) {
            balancedFrame = f;
            int from = 0;
            while (from < layout->paragraphs.size() && layout->paragraphs.at(from).endCursor.column < frame.firstColumn)
                ++from;
            const Cursor cursor0 = layout->paragraphs.value(from).startCursor;
            const double top = layout->columns.at(frame.firstColumn).rect.top();
            QList<double> saved;
            for (int j = 0; j < frame.columnCount; ++j)
                saved.append(layout->columns.at(frame.firstColumn + j).limit);
            const auto setLimits = [&](double height) {
                for (int j = 0; j < frame.columnCount; ++j)
                    layout->columns[frame.firstColumn + j].limit = std::min(top + height, saved.at(j));
            };
            const auto composeFrame = [&]() {
                Cursor cursor = cursor0;
                composeParagraphs(from, cursor, false);
            };
            double hi = saved.constFirst() - top;
            double lo = 0;
            double best = hi;
            const StoryLayout* aside = previous;
            previous = nullptr;
            for (int round = 0; round < kMaxBalanceRounds && hi - lo > kBalanceTolerance; ++round) {
                const double mid = (hi + lo) * 0.5;
                setLimits(mid);
                composeFrame();
                const ParaRecord* tail = layout->paragraphs.isEmpty() ? nullptr : &layout->paragraphs.constLast();
                const int column = tail && tail->composed && !tail->composed->lines.isEmpty()
                    ? tail->composed->lines.constLast().column
                    : -1;
                if (layout->fits && column >= frame.firstColumn && column < frame.firstColumn + frame.columnCount) {
                    hi = mid;
                    best = mid;
                } else {
                    lo = mid;
                }
            }
            setLimits(best);
            composeFrame();
            previous = aside;
            firstFrame = std::min(firstFrame, balancedFrame);
            tailStart = -1;
        }
    }

    summarizeStory();

    int first = std::clamp(firstFrame, 0, n);
    int last = n - 1;
    if (!reuse)
        first = 0;
    else if (unchanged && !old->aborted)
        first = n;
    int convergenceFrame = n;
    const int recordCount = int(layout->paragraphs.size());
    if (reuse && tailStart >= 0 && tailStart < recordCount) {
        convergenceFrame = frameOfColumnIn(*layout, layout->paragraphs.at(tailStart).startCursor.column, n);
        if (lengthDelta == 0 && paragraphDelta == 0)
            last = std::min(last, convergenceFrame);
    }
    if (first <= last) {
        buildFrameLayouts(out, context, *layout, first);
        takeFrames(first, last);
    }

    const bool touchedMode
        = reuse && previous && !renumbered && firstChangedFrame == kNoFrame && !labelsRebuilt;
    QList<bool> touched(n, false);
    if (touchedMode) {
        const int oldCount = int(old->paragraphs.size());
        for (const ParaRecord& record : std::as_const(layout->paragraphs)) {
            if (record.generation != context.sequence)
                continue;
            markTouchedFrames(touched, record, *layout);
            const int j = record.paragraph - paragraphDelta;
            if (j >= 0 && j < oldCount)
                markTouchedFrames(touched, old->paragraphs.at(j), *old);
        }
        if (recordCount != oldCount || paragraphDelta != 0 || layout->fits != old->fits
            || layout->oversetLength != old->oversetLength) {
            if (recordCount > 0)
                markTouchedFrames(touched, layout->paragraphs.constLast(), *layout);
            if (oldCount > 0)
                markTouchedFrames(touched, old->paragraphs.constLast(), *old);
            const int s = std::max(0, std::min(oldCount - 1, kept));
            if (paragraphDelta != 0) {
                const int span = std::abs(paragraphDelta) + 1;
                for (int i = s; i <= s + span && i < oldCount; ++i)
                    markTouchedFrames(touched, old->paragraphs.at(i), *old);
            }
        }
    }
    for (int f = std::max(first, 0); f <= last; ++f) {
        result.changed[f]
            = touchedMode ? (touched.at(f) || f >= balancedFrame) : (f <= convergenceFrame || renumbered);
    }
    for (int f = 0; f < n; ++f) {
        if (f < first || f > last) {
            // Not rebuilt: the driver keeps the frame's previous layout.
            result.changed[f] = false;
        } else if (touchedMode && !result.changed.at(f)) {
            // Nothing placed in it moved and its geometry is the same: keep the very same layout,
            // so readers holding it see no change.
            result.frames[f] = nullptr;
        }
    }

    // Position of each of the story's frame instances in its thread.
    QHash<FrameKey, int> order;
    if (reuse) {
        for (int f = 0; f < n; ++f)
            order.insert(layout->frames.at(f).key(), f);
        QSet<FrameKey> rebuilt;
        for (int f = 0; f < n; ++f) {
            if (result.frames.at(f))
                rebuilt.insert(layout->frames.at(f).key());
        }
        for (auto it = old->blockRefs.cbegin(); it != old->blockRefs.cend(); ++it) {
            QList<BlockRef> refs;
            for (const BlockRef& ref : it.value()) {
                if (order.contains(ref.frame) && !rebuilt.contains(ref.frame))
                    refs.append(ref);
            }
            if (!refs.isEmpty())
                layout->blockRefs.insert(it.key(), refs);
        }
    }
    addBlockRefs(first, last);
    if (reuse) {
        for (QList<BlockRef>& refs : layout->blockRefs) {
            std::stable_sort(refs.begin(), refs.end(), [&](const BlockRef& a, const BlockRef& b) {
                const int fa = order.value(a.frame);
                const int fb = order.value(b.frame);
                return fa != fb ? fa < fb : a.block < b.block;
            });
        }
    }
    return result;
}

ComposedStory composeStory(ComposerContext& context, const StoryJob& job)
{
    if (!context.document)
        return {};
    Composer composer(context, job);
    return composer.layOutStory();
}

} // namespace qv::text::detail
