#pragma once

// Objects a document is done with, kept as the bytes that spell them: a tenth of the memory of their
// values, read again when something asks for them.

#include "io/pdf/objects/Document.h"

#include <QByteArray>

#include <map>
#include <mutex>
#include <vector>

namespace qv::io::pdf {

/// A document's source of objects written out in PDF syntax (streams are not kept here).
class FrozenObjects final : public CachingObjectSource
{
public:
    /// Moves the object with the number from the document's `objects` into the source; false, with
    /// the document unchanged, for a missing object, a stream or a value nested deeper than it reads
    /// back.
    bool freeze(Document& document, int number);
    std::vector<int> numbers() const override;

private:
    std::optional<IndirectObject> read(int number) override;
    void drop(int number) override;

    mutable std::mutex m_mutex;
    std::map<int, QByteArray> m_frozen;
};

} // namespace qv::io::pdf
