#include "model/story/Story.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace qv::model {

namespace {

// Calls an attribute map once per distinct record (by identity, the empty pointer
// included), so runs that shared a record share its result. Each entry keeps its
// key record alive: a record freed mid-rewrite could otherwise hand its address
// to a new record and pick up a stale result.
template<typename Ptr, typename Map, typename Store>
class MemoizedMap
{
public:
    MemoizedMap(const Map& fn, Store store)
        : m_fn(fn)
        , m_store(store)
    {
    }

    bool isSet() const { return bool(m_fn); }

    Ptr operator()(const Ptr& attr)
    {
        const auto found = m_results.constFind(attr.get());
        if (found != m_results.cend())
            return found.value().second;
        Ptr result = m_store(m_fn(attr));
        m_results.insert(attr.get(), {attr, result});
        return result;
    }

private:
    const Map& m_fn;
    Store m_store;
    QHash<const typename Ptr::element_type*, std::pair<Ptr, Ptr>> m_results; // key -> (key, result)
};

using CharMemo = MemoizedMap<CharAttrPtr, CharAttrMap, CharAttrPtr (*)(const CharAttrPtr&)>;
using ParaMemo = MemoizedMap<ParaAttrPtr, ParaAttrMap, ParaAttrPtr (*)(const ParaAttrPtr&)>;

// The runs of an insertion cover its text exactly: plain text fills a shortfall,
// runs past the end are cut off.
QList<CharRun> pieceRuns(const StoryText& t)
{
    QList<CharRun> runs;
    runs.reserve(t.runs.size() + 1);
    for (const CharRun& run : t.runs)
        runs.append(CharRun { run.length, storedCharAttr(run.attr) });
    normalizeRuns(runs); // drops runs shorter than 1 before the total is taken
    qint64 total = 0;
    for (const CharRun& run : std::as_const(runs))
        total += run.length;
    const int textLength = int(t.text.size());
    if (total < textLength)
        runs.append(CharRun { int(textLength - total), {} });
    else if (total > textLength)
        runs = sliceRuns(runs, 0, textLength);
    normalizeRuns(runs);
    return runs;
}

TextChunk withoutCharacters(const TextChunk& piece, const QList<int>& dropped)
{
    TextChunk result;
    int from = 0;
    for (int at : dropped) {
        if (at > from)
            concatChunk(result, sliceChunk(piece, from, at));
        from = at + 1;
    }
    const int length = int(piece.text.size());
    if (length > from)
        concatChunk(result, sliceChunk(piece, from, length));
    return result;
}

/// The chunks that take the place of chunks [first, end) of a story.
struct ReplacedChunks
{
    QList<TextChunkPtr> chunks; ///< the new chunks
    qsizetype first = 0; ///< the first chunk replaced
    qsizetype end = 0; ///< past the last chunk replaced
};

/// A last cut smaller than kSmallChunkLength joins the chunk before it (the cut before it, or
/// the story's chunk before those replaced) or else the one after it, when the pair fits
/// kMergedChunkLimit, which keeps slivers from piling up after many deletions.
void joinSmallCut(const ChunkList& chunks, ReplacedChunks& replaced)
{
    if (replaced.chunks.isEmpty())
        return;
    const qsizetype size = replaced.chunks.constLast()->text.size();
    if (size >= kSmallChunkLength)
        return;
    const TextChunkPtr before = replaced.chunks.size() > 1
        ? replaced.chunks.constFirst()
        : (replaced.first > 0 ? chunks.at(replaced.first - 1) : nullptr);
    const TextChunkPtr after = replaced.end < chunks.size() ? chunks.at(replaced.end) : nullptr;
    if (before && before->text.size() + size <= kMergedChunkLimit) {
        TextChunk joined = *before;
        concatChunk(joined, *replaced.chunks.constLast());
        replaced.chunks.removeLast();
        if (replaced.chunks.isEmpty())
            --replaced.first;
        else
            replaced.chunks.removeLast();
        replaced.chunks.append(std::make_shared<const TextChunk>(std::move(joined)));
    } else if (after && after->text.size() + size <= kMergedChunkLimit) {
        TextChunk joined = *replaced.chunks.constLast();
        concatChunk(joined, *after);
        replaced.chunks.last() = std::make_shared<const TextChunk>(std::move(joined));
        ++replaced.end;
    }
}

/// Gives `attr` the pointer of `neighbour` when the two are equal. Paragraphs formatted alike
/// mostly follow one another and an attribute is large: a story of many such paragraphs then
/// holds one attribute instead of one each, and the formats resolved from it are cached once.
void sharedWith(ParaAttrPtr& attr, const ParaAttrPtr& neighbour)
{
    if (attr && neighbour && attr != neighbour && *attr == *neighbour)
        attr = neighbour;
}

} // namespace

void Story::insert(int pos, const StoryText& t)
{
    if (t.text.isEmpty())
        return;
    pos = std::clamp(pos, 0, length());

    TextChunk piece;
    piece.text = t.text;
    piece.runs = pieceRuns(t);

    // A break that ends the story leaves the new empty last paragraph formatted like the break.
    if (pos == length() && t.text.endsWith(QChar(kParagraphSeparator)))
        setEndCharAttr(piece.runs.isEmpty() ? CharAttrPtr() : piece.runs.constLast().attr);

    ParaAttrPtr hostParaAttr;
    bool hostFetched = false;
    qsizetype separator = 0;
    qsizetype anchor = 0;
    QList<int> dropped;
    for (int i = 0; i < t.text.size(); ++i) {
        const char16_t ch = t.text.at(i).unicode();
        if (ch == kParagraphSeparator) {
            ParaAttrPtr attr;
            if (separator < t.paraAttrs.size()) {
                attr = storedParaAttr(t.paraAttrs.at(separator));
                if (!piece.paragraphs.isEmpty())
                    sharedWith(attr, piece.paragraphs.constLast().attr);
            } else {
                if (!hostFetched) {
                    hostParaAttr = paraAttr(paragraphAt(pos));
                    hostFetched = true;
                }
                attr = hostParaAttr;
            }
            piece.paragraphs.append(ParaRun { i, attr });
            ++separator;
        } else if (ch == kObjectReplacement) {
            while (anchor < t.anchors.size() && t.anchors.at(anchor).pos < i)
                ++anchor;
            if (anchor < t.anchors.size() && t.anchors.at(anchor).pos == i) {
                piece.anchors.append(TextAnchor { i, t.anchors.at(anchor).kind, t.anchors.at(anchor).id });
                ++anchor;
            } else {
                dropped.append(i); // an object character never enters without its item
            }
        }
    }
    if (!dropped.isEmpty()) {
        piece = withoutCharacters(piece, dropped);
        if (piece.text.isEmpty())
            return;
    }
    insertPiece(pos, std::move(piece));
}

void Story::insertPiece(int pos, TextChunk&& piece)
{
    const ChunkList& chunks = m_store.chunks;
    if (chunks.isEmpty()) {
        QList<TextChunkPtr> pieces;
        appendChunk(pieces, std::move(piece));
        m_store.setChunks(ChunkList::fromList(pieces));
        return;
    }
    // Text at a chunk seam goes to the end of the earlier chunk, so typing at the end of
    // a chunk grows it and leaves the next one shared.
    int target = pos == length() ? int(chunks.size()) - 1 : m_store.chunkIndexAt(pos);
    ChunkPlace place = chunks.place(target);
    if (target > 0 && place.start == pos)
        place = chunks.place(--target);
    TextChunk grown = *place.chunk;
    insertIntoChunk(grown, pos - place.start, piece);
    QList<TextChunkPtr> pieces;
    appendChunk(pieces, std::move(grown));
    m_store.setChunks(chunks.replaced(target, target + 1, pieces));
}

void Story::remove(int start, int length, QList<TextAnchor>* removed)
{
    const int storyLength = this->length();
    start = std::clamp(start, 0, storyLength);
    length = std::clamp(length, 0, storyLength - start);
    if (length == 0)
        return;
    const int end = start + length;
    const ParaAttrPtr joinedAttr = paraAttr(paragraphAt(start));
    const int separatorsBefore = separatorCount();

    // Emptying the last paragraph keeps its character format for what is typed next.
    if (end == storyLength && (start == 0 || charAt(start - 1) == QChar(kParagraphSeparator)))
        setEndCharAttr(charAttrAt(start));

    removeChunks(start, end, removed);

    if (separatorCount() != separatorsBefore)
        setParaAttr(paragraphAt(start), joinedAttr);
}

void Story::removeChunks(int start, int end, QList<TextAnchor>* removed)
{
    const ChunkList& chunks = m_store.chunks;
    const int first = m_store.chunkIndexAt(start);
    const int last = m_store.chunkIndexAt(end - 1);

    std::optional<TextChunk> firstCut;
    std::optional<TextChunk> lastCut;
    for (int i = first; i <= last; ++i) {
        const ChunkPlace place = chunks.place(i);
        const int chunkStart = place.start;
        const int chunkLength = int(place.chunk->text.size());
        const int from = std::max(start, chunkStart) - chunkStart;
        const int to = std::min(end, chunkStart + chunkLength) - chunkStart;
        if (from == 0 && to == chunkLength) {
            if (removed) {
                for (TextAnchor anchor : place.chunk->anchors) {
                    anchor.pos += chunkStart;
                    removed->append(anchor);
                }
            }
            continue;
        }
        TextChunk cut = *place.chunk;
        removeFromChunk(cut, from, to - from, chunkStart, removed);
        (i == first ? firstCut : lastCut) = std::move(cut);
    }

    if (firstCut && lastCut && firstCut->text.size() + lastCut->text.size() <= kMaxChunkLength) {
        concatChunk(*firstCut, *lastCut);
        lastCut.reset();
    }
    // What takes the place of chunks [first, last].
    ReplacedChunks replaced { {}, first, last + 1 };
    if (firstCut)
        replaced.chunks.append(std::make_shared<const TextChunk>(std::move(*firstCut)));
    if (lastCut)
        replaced.chunks.append(std::make_shared<const TextChunk>(std::move(*lastCut)));
    joinSmallCut(chunks, replaced);
    m_store.setChunks(chunks.replaced(replaced.first, replaced.end, replaced.chunks));
}

void Story::mapCharAttrs(int start, int length, const CharAttrMap& fn)
{
    const int storyLength = this->length();
    start = std::clamp(start, 0, storyLength);
    length = std::clamp(length, 0, storyLength - start);

    const bool lastParagraphEmpty = storyLength == 0 || charAt(storyLength - 1) == QChar(kParagraphSeparator);
    if (lastParagraphEmpty && start + length == storyLength) {
        const CharAttrPtr endAttr = storedCharAttr(fn(m_store.endCharAttr));
        if (!sameCharAttr(endAttr, m_store.endCharAttr))
            m_store.endCharAttr = endAttr;
    }

    if (length == 0) {
        // An empty paragraph's format lives on its separator.
        const bool emptyParagraph = start < storyLength && charAt(start) == QChar(kParagraphSeparator)
            && (start == 0 || charAt(start - 1) == QChar(kParagraphSeparator));
        if (!emptyParagraph)
            return;
        length = 1;
    }
    const int end = start + length;

    CharMemo map(fn, &storedCharAttr);
    const ChunkList& chunks = m_store.chunks;
    QList<std::pair<qsizetype, TextChunkPtr>> replacements;
    for (ChunkPlace place = chunks.place(m_store.chunkIndexAt(start)); place.chunk && place.start < end;
        place = chunks.place(place.index + 1)) {
        const TextChunk* const chunk = place.chunk;
        const qsizetype c = place.index;
        const int chunkStart = place.start;
        const int chunkLength = int(chunk->text.size());
        const int from = std::max(start - chunkStart, 0);
        const int to = std::min(end - chunkStart, chunkLength);
        QList<CharRun> inside = sliceRuns(chunk->runs, from, to);
        bool changed = false;
        for (CharRun& run : inside) {
            const CharAttrPtr mapped = map(run.attr);
            if (!sameCharAttr(mapped, run.attr)) {
                changed = true;
                run.attr = mapped;
            }
        }
        if (!changed)
            continue; // the chunk stays the same shared chunk
        QList<CharRun> runs = sliceRuns(chunk->runs, 0, from);
        runs.append(inside);
        runs.append(sliceRuns(chunk->runs, to, chunkLength));
        normalizeRuns(runs);
        TextChunk rebuilt = *chunk;
        rebuilt.runs = std::move(runs);
        replacements.append({ c, std::make_shared<const TextChunk>(std::move(rebuilt)) });
    }
    m_store.setChunks(chunks.withEach(replacements));
}

void Story::mapParaAttrs(int first, int last, const ParaAttrMap& fn)
{
    first = std::max(first, 0);
    const int separators = separatorCount();
    const int to = std::min(last, separators);
    // The records of the separators, a chunk at a time: a chunk is copied once however many of
    // its paragraphs change, not once for each of them.
    const int lastRecord = std::min(to, separators - 1);
    const ChunkList& chunks = m_store.chunks;
    QList<std::pair<qsizetype, TextChunkPtr>> replacements;
    ParaAttrPtr lastMapped;
    for (ChunkPlace place = first <= lastRecord ? locateParagraphRecord(first).first : chunks.place(chunks.size());
        place.chunk && place.records <= lastRecord; place = chunks.place(place.index + 1)) {
        const TextChunk* const holder = place.chunk;
        const int chunkFirst = place.records;
        std::optional<TextChunk> copy;
        for (qsizetype record = std::max(first - chunkFirst, 0);
            record < holder->paragraphs.size() && chunkFirst + record <= lastRecord; ++record) {
            const ParaAttrPtr& current = holder->paragraphs.at(record).attr;
            ParaAttrPtr mapped = storedParaAttr(fn(current));
            sharedWith(mapped, lastMapped);
            lastMapped = mapped;
            if (sameParaAttr(mapped, current))
                continue;
            if (!copy)
                copy = *holder;
            copy->paragraphs[record].attr = std::move(mapped);
        }
        if (copy)
            replacements.append({ place.index, std::make_shared<const TextChunk>(std::move(*copy)) });
    }
    m_store.setChunks(chunks.withEach(replacements));
    if (to == separators && first <= separators)
        setParaAttr(separators, fn(m_store.lastParaAttr));
}

void Story::setParaAttr(int paragraph, ParaAttrPtr attr)
{
    if (paragraph < 0)
        return;
    attr = storedParaAttr(attr);
    const int separators = separatorCount();
    if (const int index = std::min(paragraph, separators); index > 0)
        sharedWith(attr, paraAttr(index - 1));
    if (paragraph >= separators) {
        if (!sameParaAttr(attr, m_store.lastParaAttr))
            m_store.lastParaAttr = std::move(attr);
        return;
    }
    const auto [place, record] = locateParagraphRecord(paragraph);
    if (sameParaAttr(attr, place.chunk->paragraphs.at(record).attr))
        return;
    TextChunk copy = *place.chunk;
    copy.paragraphs[record].attr = std::move(attr);
    m_store.setChunks(m_store.chunks.withEach({ { place.index, std::make_shared<const TextChunk>(std::move(copy)) } }));
}

void Story::setEndCharAttr(CharAttrPtr attr)
{
    m_store.endCharAttr = storedCharAttr(attr);
}

bool Story::rewriteAttrs(const CharAttrMap& charFn, const ParaAttrMap& paraFn)
{
    CharMemo charMap(charFn, &storedCharAttr);
    ParaMemo paraMap(paraFn, &storedParaAttr);
    bool changed = false;
    QList<std::pair<qsizetype, TextChunkPtr>> replacements;
    qsizetype c = -1;
    for (const TextChunkPtr& chunk : m_store.chunks) {
        ++c;
        QList<CharRun> runs = chunk->runs;
        bool runsChanged = false;
        if (charMap.isSet()) {
            for (qsizetype i = 0; i < runs.size(); ++i) {
                const CharAttrPtr mapped = charMap(runs.at(i).attr);
                if (!sameCharAttr(mapped, runs.at(i).attr)) {
                    runs[i].attr = mapped;
                    runsChanged = true;
                }
            }
        }
        QList<ParaRun> paragraphs = chunk->paragraphs;
        bool paragraphsChanged = false;
        if (paraMap.isSet()) {
            for (qsizetype i = 0; i < paragraphs.size(); ++i) {
                const ParaAttrPtr mapped = paraMap(paragraphs.at(i).attr);
                if (!sameParaAttr(mapped, paragraphs.at(i).attr)) {
                    paragraphs[i].attr = mapped;
                    paragraphsChanged = true;
                }
            }
        }
        if (!runsChanged && !paragraphsChanged)
            continue;
        TextChunk rebuilt = *chunk;
        if (runsChanged) {
            normalizeRuns(runs); // runs that differed may have become equal
            rebuilt.runs = std::move(runs);
        }
        if (paragraphsChanged)
            rebuilt.paragraphs = std::move(paragraphs);
        replacements.append({ c, std::make_shared<const TextChunk>(std::move(rebuilt)) });
        changed = true;
    }
    m_store.setChunks(m_store.chunks.withEach(replacements));
    if (charMap.isSet()) {
        const CharAttrPtr endAttr = charMap(m_store.endCharAttr);
        if (!sameCharAttr(endAttr, m_store.endCharAttr)) {
            m_store.endCharAttr = endAttr;
            changed = true;
        }
    }
    if (paraMap.isSet()) {
        const ParaAttrPtr lastAttr = paraMap(m_store.lastParaAttr);
        if (!sameParaAttr(lastAttr, m_store.lastParaAttr)) {
            m_store.lastParaAttr = lastAttr;
            changed = true;
        }
    }
    return changed;
}

StoryText makeStoryText(const QString& text, CharAttrPtr attr)
{
    StoryText result;
    result.text = text;
    if (!text.isEmpty())
        result.runs.append(CharRun { int(text.size()), std::move(attr) });
    return result;
}

} // namespace qv::model
