#pragma once

// Objects a document is done with, kept as the bytes that spell them, in a spill on disk where one
// can be made (else in memory, a tenth of the memory of their values), read again when something
// asks for them.

#include "io/pdf/objects/Document.h"
#include "io/pdf/objects/StreamSpill.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qv::io::pdf {

/// A document's source of objects written out in PDF syntax, a stream's bytes after its dictionary.
class FrozenObjects final : public CachingObjectSource
{
public:
    /// The kinds an object is of, as bits its owner defines, so that a look for one kind reads only
    /// the objects of that kind back.
    using Kinds = std::function<quint8(const Value&)>;

    /// With a `spill`, the objects' bytes wait there and only where each stands is kept in memory
    /// (in memory still where the spill cannot take them); without, they are kept in memory. `kinds`,
    /// when given, sorts each object frozen for numbersOfKinds().
    explicit FrozenObjects(std::shared_ptr<StreamSpill> spill = nullptr, Kinds kinds = {});

    /// Moves the object with the number from the document's `objects` into the source; false, with
    /// the document unchanged, for a missing object or one freeze(int, ...) refuses.
    bool freeze(Document& document, int number);
    /// Keeps the object as the one with the number, its bytes copied; false, with nothing kept, for a
    /// value nested deeper than it reads back or a stream too long for the spill's index.
    bool freeze(int number, const IndirectObject& object);
    std::vector<int> numbers() const override;
    /// The numbers of the objects kept of one of the `kinds` (bits of the owner's Kinds), ascending.
    std::vector<int> numbersOfKinds(quint8 kinds) const;
    std::vector<int> numbersReferringWithin(int low, int high) const override;
    /// True once the spill failed to give back the bytes of an object kept there.
    bool readFailed() const override { return m_readFailed; }
    /// Known from when the object was frozen: a frozen object is not read back for them.
    bool writtenReferencesOf(int number, std::vector<int>& out) const override;

private:
    /// Where one object's bytes wait in the spill (its value's bytes, then its stream's) and what it
    /// is of.
    struct Place
    {
        qint64 offset = -1; ///< -1 while the spill holds no object of the number
        qint32 valueBytes = 0;
        qint32 streamBytes = -1; ///< -1 for an object that is no stream
        qint32 lowestReference = 0; ///< of the objects it refers to; greater than highest for none
        qint32 highestReference = -1;
        quint8 kinds = 0;
        bool kept = false; ///< in the spill or in memory
        std::vector<int> writtenReferences; ///< see appendWrittenReferences
    };
    /// The numbers of the objects kept for which `test` holds, ascending.
    std::vector<int> numbersWhere(const std::function<bool(const Place&)>& test) const;

    std::optional<IndirectObject> read(int number) override;
    void drop(int number) override;
    /// The object from its bytes: its value's, and its stream's unless `streamBytes` is -1, which it
    /// keeps in the buffer they came in.
    static std::optional<IndirectObject> objectFrom(QByteArray bytes, qint32 valueBytes, qint32 streamBytes);

    std::shared_ptr<StreamSpill> m_spill;
    Kinds m_kinds;
    mutable std::mutex m_mutex;
    std::vector<Place> m_places; ///< by object number
    std::map<int, QByteArray> m_inMemory; ///< the bytes of those the spill could not take
    std::atomic<bool> m_readFailed = false;
};

} // namespace qv::io::pdf
