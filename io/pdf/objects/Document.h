#pragma once

#include "io/pdf/objects/StreamSpill.h"
#include "io/pdf/objects/Value.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qv::io::pdf {

/// The number no object has (numbers begin at 1): what every function that answers an object number
/// answers for none, also when it fails.
inline constexpr int kNoObject = 0;
/// Longest chain of references followed in a row.
inline constexpr int kMaxReferenceChain = 64;
/// Deepest page-tree node walked.
inline constexpr int kMaxPageTreeDepth = 64;
/// Highest object number a file may use (the classic table's practical limit).
inline constexpr qint64 kMaxObjectNumber = 8388607;
/// Most bytes a stream decodes to; a stream that inflates further is refused, not grown into memory.
inline constexpr qint64 kMaxDecodedStreamBytes = qint64(256) << 20;

/// One numbered object of a document.
struct IndirectObject
{
    Value value; ///< the object's value; a stream's dictionary
    QByteArray stream; ///< stream bytes as stored, still encoded by the dictionary's Filter
    bool isStream = false;
};

/// Objects kept outside a document's `objects` in a form that costs less memory, read when they are
/// first asked for: a file read on demand (readPdfFileOnDemand) or the objects the finisher froze
/// until a step changes them (FrozenObjects).
class ObjectSource
{
public:
    virtual ~ObjectSource() = default;
    /// The object with the number, read and kept until forget(); null when the source has none. Safe
    /// on several threads at once.
    virtual const IndirectObject* object(int number) = 0;
    /// The object with the number, read and handed over for good: the source has it no more. None
    /// when the source has none.
    virtual std::optional<IndirectObject> take(int number) = 0;
    /// Drops every object read so far: pointers to them are invalid afterwards.
    virtual void forget() = 0;
    /// Every object the source still holds that is numbered one of `numbers` (ascending) or refers to
    /// one that is, read and handed over for good, by number: the source is left with none that refers
    /// to one, and keeps the rest. Pointers to the objects taken are invalid afterwards.
    virtual std::map<int, IndirectObject> takeReferringTo(const std::vector<int>& numbers) = 0;
    /// True once an object the source holds could not be read: it was answered as missing, so what
    /// was made of the document since is wrong. Safe on several threads at once.
    virtual bool readFailed() const { return false; }
    /// Appends the numbers the object with the number refers to once written (see
    /// appendWrittenReferences) to `out` without reading it; false, `out` unchanged, where the
    /// source does not hold the object or cannot tell without reading it.
    virtual bool writtenReferencesOf(int number, std::vector<int>& out) const
    {
        (void)number;
        (void)out;
        return false;
    }
};

/// An ObjectSource that keeps the objects it read until it forgets them; what it is made of says how
/// one object is read and what is dropped once it is taken.
class CachingObjectSource : public ObjectSource
{
public:
    const IndirectObject* object(int number) final;
    std::optional<IndirectObject> take(int number) final;
    void forget() final;
    std::map<int, IndirectObject> takeReferringTo(const std::vector<int>& numbers) final;
    /// The numbers of the objects the source still holds, read or not, ascending.
    virtual std::vector<int> numbers() const = 0;
    /// The numbers of the objects the source still holds that may refer to an object numbered from
    /// `low` to `high`, ascending: at least those that do; all of them for a source that cannot tell.
    virtual std::vector<int> numbersReferringWithin(int low, int high) const
    {
        (void)low;
        (void)high;
        return numbers();
    }

protected:
    /// The object with the number read afresh; none when the source has none. Called under a lock.
    virtual std::optional<IndirectObject> read(int number) = 0;
    /// Drops what the source reads the object with the number from, once it is taken. Called under
    /// the same lock.
    virtual void drop(int number) = 0;

private:
    std::mutex m_mutex;
    std::map<int, IndirectObject> m_read;
};

/// Where a file is written to a part at a time, in order: false refuses the part and stops the write.
using FileSink = std::function<bool(const QByteArray&)>;

/// A PDF held in memory as numbered objects with the trailer and the header version.
struct Document
{
    std::map<int, IndirectObject> objects; ///< by object number (at least 1), ascending
    Value trailer; ///< Null in a new document; a Dictionary after a successful parse
    QByteArray version; ///< the header's version after a parse; empty in a new document
    int nextNumber = 1; ///< the number the next add assigns
    /// By object number: the streams whose bytes wait in a spill rather than in their object's
    /// `stream`, which is empty. Only the writer reads them: what is spilled is finished.
    std::map<int, SpilledStream> spilledStreams;
    /// Where the objects missing from `objects` are read from when asked for; null for a document
    /// held whole. Read that way, an object is valid until the source forgets it.
    std::shared_ptr<ObjectSource> source;

    /// Stores a new object under nextNumber and returns that number.
    int add(Value value, QByteArray stream = {}, bool isStream = false);
    /// The object with the number, or null; one of the source, read, is valid until the source forgets it.
    const IndirectObject* object(int number) const;
    /// As the const object, but one of the source is taken into `objects` first, so that what is
    /// changed stays.
    IndirectObject* object(int number);
    /// Follows references; null for a null argument, a missing object or a chain longer than 64.
    const Value* resolve(const Value* value) const;
    /// resolve of Value::get.
    const Value* lookup(const Value& dictionary, const QByteArray& key) const;
    /// The number the trailer's Root refers to when that object exists, else kNoObject.
    int rootNumber() const;
    /// The page objects in page-tree order: depth first, kids in order. Each tree node is walked once,
    /// at most 64 levels deep, so a tree that lists itself or repeats kids yields each page once.
    /// `afterNode`, when given, is called after each node is read with the count of nodes read before
    /// it; the walk holds no object from then on, so the hook may let the source forget what it read.
    std::vector<int> pages(const std::function<void(size_t)>& afterNode = {}) const;
    /// The numbers of a page's content streams.
    std::vector<int> pageContents(int page) const;
    /// The stream bytes with their filter removed (none, or FlateDecode alone); false for other filters,
    /// data that does not inflate, or output beyond `maxOutput` bytes.
    bool decodedStream(const IndirectObject& object, QByteArray& out,
        qint64 maxOutput = kMaxDecodedStreamBytes) const;

    /// Moves each object named in `moves` (and its spilled bytes) from its number to the one it maps to
    /// and rewrites every reference to it, in the objects and the trailer; the others keep their numbers. The moves
    /// must permute the numbers they name among themselves. Every object the source still holds that is
    /// moved or refers to a moved one is taken into `objects` first; the others stay in the source.
    void renumber(const std::map<int, int>& moves);

    /// The document as a complete classic PDF file: only the objects reachable from the catalog and
    /// the information dictionary, numbered densely from 1. `infoNumber` <= 0 means none; an empty
    /// `id1` writes no file identifier. Empty for a document without a catalog or with an object its
    /// source cannot read back.
    /// The document itself is not changed.
    QByteArray write(const QByteArray& headerVersion, int infoNumber, const QByteArray& id1, const QByteArray& id2) const;
    /// As write, but each object is freed once it is written, and the freed memory returned to the
    /// system every few MiB, so the file and the document are not held whole side by side: the
    /// document is left without objects.
    QByteArray writeFreeingObjects(
        const QByteArray& headerVersion, int infoNumber, const QByteArray& id1, const QByteArray& id2);
    /// As writeFreeingObjects, the file handed to `sink` a few hundred KiB at a time, so that it is
    /// never held whole: false for a document without a catalog, a spilled stream or an object of the
    /// source that cannot be read back or a part the sink refuses. `size`, when given, receives the bytes handed over.
    bool writeFreeingObjectsTo(const FileSink& sink, const QByteArray& headerVersion, int infoNumber,
        const QByteArray& id1, const QByteArray& id2, qint64* size = nullptr);
};

/// Objects of a document's source read between two times it forgets them while a walk reads each once.
inline constexpr size_t kSourceObjectsHeld = 256;
/// Lets the document's source forget what it read after every few hundred objects, counted by `step`:
/// for a walk that holds no object of the source from one step to the next.
void forgetSourceEvery(const Document& doc, size_t step);

/// The bytes as a zlib stream (for streams marked FlateDecode), at the export's one level.
QByteArray flateCompress(const QByteArray& data);

} // namespace qv::io::pdf
