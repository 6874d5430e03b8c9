#pragma once

// Objects a document is done with, kept as the bytes that spell them, in a spill on disk where one
// can be made (else in memory, a tenth of the memory of their values), read again when something
// asks for them.

#include "io/pdf/objects/Document.h"
#include "io/pdf/objects/StreamSpill.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qv::io::pdf {

/// A document's source of objects written out in PDF syntax, a stream's bytes after its dictionary.
class FrozenObjects final : public CachingObjectSource
{
public:
    /// With a `spill`, the objects' bytes wait there and only where each stands is kept in memory
    /// (in memory still where the spill cannot take them); without, they are kept in memory.
    explicit FrozenObjects(std::shared_ptr<StreamSpill> spill = nullptr);

    /// Moves the object with the number from the document's `objects` into the source; false, with
    /// the document unchanged, for a missing object or one freeze(int, ...) refuses.
    bool freeze(Document& document, int number);
    /// Keeps the object as the one with the number, its bytes copied; false, with nothing kept, for a
    /// value nested deeper than it reads back or a stream too long for the spill's index.
    bool freeze(int number, const IndirectObject& object);
    std::vector<int> numbers() const override;

private:
    /// Where one object's bytes wait in the spill: its value's bytes, then its stream's.
    struct Place
    {
        qint64 offset = -1; ///< -1 while the spill holds no object of the number
        qint32 valueBytes = 0;
        qint32 streamBytes = -1; ///< -1 for an object that is no stream
    };

    std::optional<IndirectObject> read(int number) override;
    void drop(int number) override;
    /// The object from its bytes: its value's, and its stream's unless `streamBytes` is -1.
    static std::optional<IndirectObject> objectFrom(const QByteArray& bytes, qint32 valueBytes, qint32 streamBytes);

    std::shared_ptr<StreamSpill> m_spill;
    mutable std::mutex m_mutex;
    std::vector<Place> m_places; ///< by object number: those in the spill
    std::map<int, std::pair<QByteArray, qint32>> m_inMemory; ///< bytes and stream length of the rest
};

} // namespace qv::io::pdf
