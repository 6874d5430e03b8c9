/*
 * Turns parsed objects into serialized bytes plus a small index entry, and parses them again on
 * demand. Freezing checks the value, serializes it, stores the bytes in the spill or, failing
 * that, in a map, and then records a Place under the object's number. Number lists and written
 * references are answered from that index alone, while reading goes back to the bytes. One mutex
 * guards the index and the map.
 */
#include "io/pdf/objects/FrozenObjects.h"

#include "io/pdf/objects/Serializer.h"
#include "io/pdf/parser/PdfParser.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qv::io::pdf {

namespace {

/// True when the value nests no deeper than the parser reads back; `lowest` and `highest` receive
/// the numbers of the objects it refers to (unchanged for none).
bool readsBack(const Value& value, qint32& lowest, qint32& highest)
{
    // A worklist instead of recursion, so a deeply nested value cannot exhaust the call stack
    // before the depth test rejects it.
    std::vector<std::pair<const Value*, int>> pending { { &value, 1 } };
    while (!pending.empty()) {
        const auto [v, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxValueNesting)
            return false;
        if (v->kind == Value::Reference) {
            lowest = std::min(lowest, v->objectNumber);
            highest = std::max(highest, v->objectNumber);
        }
        for (const Value& item : v->items)
            pending.emplace_back(&item, depth + 1);
        for (const Value::Entry& entry : v->entries)
            pending.emplace_back(&entry.second, depth + 1);
    }
    return true;
}

// Bounds value and stream together, so both lengths fit the qint32 fields of Place.
constexpr qint64 kMaxFrozenBytes = std::numeric_limits<qint32>::max();

} // namespace

FrozenObjects::FrozenObjects(std::shared_ptr<StreamSpill> spill, Kinds kinds)
    : m_spill(std::move(spill))
    , m_kinds(std::move(kinds))
{ }

bool FrozenObjects::freeze(Document& document, int number)
{
    const auto it = document.objects.find(number);
    if (it == document.objects.end() || !freeze(number, it->second))
        return false;
    // Erased only after the bytes are kept, so a refusal leaves the document its object.
    document.objects.erase(it);
    return true;
}

bool FrozenObjects::freeze(int number, const IndirectObject& object)
{
    Place place;
    // Starts above any number so std::min can lower it; with no references it stays above
    // highestReference, which starts at -1.
    place.lowestReference = std::numeric_limits<qint32>::max();
    if (number <= 0 || !readsBack(object.value, place.lowestReference, place.highestReference))
        return false;
    QByteArray bytes;
    writeValue(bytes, object.value);
    const qint64 valueBytes = bytes.size();
    if (valueBytes + object.stream.size() > kMaxFrozenBytes)
        return false;
    place.valueBytes = qint32(valueBytes);
    // An empty stream gets 0, which keeps it distinct from an object that is no stream.
    place.streamBytes = object.isStream ? qint32(object.stream.size()) : -1;
    place.kinds = m_kinds ? m_kinds(object.value) : 0;
    place.kept = true;
    appendWrittenReferences(object.value, object.isStream, place.writtenReferences);
    if (object.isStream)
        bytes.append(object.stream);
    if (m_spill) {
        if (const std::optional<SpilledStream> spilled = m_spill->store(bytes))
            place.offset = spilled->offset;
    }
    // Taken only now, so serializing and the spill's write do not hold up other callers.
    const std::lock_guard lock(m_mutex);
    if (size_t(number) >= m_places.size())
        m_places.resize(size_t(number) + 1);
    const bool spilled = place.offset >= 0;
    m_places[size_t(number)] = std::move(place);
    if (spilled) {
        // Freezing a number again may leave older bytes in the map; they go once the spill holds
        // the new ones.
        m_inMemory.erase(number);
    } else {
        bytes.squeeze();
        m_inMemory[number] = std::move(bytes);
    }
    return true;
}

std::vector<int> FrozenObjects::numbersWhere(const std::function<bool(const Place&)>& test) const
{
    // Held while `test` runs, so a test must not call back into this object: the mutex is not
    // recursive.
    const std::lock_guard lock(m_mutex);
    std::vector<int> numbers;
    for (size_t n = 0; n < m_places.size(); ++n) {
        if (m_places[n].kept && test(m_places[n]))
            numbers.push_back(int(n));
    }
    return numbers;
}

bool FrozenObjects::writtenReferencesOf(int number, std::vector<int>& out) const
{
    const std::lock_guard lock(m_mutex);
    if (number <= 0 || size_t(number) >= m_places.size() || !m_places[size_t(number)].kept)
        return false;
    const std::vector<int>& references = m_places[size_t(number)].writtenReferences;
    out.insert(out.end(), references.begin(), references.end());
    return true;
}

std::vector<int> FrozenObjects::numbers() const
{
    return numbersWhere([](const Place&) { return true; });
}

std::vector<int> FrozenObjects::numbersOfKinds(quint8 kinds) const
{
    return numbersWhere([kinds](const Place& place) { return (place.kinds & kinds) != 0; });
}

std::vector<int> FrozenObjects::numbersReferringWithin(int low, int high) const
{
    // Compares ranges, not single references: an object referring to 5 and 40 is listed for 10 to
    // 20 although it refers to nothing there. Callers get candidates, with none missed.
    return numbersWhere([low, high](const Place& place) {
        return place.lowestReference <= high && place.highestReference >= low;
    });
}

std::optional<IndirectObject> FrozenObjects::objectFrom(QByteArray bytes, qint32 valueBytes, qint32 streamBytes)
{
    // Written by writeValue, which reads back as the value it wrote; copied out, not borrowed, so that
    // the object outlives its bytes.
    IndirectObject object;
    {
        const QByteArray value = streamBytes < 0 ? bytes : bytes.first(valueBytes);
        PdfParser parser(value);
        parser.parseValue(object.value);
    }
    if (streamBytes >= 0) {
        // The stream keeps the buffer it was read into, its value's few bytes moved out of the way.
        bytes.remove(0, valueBytes);
        object.isStream = true;
        object.stream = std::move(bytes);
    }
    return object;
}

std::optional<IndirectObject> FrozenObjects::read(int number)
{
    const std::lock_guard lock(m_mutex);
    if (number <= 0 || size_t(number) >= m_places.size() || !m_places[size_t(number)].kept)
        return std::nullopt;
    const Place& place = m_places[size_t(number)];
    if (place.offset < 0) {
        const auto memory = m_inMemory.find(number);
        // The map's bytes are passed as a shared copy; removing the value's part detaches it, so
        // the object can be read again.
        return memory == m_inMemory.end() ? std::nullopt
                                          : objectFrom(memory->second, place.valueBytes, place.streamBytes);
    }
    QByteArray bytes;
    // Without the max, the -1 of an object that is no stream would cut a 40-byte value to 39.
    const SpilledStream where { m_spill, place.offset, qint64(place.valueBytes) + std::max(place.streamBytes, 0) };
    if (!m_spill->read(where, &bytes)) {
        // Stays set from here on; writeFile checks it after its walk and gives up rather than
        // write references to the lost object as null.
        m_readFailed = true;
        return std::nullopt;
    }
    return objectFrom(std::move(bytes), place.valueBytes, place.streamBytes);
}

void FrozenObjects::drop(int number)
{
    const std::lock_guard lock(m_mutex);
    // Forgets the index entry and any bytes in memory; bytes in the spill stay there, no longer
    // reachable by number.
    m_inMemory.erase(number);
    if (number > 0 && size_t(number) < m_places.size())
        m_places[size_t(number)] = Place();
}

} // namespace qv::io::pdf
