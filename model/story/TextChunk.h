#pragma once

#include "core/Id.h"
#include "core/SpecialCharacters.h"
#include "model/story/TextAttributes.h"

#include <QList>
#include <QString>

#include <memory>

namespace qv::model {

/// Largest chunk a story keeps; a chunk that would grow past it is cut.
inline constexpr int kMaxChunkLength = 2048;
/// Cuts aim at pieces of at most this size, so a fresh piece has room to grow by typing.
inline constexpr int kCutPieceLength = 1024;
/// A chunk left smaller than this by a removal is merged into a neighbour, which keeps
/// the chunk list from filling up with slivers after many deletions.
inline constexpr int kSmallChunkLength = 256;
/// A small chunk merges only when the pair stays at most this large (a cut piece's size).
inline constexpr int kMergedChunkLimit = 1024;

using qv::core::kObjectReplacement;
using qv::core::kParagraphSeparator;

/// What an anchor in the text stands for.
enum class AnchorKind : qint32 { inlineObject = 0, table = 1, footnote = 2 };

/// A stretch of characters with one character attribute (empty: plain text).
struct CharRun
{
    /// Characters covered; at least 1 inside a chunk.
    qint32 length = 0;
    /// Empty for plain text.
    CharAttrPtr attr;
};

/// The attribute of the paragraph that the separator at `pos` ends.
struct ParaRun
{
    /// Offset of the separator within its chunk.
    qint32 pos = 0;
    /// Empty for no style and no overrides.
    ParaAttrPtr attr;
};

/// One anchored inline object, table or footnote at a U+FFFC.
struct TextAnchor
{
    /// Offset in its chunk, story position in query results, or relative to a StoryText.
    qint32 pos = 0;
    /// What the anchor stands for.
    AnchorKind kind = AnchorKind::inlineObject;
    /// The anchored page object, table or footnote story.
    qv::core::Id id = qv::core::kNoId;

    friend bool operator==(const TextAnchor&, const TextAnchor&) = default;
};

/// An immutable piece of story text with its runs, paragraph records and anchors.
struct TextChunk
{
    /// 1 to kMaxChunkLength UTF-16 code units.
    QString text;
    /// Cover `text` exactly; neighbours differ.
    QList<CharRun> runs;
    /// One per U+2029 of `text`, ascending.
    QList<ParaRun> paragraphs;
    /// One per U+FFFC of `text`, ascending.
    QList<TextAnchor> anchors;
};

/// Shared handle of a chunk; chunks are never changed once behind one.
using TextChunkPtr = std::shared_ptr<const TextChunk>;

/// The attribute as the store keeps it: an empty pointer for style 0 without overrides.
CharAttrPtr storedCharAttr(const CharAttrPtr& attr);
/// The attribute as the store keeps it: an empty pointer for style 0 without overrides.
ParaAttrPtr storedParaAttr(const ParaAttrPtr& attr);

/// The runs clipped to [from, to).
QList<CharRun> sliceRuns(const QList<CharRun>& runs, int from, int to);
/// Drops runs shorter than 1 and merges neighbours with equal attributes.
void normalizeRuns(QList<CharRun>& runs);
/// The characters [from, to) of a chunk with their runs, records and anchors.
TextChunk sliceChunk(const TextChunk& chunk, int from, int to);
/// Appends `tail` to `into`, merging equal runs at the seam.
void concatChunk(TextChunk& into, const TextChunk& tail);
/// Inserts `piece` at `offset`; a separator or anchor that stood at `offset` follows it.
void insertIntoChunk(TextChunk& chunk, int offset, const TextChunk& piece);
/// Removes [offset, offset + count), appending dropped anchors (with story positions) to `removed`.
void removeFromChunk(TextChunk& chunk, int offset, int count, int chunkStart, QList<TextAnchor>* removed);
/// Appends a chunk, cut into near-equal pieces when it exceeds the chunk size limit.
void appendChunk(QList<TextChunkPtr>& chunks, TextChunk&& chunk);

} // namespace qv::model
