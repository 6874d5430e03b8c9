// The text target of a selection and the formatting it has in common.

#include "ui/panels/targets/TextTarget.h"

#include "model/PageObject.h"
#include "model/Table.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>

namespace qv::ui {

namespace {

using model::CharAttrPtr;
using model::ParaAttrPtr;

// An empty story gives a range of length 0, which the readers below treat much like a caret: they
// look at what typed text would take there.
TextTarget::Range wholeStory(const model::Story& story)
{
    return { story.id, 0, story.length() };
}

// Walks the cell rectangle row by row, both corners included. The kind turns to tableCells only
// when some cell gave a range, so a missing table or a rectangle of covered cells fails
// isUsable().
TextTarget cellTarget(const model::DocumentData& data, const model::Selection::CellRange& cells)
{
    TextTarget target;
    const model::Table* table = data.table(cells.table);
    if (!table)
        return target;
    const int rows = int(table->rows.size());
    const int columns = int(table->columnWidths.size());
    for (int row = cells.row0; row <= cells.row1; ++row) {
        for (int column = cells.col0; column <= cells.col1; ++column) {
            if (row < 0 || row >= rows || column < 0 || column >= columns)
                continue;
            // Cells lie row by row: with 4 columns, row 2 and column 1 is index 9. The index is
            // tested against the cell list too, as the row and column counts come from other
            // lists.
            const qsizetype index = qsizetype(column) + qsizetype(row) * columns;
            if (index >= table->cells.size())
                continue;
            const model::TableCell& cell = table->cells.at(index);
            const model::Story* story = data.story(cell.story);
            // A negative coveredByRow marks a cell that no other cell covers.
            if (cell.coveredByRow >= 0 || !story)
                continue;
            target.ranges.append(wholeStory(*story));
        }
    }
    target.kind = target.ranges.isEmpty() ? TextTarget::none : TextTarget::tableCells;
    return target;
}

// Expands each selected object to its leaves and takes the story of each text frame once. Without
// the set, a story running through two selected frames would give two equal ranges, and the
// writers, which visit each range, would format it twice.
TextTarget frameTarget(const model::DocumentData& data, const QList<core::Id>& objects)
{
    TextTarget target;
    QSet<core::Id> stories;
    for (const core::Id id : objects) {
        for (const core::Id leaf : data.leafObjects(id)) {
            const model::PageObject* object = data.object(leaf);
            if (!object || object->kind != model::ObjectKind::textFrame || stories.contains(object->story))
                continue;
            // Recorded before the lookup, so a story that can't be found isn't looked up again for
            // the next frame.
            stories.insert(object->story);
            if (const model::Story* story = data.story(object->story))
                target.ranges.append(wholeStory(*story));
        }
    }
    target.kind = target.ranges.isEmpty() ? TextTarget::none : TextTarget::frames;
    return target;
}

/// The end of a range, bounded so that a long range never reads as "to the end" (negative).
int rangeEnd(const TextTarget::Range& range)
{
    // Added in 64 bits, since start 10 plus length 2147483647 would overflow an int; the sum is
    // then clamped to 2147483647.
    return int(std::clamp<qint64>(qint64(range.start) + range.length, 0, std::numeric_limits<int>::max()));
}

/// The attribute a zero-length range reads: the typing format at a caret when set, else what
/// text typed there would take.
CharAttrPtr caretCharAttr(const model::Story& story, const model::Selection* selection, const TextTarget& target,
    int position)
{
    // The kind is tested because empty cell and frame stories are zero-length ranges as well, and
    // the typing format belongs to the caret alone.
    if (target.kind == TextTarget::caret && selection && selection->typingFormat())
        return model::makeCharAttr(*selection->typingFormat());
    return story.insertionCharAttr(position);
}

/// The merge of `commonCharProps` and `commonParaProps`: each distinct attribute record (or pair
/// of records) is resolved and intersected once; past the limit the result is cut to nothing.
template<typename Props, typename Key>
class CommonMerge
{
public:
    /// Merges what `resolve` gives for `key` unless the key was merged already.
    template<typename Resolve>
    void add(const Key& key, Resolve&& resolve)
    {
        // A known key returns before the limit is tested, so repeated formatting can't cut the
        // result.
        if (done() || m_seen.contains(key))
            return;
        // With 4000 keys merged, the next new one cuts the result: a field can't be called common
        // when part of the text was left unread.
        if (m_seen.size() >= commonPropsRunLimit) {
            m_cut = true;
            return;
        }
        m_seen.insert(key);
        const Props props = resolve();
        // The first record is taken whole, because intersecting with the still empty result would
        // leave nothing. After that, 12 pt and 14 pt text of one family keeps the family and loses
        // the size.
        if (!m_any)
            m_result = props;
        else
            m_result.intersectWith(props);
        m_any = true;
    }
    /// Nothing more can change the result: it was cut, or no field is left in common.
    bool done() const { return m_cut || (m_any && m_result.isEmpty()); }
    // An unset field reads as mixed, so a cut merge returns properties with no field set.
    Props result() const { return m_cut ? Props() : m_result; }

private:
    Props m_result;
    // Tells a result that is empty because nothing was merged yet from one with no field left in
    // common; only the second ends the merge.
    bool m_any = false;
    bool m_cut = false;
    QSet<Key> m_seen;
};

using RunKey = std::pair<const void*, const void*>;

/// Calls `visit(paragraph, run attribute)` for every run of the range within each paragraph it
/// touches, and once for an empty paragraph inside it; stops between paragraphs once `stop()`.
template<typename Visit, typename Stop>
void forEachParagraphRun(const model::Story& story, const TextTarget::Range& range, Visit&& visit, Stop&& stop)
{
    // Both indexes are inclusive.
    const auto [first, last] = story.paragraphSpan(range.start, range.length);
    const int end = rangeEnd(range);
    for (int index = first; index <= last && !stop(); ++index) {
        const model::StoryParagraph paragraph = story.paragraph(index);
        // Clips the paragraph to the range: a range from 5 to 20 and a paragraph from 0 to 12 give
        // 5 to 12. The paragraph's length leaves out its separator, so the separator isn't visited
        // as a run.
        const int lo = std::max(range.start, paragraph.start);
        const int hi = std::min(end, paragraph.start + paragraph.length);
        if (lo < hi) {
            story.forEachRun(lo, hi, [&](const model::StoryRun& run) { visit(paragraph, run.attr); });
        } else if (paragraph.length == 0 && paragraph.start >= range.start) {
            // There is no run here, so the attribute that typed text would take speaks for the
            // paragraph.
            visit(paragraph, story.insertionCharAttr(paragraph.start));
        }
    }
}

/// Calls `visit(story, range)` for each range whose story exists.
template<typename Visit>
void forEachStoryRange(const model::DocumentData& data, const TextTarget& target, Visit&& visit)
{
    // An unusable target gives no visit, and the readers then return their empty result.
    if (!target.isUsable())
        return;
    for (const TextTarget::Range& range : target.ranges) {
        if (const model::Story* story = data.story(range.story))
            visit(*story, range);
    }
}

/// The common style of a list of attribute records, and whether any has overrides; each record
/// looked at once, stopping as soon as neither can change.
template<typename AttrPtr>
class CommonStyle
{
public:
    explicit CommonStyle(bool wantOverrides)
        : m_wantOverrides(wantOverrides)
    {
    }
    void add(const AttrPtr& attr)
    {
        // Records are told apart by address. A null pointer counts as a key of its own, for text
        // without a record.
        if (done() || m_seen.contains(attr.get()))
            return;
        if (m_seen.size() >= commonPropsRunLimit) {
            m_cut = true;
            return;
        }
        m_seen.insert(attr.get());
        // Text without a record counts as having no style and agrees with a record whose style is
        // kNoId.
        const quint64 style = attr ? attr->style : core::kNoId;
        if (!m_style)
            m_style = style;
        else if (*m_style != style)
            m_mixed = true;
        if (attr && !attr->props.isEmpty())
            m_overrides = true;
    }
    /// Mixed (or cut) and the overrides known: nothing more to learn.
    bool done() const { return m_cut || (m_mixed && (!m_wantOverrides || m_overrides)); }
    // True is certain. False is complete only when overrides were asked for and the limit wasn't
    // reached, since reading may otherwise end first.
    bool overrides() const { return m_overrides; }
    std::optional<quint64> style() const { return m_mixed || m_cut ? std::nullopt : m_style; }

private:
    bool m_wantOverrides = false;
    // Unset until the first record, so that kNoId can be a style value like the others.
    std::optional<quint64> m_style;
    bool m_mixed = false;
    bool m_cut = false;
    bool m_overrides = false;
    QSet<const void*> m_seen;
};

} // namespace

// A text selection goes before cells, and cells before objects. When the selected text's story is
// gone the target is none; it doesn't fall back to the frames.
TextTarget textTargetOf(const model::DocumentData& data, const model::Selection* selection)
{
    TextTarget target;
    if (!selection)
        return target;
    const model::Selection::TextRange text = selection->text();
    if (text.story != core::kNoId) {
        if (!data.story(text.story))
            return target;
        target.kind = text.anchor == text.cursor ? TextTarget::caret : TextTarget::textRange;
        // The anchor lies after the cursor in a backward selection: anchor 9 and cursor 4 give
        // start 4 and length 5.
        target.ranges.append({ text.story, std::min(text.anchor, text.cursor), std::abs(text.cursor - text.anchor) });
        return target;
    }
    const model::Selection::CellRange cells = selection->cells();
    if (cells.table != core::kNoId)
        return cellTarget(data, cells);
    return frameTarget(data, selection->objects());
}

model::CharProps commonCharProps(
    const model::DocumentData& data, const model::Selection* selection, const TextTarget& target)
{
    CommonMerge<model::CharProps, RunKey> merge;
    const auto add = [&](const ParaAttrPtr& para, const CharAttrPtr& run) {
        // The key holds both records because the effective properties depend on both: one run
        // record may resolve differently under two paragraph styles. The resolve runs only for a
        // new pair, so a thousand runs in three formats cost three resolves.
        merge.add(RunKey(para.get(), run.get()), [&] { return data.effectiveCharProps(para, run); });
    };
    forEachStoryRange(data, target, [&](const model::Story& story, const TextTarget::Range& range) {
        // The walk over ranges has no stop of its own, so the remaining ranges return here.
        if (merge.done())
            return;
        if (range.length > 0) {
            forEachParagraphRun(
                story, range, [&](const model::StoryParagraph& paragraph, const CharAttrPtr& run) { add(paragraph.attr, run); },
                [&] { return merge.done(); });
            return;
        }
        // A caret or an empty story has no run to visit; its paragraph and the attribute from
        // caretCharAttr() make the one pair to merge.
        const int paragraph = story.paragraphAt(range.start);
        add(story.paraAttr(paragraph), caretCharAttr(story, selection, target, range.start));
    });
    return merge.result();
}

std::optional<quint64> commonCharacterStyle(const model::DocumentData& data, const model::Selection* selection,
    const TextTarget& target, bool* hasOverrides)
{
    // With overrides wanted, reading goes on after the styles differ, until an override turns up.
    CommonStyle<CharAttrPtr> common(hasOverrides != nullptr);
    forEachStoryRange(data, target, [&](const model::Story& story, const TextTarget::Range& range) {
        if (common.done())
            return;
        if (range.length > 0) {
            // The style stands in the run record itself, so the runs are read straight across
            // paragraph ends.
            story.forEachRun(range.start, rangeEnd(range), [&](const model::StoryRun& run) { common.add(run.attr); });
            return;
        }
        common.add(caretCharAttr(story, selection, target, range.start));
    });
    if (hasOverrides)
        *hasOverrides = common.overrides();
    return common.style();
}

model::ParaProps commonParaProps(const model::DocumentData& data, const TextTarget& target)
{
    CommonMerge<model::ParaProps, const void*> merge;
    forEachStoryRange(data, target, [&](const model::Story& story, const TextTarget::Range& range) {
        // Gives the caret's paragraph for length 0, so a caret needs no branch here.
        const auto [first, last] = story.paragraphSpan(range.start, range.length);
        for (int index = first; index <= last && !merge.done(); ++index) {
            const ParaAttrPtr attr = story.paraAttr(index);
            merge.add(attr.get(), [&] { return data.effectiveParaProps(attr); });
        }
    });
    return merge.result();
}

std::optional<quint64> commonParagraphStyle(
    const model::DocumentData& data, const TextTarget& target, bool* hasOverrides)
{
    // Told not to look for overrides: the loop below may stop at the second style, while overrides
    // are asked of the document data separately.
    CommonStyle<ParaAttrPtr> common(false);
    bool overrides = false;
    forEachStoryRange(data, target, [&](const model::Story& story, const TextTarget::Range& range) {
        const auto [first, last] = story.paragraphSpan(range.start, range.length);
        for (int index = first; index <= last && !common.done(); ++index)
            common.add(story.paraAttr(index));
        if (!hasOverrides || overrides)
            return;
        overrides = data.hasParaOverrides(range.story, range.start, range.length);
        if (overrides)
            return;
        int start = range.start;
        int length = range.length;
        // A caret stands for its whole paragraph, so character overrides are looked for from the
        // paragraph's start to its end.
        if (length <= 0) {
            start = story.paragraph(first).start;
            const model::StoryParagraph lastParagraph = story.paragraph(last);
            length = lastParagraph.start + lastParagraph.length - start;
        }
        // An empty paragraph still has length 0 here and holds no characters to ask about.
        overrides = length >= 1 && data.hasCharOverrides(range.story, start, length);
    });
    if (hasOverrides)
        *hasOverrides = overrides;
    return common.style();
}

} // namespace qv::ui
