#include "model/story/Story.h"

#include <QSet>

#include <algorithm>

// Every query here reads through const references only: stories of published snapshots
// are read by many threads at once, so no shared list may be detached.

namespace qv::model {

namespace {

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
    const int c = m_store.chunkIndexAt(pos);
    return m_store.chunks.at(c)->text.at(pos - m_store.chunkStarts.at(c));
}

QString Story::text(int start, int length) const
{
    const int storyLength = this->length();
    start = std::clamp(start, 0, storyLength);
    length = std::clamp(length, 0, storyLength - start);
    if (length == 0)
        return QString();
    const int end = start + length;
    QString result;
    result.reserve(length);
    for (int c = m_store.chunkIndexAt(start); c < m_store.chunks.size() && m_store.chunkStarts.at(c) < end;
         ++c) {
        const int chunkStart = m_store.chunkStarts.at(c);
        const QString& chunkText = m_store.chunks.at(c)->text;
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
    for (int c = m_store.chunkIndexAt(start); c < m_store.chunks.size() && m_store.chunkStarts.at(c) < end;
         ++c) {
        const int chunkStart = m_store.chunkStarts.at(c);
        const TextChunk& chunk = *m_store.chunks.at(c);
        const int from = std::max(start - chunkStart, 0);
        const int to = std::min(end - chunkStart, int(chunk.text.size()));
        result.text += QStringView(chunk.text).sliced(from, to - from);
        result.runs.append(sliceRuns(chunk.runs, from, to));
        for (const ParaRun& record : chunk.paragraphs) {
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
    normalizeRuns(result.runs);
    return result;
}

CharAttrPtr Story::charAttrAt(int pos) const
{
    if (pos < 0 || pos >= length())
        return {};
    const int c = m_store.chunkIndexAt(pos);
    return runAttrAt(*m_store.chunks.at(c), pos - m_store.chunkStarts.at(c));
}

CharAttrPtr Story::insertionCharAttr(int pos) const
{
    pos = std::clamp(pos, 0, length());
    if (pos > 0 && charAt(pos - 1) != QChar(kParagraphSeparator))
        return charAttrAt(pos - 1);
    if (pos < length())
        return charAttrAt(pos);
    return m_store.endCharAttr;
}

CharAttrPtr Story::paragraphCharAttr(int paragraph) const
{
    return insertionCharAttr(this->paragraph(paragraph).start);
}

void Story::forEachRun(int start, int end, const StoryRunVisitor& fn) const
{
    const int storyLength = length();
    if (end < 0 || end > storyLength)
        end = storyLength;
    start = std::max(start, 0);
    if (start >= end)
        return;
    StoryRun pending;
    for (int c = m_store.chunkIndexAt(start); c < m_store.chunks.size() && m_store.chunkStarts.at(c) < end;
         ++c) {
        int runStart = m_store.chunkStarts.at(c);
        for (const CharRun& run : m_store.chunks.at(c)->runs) {
            const int runEnd = runStart + run.length;
            const int from = std::max(runStart, start);
            const int to = std::min(runEnd, end);
            runStart = runEnd;
            if (to <= from)
                continue;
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

StoryParagraph Story::paragraph(int index) const
{
    const int separators = separatorCount();
    StoryParagraph result;
    result.index = std::clamp(index, 0, separators);
    result.start = result.index == 0 ? 0 : separatorPosition(result.index - 1) + 1;
    if (result.index < separators) {
        const auto [chunk, record] = locateParagraphRecord(result.index);
        const ParaRun& separator = m_store.chunks.at(chunk)->paragraphs.at(record);
        result.length = m_store.chunkStarts.at(chunk) + separator.pos - result.start;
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
    const int c = m_store.chunkIndexAt(pos);
    const int offset = pos - m_store.chunkStarts.at(c);
    const QList<ParaRun>& records = m_store.chunks.at(c)->paragraphs;
    const auto it = std::lower_bound(records.cbegin(), records.cend(), offset,
        [](const ParaRun& record, int at) { return record.pos < at; });
    return m_store.paragraphStarts.at(c) + int(it - records.cbegin());
}

ParaAttrPtr Story::paraAttr(int paragraph) const
{
    if (paragraph < 0 || paragraph >= separatorCount())
        return m_store.lastParaAttr;
    const auto [chunk, record] = locateParagraphRecord(paragraph);
    return m_store.chunks.at(chunk)->paragraphs.at(record).attr;
}

std::pair<int, int> Story::paragraphSpan(int start, int length) const
{
    const int first = paragraphAt(start);
    if (length <= 0)
        return { first, first };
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
    for (int c = m_store.chunkIndexAt(start); c < m_store.chunks.size() && m_store.chunkStarts.at(c) < end;
         ++c) {
        const QList<TextAnchor>& chunkAnchors = m_store.chunks.at(c)->anchors;
        if (chunkAnchors.isEmpty())
            continue;
        const int chunkStart = m_store.chunkStarts.at(c);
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
    const int c = m_store.chunkIndexAt(pos);
    const int offset = pos - m_store.chunkStarts.at(c);
    const QList<TextAnchor>& chunkAnchors = m_store.chunks.at(c)->anchors;
    const auto it = std::lower_bound(chunkAnchors.cbegin(), chunkAnchors.cend(), offset,
        [](const TextAnchor& anchor, int at) { return anchor.pos < at; });
    if (it == chunkAnchors.cend() || it->pos != offset)
        return std::nullopt;
    return TextAnchor { pos, it->kind, it->id };
}

int Story::anchorPosition(AnchorKind anchorKind, qv::core::Id anchorId) const
{
    for (qsizetype c = 0; c < m_store.chunks.size(); ++c) {
        for (const TextAnchor& anchor : m_store.chunks.at(c)->anchors) {
            if (anchor.kind == anchorKind && anchor.id == anchorId)
                return m_store.chunkStarts.at(c) + anchor.pos;
        }
    }
    return -1;
}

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

} // namespace qv::model
