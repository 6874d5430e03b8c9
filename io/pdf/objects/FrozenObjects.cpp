#include "io/pdf/objects/FrozenObjects.h"

#include "io/pdf/objects/Serializer.h"
#include "io/pdf/parser/PdfParser.h"

#include <limits>

namespace qv::io::pdf {

namespace {

/// True when the value nests no deeper than the parser reads back.
bool readsBack(const Value& value)
{
    std::vector<std::pair<const Value*, int>> pending { { &value, 1 } };
    while (!pending.empty()) {
        const auto [v, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxValueNesting)
            return false;
        for (const Value& item : v->items)
            pending.emplace_back(&item, depth + 1);
        for (const Value::Entry& entry : v->entries)
            pending.emplace_back(&entry.second, depth + 1);
    }
    return true;
}

constexpr qint64 kMaxFrozenBytes = std::numeric_limits<qint32>::max();

} // namespace

FrozenObjects::FrozenObjects(std::shared_ptr<StreamSpill> spill)
    : m_spill(std::move(spill))
{ }

bool FrozenObjects::freeze(Document& document, int number)
{
    const auto it = document.objects.find(number);
    if (it == document.objects.end() || !freeze(number, it->second))
        return false;
    document.objects.erase(it);
    return true;
}

bool FrozenObjects::freeze(int number, const IndirectObject& object)
{
    if (number <= 0 || !readsBack(object.value))
        return false;
    QByteArray bytes;
    writeValue(bytes, object.value);
    const qint64 valueBytes = bytes.size();
    if (valueBytes + object.stream.size() > kMaxFrozenBytes)
        return false;
    const qint32 streamBytes = object.isStream ? qint32(object.stream.size()) : -1;
    if (object.isStream)
        bytes.append(object.stream);
    qint64 offset = -1;
    if (m_spill) {
        if (const std::optional<SpilledStream> spilled = m_spill->store(bytes))
            offset = spilled->offset;
    }
    const std::lock_guard lock(m_mutex);
    if (offset >= 0) {
        if (size_t(number) >= m_places.size())
            m_places.resize(size_t(number) + 1);
        m_places[size_t(number)] = { offset, qint32(valueBytes), streamBytes };
        m_inMemory.erase(number);
    } else {
        bytes.squeeze();
        m_inMemory[number] = { std::move(bytes), streamBytes };
        if (size_t(number) < m_places.size())
            m_places[size_t(number)] = Place();
    }
    return true;
}

std::vector<int> FrozenObjects::numbers() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<int> numbers;
    auto memory = m_inMemory.begin();
    for (size_t n = 0; n < m_places.size() || memory != m_inMemory.end(); ++n) {
        // An object is in the spill or in memory, never both.
        if (memory != m_inMemory.end() && size_t(memory->first) == n) {
            numbers.push_back(int(n));
            ++memory;
        } else if (n < m_places.size() && m_places[n].offset >= 0) {
            numbers.push_back(int(n));
        }
    }
    return numbers;
}

std::optional<IndirectObject> FrozenObjects::objectFrom(const QByteArray& bytes, qint32 valueBytes, qint32 streamBytes)
{
    // Written by writeValue, which reads back as the value it wrote; copied out, not borrowed, so that
    // the object outlives its bytes.
    IndirectObject object;
    const QByteArray value = streamBytes < 0 ? bytes : bytes.first(valueBytes);
    PdfParser parser(value);
    parser.parseValue(object.value);
    if (streamBytes >= 0) {
        object.isStream = true;
        object.stream = bytes.sliced(valueBytes);
    }
    return object;
}

std::optional<IndirectObject> FrozenObjects::read(int number)
{
    const std::lock_guard lock(m_mutex);
    if (const auto memory = m_inMemory.find(number); memory != m_inMemory.end()) {
        const QByteArray& bytes = memory->second.first;
        const qint32 streamBytes = memory->second.second;
        return objectFrom(bytes, qint32(bytes.size() - std::max(streamBytes, 0)), streamBytes);
    }
    if (number <= 0 || size_t(number) >= m_places.size() || m_places[size_t(number)].offset < 0)
        return std::nullopt;
    const Place& place = m_places[size_t(number)];
    QByteArray bytes;
    const SpilledStream where { m_spill, place.offset, qint64(place.valueBytes) + std::max(place.streamBytes, 0) };
    if (!m_spill->read(where, &bytes))
        return std::nullopt;
    return objectFrom(bytes, place.valueBytes, place.streamBytes);
}

void FrozenObjects::drop(int number)
{
    const std::lock_guard lock(m_mutex);
    m_inMemory.erase(number);
    if (number > 0 && size_t(number) < m_places.size())
        m_places[size_t(number)] = Place();
}

} // namespace qv::io::pdf
