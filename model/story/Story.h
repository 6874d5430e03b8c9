#pragma once

#include "core/Id.h"
#include "model/story/ChunkList.h"
#include "model/story/StoryText.h"
#include "model/story/TextChunk.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace qv::model {

/// What a story is the text of.
enum class StoryKind : qint32 { main = 0, cell = 1, footnote = 2, pathText = 3 };

/// Gives a run the attribute it is to have (the argument may be empty: plain text).
using CharAttrMap = std::function<CharAttrPtr(const CharAttrPtr&)>;
/// Gives a paragraph the attribute it is to have (the argument may be empty).
using ParaAttrMap = std::function<ParaAttrPtr(const ParaAttrPtr&)>;
/// Receives one merged run of `Story::forEachRun`.
using StoryRunVisitor = std::function<void(const StoryRun&)>;
/// Tests one character attribute record.
using CharAttrPredicate = std::function<bool(const CharAttr&)>;
/// Tests one paragraph attribute record.
using ParaAttrPredicate = std::function<bool(const ParaAttr&)>;
/// Tests one paragraph attribute record by its handle (empty: none).
using ParaAttrHandlePredicate = std::function<bool(const ParaAttrPtr&)>;

/// One story: its identity, its frames and its chunked text. Copies share the chunks;
/// edits replace chunks and records, never change shared ones, and queries write nothing.
class Story
{
public:
    /// The characters and attributes of a story, as a list of shared chunks kept in shared groups.
    struct TextStore
    {
        /// The text in order; no chunk is empty.
        ChunkList chunks;
        /// Entry i: story position of chunk i; last entry: the story length.
        ChunkOffsets chunkStarts { ChunkOffsets::Kind::positions };
        /// Entry i: paragraph records before chunk i; last entry: the separator count.
        ChunkOffsets paragraphStarts { ChunkOffsets::Kind::records };
        /// The attribute of the last paragraph, which no separator ends.
        ParaAttrPtr lastParaAttr;
        /// What text typed into an empty last paragraph takes.
        CharAttrPtr endCharAttr;

        /// Index of the chunk that holds `pos` (0 <= pos < length); the chunk count past the end.
        int chunkIndexAt(int pos) const;
        /// Makes `list` the text, with the prefix lists that read it.
        void setChunks(ChunkList list);
    };

    /// The story's id.
    qv::core::Id id = qv::core::kNoId;
    /// What the story is the text of.
    StoryKind kind = StoryKind::main;
    /// The cell's table, the footnote's host story or the path's page object; 0 for a main story.
    qv::core::Id owner = qv::core::kNoId;
    /// Revision of the edit that last took a working copy; not stored in files.
    quint64 revision = 0;
    /// Text frames in thread order.
    QList<qv::core::Id> frames;

    /// An empty main story.
    Story() = default;
    /// Copies the fields; the copy's store shares every chunk with the source.
    Story(const Story&) = default;
    /// Copies the fields; the store shares every chunk with the source.
    Story& operator=(const Story&) = default;
    /// Frees the store and the frame list.
    ~Story() = default;

    /// Empties the text, dropping both end attributes.
    void clear();
    /// Number of UTF-16 code units.
    int length() const { return m_store.chunkStarts.constLast(); }
    /// Number of paragraphs; an empty story has one.
    int paragraphCount() const { return m_store.paragraphStarts.constLast() + 1; }
    /// Whether any anchored item stands in the text.
    bool hasAnchors() const;
    /// The character attribute of the end of the story.
    CharAttrPtr endCharAttr() const { return m_store.endCharAttr; }
    /// The text store, for comparisons and tests that look at the chunks.
    const TextStore& store() const { return m_store; }

    /// Whether both stories use the very same chunk list and end attribute records.
    bool sharesTextWith(const Story& other) const;
    /// The span of whole chunks in which the two versions differ; false when none do.
    bool firstDifference(const Story& other, int* start, int* length, int* otherLength) const;
    /// Whether both stories hold the same content, however it is cut into chunks.
    bool sameText(const Story& other) const;
    /// Whether paragraph `paragraph` holds what paragraph `otherParagraph` of `other` holds:
    /// characters, runs, its attribute and anchors, and for the last paragraph the end attribute.
    bool sameParagraph(int paragraph, const Story& other, int otherParagraph) const;

    // Edits, on working copies only.

    /// Inserts text with its runs, paragraph attributes and anchors at `pos`.
    void insert(int pos, const StoryText& t);
    /// Removes a range; the anchors taken out with it are appended to `removed`.
    void remove(int start, int length, QList<TextAnchor>* removed = nullptr);
    /// Gives each run of the range the attribute `fn` returns for its own.
    void mapCharAttrs(int start, int length, const CharAttrMap& fn);
    /// Gives paragraphs `first` to `last` the attribute `fn` returns for theirs.
    void mapParaAttrs(int first, int last, const ParaAttrMap& fn);
    /// Sets one paragraph's attribute; an index past the separators means the last paragraph.
    void setParaAttr(int paragraph, ParaAttrPtr attr);
    /// Sets the attribute of the end of the story.
    void setEndCharAttr(CharAttrPtr attr);
    /// Passes every attribute through the maps (an empty map keeps its kind); true when anything changed.
    bool rewriteAttrs(const CharAttrMap& charFn, const ParaAttrMap& paraFn);

    // Queries; positions are clamped, nothing shared is written.

    /// The character at `pos`; a null character outside the text.
    QChar charAt(int pos) const;
    /// The characters of a range.
    QString text(int start, int length) const;
    /// All characters.
    QString plainText() const;
    /// The content of a range with runs, paragraph attributes and anchors relative to `start`.
    StoryText extract(int start, int length) const;
    /// The attribute of the character at `pos`; empty outside the text.
    CharAttrPtr charAttrAt(int pos) const;
    /// The attribute that text typed at `pos` takes.
    CharAttrPtr insertionCharAttr(int pos) const;
    /// The attribute that text typed at the start of a paragraph takes.
    CharAttrPtr paragraphCharAttr(int paragraph) const;
    /// Reports the runs of [start, end) with equal neighbours merged; a negative end means the story end.
    void forEachRun(int start, int end, const StoryRunVisitor& fn) const;
    /// One paragraph; the index is clamped.
    StoryParagraph paragraph(int index) const;
    /// The paragraph that holds `pos`; a separator belongs to the paragraph it ends.
    int paragraphAt(int pos) const;
    /// The attribute of a paragraph; indices outside the separators mean the last paragraph.
    ParaAttrPtr paraAttr(int paragraph) const;
    /// The first and last paragraph a range touches.
    std::pair<int, int> paragraphSpan(int start, int length) const;
    /// The anchors with start <= position < end (a negative end: the story end), story positions.
    QList<TextAnchor> anchors(int start, int end) const;
    /// The anchor at `pos`, if any.
    std::optional<TextAnchor> anchorAt(int pos) const;
    /// Position of the first anchor of that kind and id; -1 when none.
    int anchorPosition(AnchorKind anchorKind, qv::core::Id anchorId) const;
    /// Whether `pred` holds for some distinct character attribute record (plain text as a default record).
    bool anyCharAttr(const CharAttrPredicate& pred) const;
    /// Whether `pred` holds for some distinct paragraph attribute record (none as a default record).
    bool anyParaAttr(const ParaAttrPredicate& pred) const;
    /// Whether `pred` holds for the record of some paragraph from `first` to `last`, each distinct
    /// record asked once, in one walk of the chunks (not a lookup a paragraph).
    bool anyParaAttrIn(int first, int last, const ParaAttrHandlePredicate& pred) const;

private:
    int separatorCount() const { return m_store.paragraphStarts.constLast(); }
    /// The chunk that holds the record of paragraph `paragraph` and the record's index in it
    /// (0 <= paragraph < separators).
    std::pair<ChunkPlace, int> locateParagraphRecord(int paragraph) const;
    /// Story position of the separator that ends paragraph `paragraph` (0 <= paragraph < separators).
    int separatorPosition(int paragraph) const;
    void insertPiece(int pos, TextChunk&& piece);
    void removeChunks(int start, int end, QList<TextAnchor>* removed);

    TextStore m_store;
};

} // namespace qv::model
