/*
 * Answers questions about a story stored as a list of chunks: its text, character runs, paragraphs
 * and anchors. Callers give and receive positions counted from the start of the story, while
 * separators and anchors are stored relative to their chunk, so a query subtracts the chunk's
 * start on the way in and adds it on the way out. Range queries clamp their bounds, find the chunk
 * holding the start and step forward until a chunk begins at or past the end. A paragraph's
 * attribute sits on the separator that ends it; the last paragraph has none, so its attribute
 * comes from the store.
 */
#include "model/story/Story.h"

#include <QSet>

#include <algorithm>

// Every query here reads through const references only: stories of published snapshots
// are read by many threads at once, so no shared list may be detached.

namespace qv::model {

namespace {

// Runs hold lengths, not positions, so their ends are summed up on the way. An offset equal to a
// run's end belongs to the next run: with runs of 3 and 4, offset 3 gives the second. An offset
// past the runs gives an empty pointer.
CharAttrPtr runAttrAt(const TextChunk& chunk, int offset)
{
    int runEnd = 0;
    for (const CharRun& run : chunk.runs) {
        runEnd += run.length;
        if (offset < runEnd)
            return run.attr;
    }
    return {};
}

} // namespace

QChar Story::charAt(int pos) const
{
    if (pos < 0 || pos >= length())
        return QChar();
    const ChunkPlace place = m_store.chunks.placeAt(pos);
    return place.chunk->text.at(pos - place.start);
}

QString Story::text(int start, int length) const
{
    const int storyLength = this->length();
    start = std::clamp(start, 0, storyLength);
    // Depends on start being clamped first, so that start + length cannot pass the end: in a story
    // of 10, start 8 and length 5 leave 2. A negative start moves to 0 without shortening length.
    length = std::clamp(length, 0, storyLength - start);
    if (length == 0)
        return QString();
    const int end = start + length;
    QString result;
    result.reserve(length);
    for (ChunkPlace place = m_store.chunks.placeAt(start); place.chunk && place.start < end;
         place = m_store.chunks.place(place.index + 1)) {
        const int chunkStart = place.start;
        const QString& chunkText = place.chunk->text;
        // Only the first chunk can begin partway and only the last can stop early. With chunks of
        // 4 and 6, start 2 and length 5, the first gives [2, 4) and the second [0, 3).
        const int from = std::max(start - chunkStart, 0);
        const int to = std::min(end - chunkStart, int(chunkText.size()));
        result += QStringView(chunkText).sliced(from, to - from);
    }
    return result;
}

QString Story::plainText() const
{
    QString result;
    result.reserve(length());
    for (const TextChunkPtr& chunk : m_store.chunks)
        result += chunk->text;
    return result;
}

// The result has the form insert() reads: one paragraph attribute for each separator in the text,
// in order, and anchors counted from the start of the extract. A trailing part of a paragraph
// without its separator adds no attribute.
StoryText Story::extract(int start, int length) const
{
    const int storyLength = this->length();
    start = std::clamp(start, 0, storyLength);
    length = std::clamp(length, 0, storyLength - start);
    StoryText result;
    if (length == 0)
        return result;
    const int end = start + length;
    result.text.reserve(length);
    for (ChunkPlace place = m_store.chunks.placeAt(start); place.chunk && place.start < end;
         place = m_store.chunks.place(place.index + 1)) {
        const int chunkStart = place.start;
        const TextChunk& chunk = *place.chunk;
        const int from = std::max(start - chunkStart, 0);
        const int to = std::min(end - chunkStart, int(chunk.text.size()));
        result.text += QStringView(chunk.text).sliced(from, to - from);
        result.runs.append(sliceRuns(chunk.runs, from, to));
        for (const ParaRun& record : chunk.paragraphs) {
            // Separators and anchors are in ascending order within a chunk, so the first one past
            // the range ends the scan.
            if (record.pos >= to)
                break;
            if (record.pos >= from)
                result.paraAttrs.append(record.attr);
        }
        for (const TextAnchor& anchor : chunk.anchors) {
            if (anchor.pos >= to)
                break;
            if (anchor.pos >= from)
                result.anchors.append(TextAnchor { chunkStart + anchor.pos - start, anchor.kind, anchor.id });
        }
    }
    // A run that goes on across a chunk seam arrives in two pieces, which are merged here.
    normalizeRuns(result.runs);
    return result;
}

CharAttrPtr Story::charAttrAt(int pos) const
{
    if (pos < 0 || pos >= length())
        return {};
    const ChunkPlace place = m_store.chunks.placeAt(pos);
    return runAttrAt(*place.chunk, pos - place.start);
}

CharAttrPtr Story::insertionCharAttr(int pos) const
{
    pos = std::clamp(pos, 0, length());
    // Inside a paragraph the character before decides. At a paragraph's start that character is
    // the previous separator, so the format comes from the character at pos instead, which in an
    // empty paragraph is its own separator.
    if (pos > 0 && charAt(pos - 1) != QChar(kParagraphSeparator))
        return charAttrAt(pos - 1);
    if (pos < length())
        return charAttrAt(pos);
    return m_store.endCharAttr;
}

CharAttrPtr Story::paragraphCharAttr(int paragraph) const
{
    // A paragraph's start is 0 or follows a separator, so this reads its first character, its
    // separator when it is empty, or the end format for an empty last paragraph.
    return insertionCharAttr(this->paragraph(paragraph).start);
}

void Story::forEachRun(int start, int end, const StoryRunVisitor& fn) const
{
    const int storyLength = length();
    // A negative end means the end of the story.
    if (end < 0 || end > storyLength)
        end = storyLength;
    start = std::max(start, 0);
    if (start >= end)
        return;
    StoryRun pending;
    for (ChunkPlace place = m_store.chunks.placeAt(start); place.chunk && place.start < end;
         place = m_store.chunks.place(place.index + 1)) {
        int runStart = place.start;
        for (const CharRun& run : place.chunk->runs) {
            const int runEnd = runStart + run.length;
            const int from = std::max(runStart, start);
            const int to = std::min(runEnd, end);
            // Must advance before the skip below, or the runs after a skipped one would be
            // misplaced.
            runStart = runEnd;
            if (to <= from)
                continue;
            // A run is held back until a different one follows, so the visitor sees equal
            // neighbours as one even across a chunk seam: 3 characters ending one chunk and 4
            // starting the next are reported as 7.
            if (pending.length > 0 && sameCharAttr(pending.attr, run.attr)) {
                pending.length += to - from;
                continue;
            }
            if (pending.length > 0)
                fn(pending);
            pending = StoryRun { from, to - from, run.attr };
        }
    }
    if (pending.length > 0)
        fn(pending);
}

// A story with n separators has n + 1 paragraphs, and an index out of range is clamped to the
// nearest. The length leaves out the separator: with one separator at position 2 in a story of 5,
// paragraph 0 is start 0, length 2, and paragraph 1 is start 3, length 2.
StoryParagraph Story::paragraph(int index) const
{
    const int separators = separatorCount();
    StoryParagraph result;
    result.index = std::clamp(index, 0, separators);
    result.start = result.index == 0 ? 0 : separatorPosition(result.index - 1) + 1;
    if (result.index < separators) {
        const auto [place, record] = locateParagraphRecord(result.index);
        const ParaRun& separator = place.chunk->paragraphs.at(record);
        result.length = place.start + separator.pos - result.start;
        result.endsWithSeparator = true;
        result.attr = separator.attr;
    } else {
        result.length = length() - result.start;
        result.attr = m_store.lastParaAttr;
    }
    return result;
}

int Story::paragraphAt(int pos) const
{
    if (pos >= length())
        return separatorCount();
    pos = std::max(pos, 0);
    const ChunkPlace place = m_store.chunks.placeAt(pos);
    const int offset = pos - place.start;
    const QList<ParaRun>& records = place.chunk->paragraphs;
    // Counts the chunk's separators before the offset; place.records adds those of earlier chunks.
    // A separator thus belongs to the paragraph it ends: with one at position 2, position 2 is in
    // paragraph 0 and position 3 in paragraph 1.
    const auto it = std::lower_bound(records.cbegin(), records.cend(), offset,
        [](const ParaRun& record, int at) { return record.pos < at; });
    return place.records + int(it - records.cbegin());
}

ParaAttrPtr Story::paraAttr(int paragraph) const
{
    // A negative index also gets the last paragraph's attribute, whereas paragraph() clamps it to
    // the first.
    if (paragraph < 0 || paragraph >= separatorCount())
        return m_store.lastParaAttr;
    const auto [place, record] = locateParagraphRecord(paragraph);
    return place.chunk->paragraphs.at(record).attr;
}

std::pair<int, int> Story::paragraphSpan(int start, int length) const
{
    const int first = paragraphAt(start);
    if (length <= 0)
        return { first, first };
    // Looks at the last character covered, not the position after it, so a range ending just past
    // a separator does not take in the next paragraph.
    return { first, std::max(first, paragraphAt(start + length - 1)) };
}

QList<TextAnchor> Story::anchors(int start, int end) const
{
    const int storyLength = length();
    if (end < 0 || end > storyLength)
        end = storyLength;
    start = std::max(start, 0);
    QList<TextAnchor> result;
    if (start >= end)
        return result;
    for (ChunkPlace place = m_store.chunks.placeAt(start); place.chunk && place.start < end;
         place = m_store.chunks.place(place.index + 1)) {
        const QList<TextAnchor>& chunkAnchors = place.chunk->anchors;
        if (chunkAnchors.isEmpty())
            continue;
        const int chunkStart = place.start;
        for (const TextAnchor& anchor : chunkAnchors) {
            const int pos = chunkStart + anchor.pos;
            if (pos >= end)
                break;
            if (pos >= start)
                result.append(TextAnchor { pos, anchor.kind, anchor.id });
        }
    }
    return result;
}

std::optional<TextAnchor> Story::anchorAt(int pos) const
{
    if (pos < 0 || pos >= length())
        return std::nullopt;
    const ChunkPlace place = m_store.chunks.placeAt(pos);
    const int offset = pos - place.start;
    const QList<TextAnchor>& chunkAnchors = place.chunk->anchors;
    const auto it = std::lower_bound(chunkAnchors.cbegin(), chunkAnchors.cend(), offset,
        [](const TextAnchor& anchor, int at) { return anchor.pos < at; });
    // The search stops at the first anchor at or after the offset, which may be a later one.
    if (it == chunkAnchors.cend() || it->pos != offset)
        return std::nullopt;
    return TextAnchor { pos, it->kind, it->id };
}

int Story::anchorPosition(AnchorKind anchorKind, qv::core::Id anchorId) const
{
    const ChunkList& chunks = m_store.chunks;
    for (qsizetype g = 0; g < chunks.groupCount(); ++g) {
        const ChunkGroup& group = chunks.group(g);
        if (group.anchors == 0)
            continue; // most of a long story's text has no anchor
        for (qsizetype c = 0; c < group.chunks.size(); ++c) {
            for (const TextAnchor& anchor : group.chunks.at(c)->anchors) {
                // The position is the sum of three offsets: a group at 5000, a chunk 300 into it
                // and an anchor at 7 give 5307.
                if (anchor.kind == anchorKind && anchor.id == anchorId)
                    return chunks.groupStart(g) + group.starts.at(c) + anchor.pos;
            }
        }
    }
    return -1;
}

// The predicate runs once per distinct record, by address. Runs without a record are judged as a
// default attribute.
bool Story::anyCharAttr(const CharAttrPredicate& pred) const
{
    static const CharAttr plain;
    QSet<const CharAttr*> visited;
    for (const TextChunkPtr& chunk : m_store.chunks) {
        for (const CharRun& run : chunk->runs) {
            const CharAttr* record = run.attr.get();
            if (visited.contains(record))
                continue;
            visited.insert(record);
            if (pred(record ? *record : plain))
                return true;
        }
    }
    const CharAttr* end = m_store.endCharAttr.get();
    // An empty end format is not judged at all, unlike an empty last paragraph attribute in
    // anyParaAttr().
    return end && !visited.contains(end) && pred(*end);
}

bool Story::anyParaAttr(const ParaAttrPredicate& pred) const
{
    static const ParaAttr plain;
    QSet<const ParaAttr*> visited;
    for (const TextChunkPtr& chunk : m_store.chunks) {
        for (const ParaRun& paragraphRecord : chunk->paragraphs) {
            const ParaAttr* record = paragraphRecord.attr.get();
            if (visited.contains(record))
                continue;
            visited.insert(record);
            if (pred(record ? *record : plain))
                return true;
        }
    }
    const ParaAttr* last = m_store.lastParaAttr.get();
    return !visited.contains(last) && pred(last ? *last : plain);
}

bool Story::anyParaAttrIn(int first, int last, const ParaAttrHandlePredicate& pred) const
{
    first = std::max(first, 0);
    const int separators = separatorCount();
    // Neighbouring paragraphs mostly share their record: only a change of record is looked up.
    QSet<const ParaAttr*> asked;
    const ParaAttr* previous = nullptr;
    // A null record is a valid first value and equals the initial previous; without this flag it
    // would be skipped unasked.
    bool askedAny = false;
    const auto holds = [&](const ParaAttrPtr& attr) {
        if (askedAny && attr.get() == previous)
            return false;
        previous = attr.get();
        askedAny = true;
        // A record seen before must have failed, since a success ends the whole search, so false
        // is its known answer.
        if (asked.contains(previous))
            return false;
        asked.insert(previous);
        return pred(attr);
    };
    int paragraph = first;
    if (paragraph < separators && paragraph <= last) {
        ChunkPlace place = m_store.chunks.placeOfRecord(paragraph);
        // Only the first chunk is entered partway through its records; later ones start at 0, and
        // a chunk without separators is passed over.
        qsizetype record = paragraph - place.records;
        while (place.chunk && paragraph <= last && paragraph < separators) {
            const QList<ParaRun>& records = place.chunk->paragraphs;
            for (; record < records.size() && paragraph <= last; ++record, ++paragraph) {
                if (holds(records.at(record).attr))
                    return true;
            }
            place = m_store.chunks.place(place.index + 1);
            record = 0;
        }
    }
    // The last paragraph's index equals the separator count, so it is asked whenever last reaches
    // that far, even when first lies beyond it.
    return last >= separators && holds(m_store.lastParaAttr);
}

} // namespace qv::model
