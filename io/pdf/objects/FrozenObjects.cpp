#include "io/pdf/objects/FrozenObjects.h"

#include "io/pdf/objects/Serializer.h"
#include "io/pdf/parser/PdfParser.h"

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

} // namespace

bool FrozenObjects::freeze(Document& document, int number)
{
    const auto it = document.objects.find(number);
    if (it == document.objects.end() || it->second.isStream || !readsBack(it->second.value))
        return false;
    QByteArray bytes;
    writeValue(bytes, it->second.value);
    bytes.squeeze();
    const std::lock_guard lock(m_mutex);
    m_frozen[number] = std::move(bytes);
    document.objects.erase(it);
    return true;
}

std::vector<int> FrozenObjects::numbers() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<int> numbers;
    numbers.reserve(m_frozen.size());
    for (const auto& entry : m_frozen)
        numbers.push_back(entry.first);
    return numbers;
}

std::optional<IndirectObject> FrozenObjects::read(int number)
{
    const std::lock_guard lock(m_mutex);
    const auto frozen = m_frozen.find(number);
    if (frozen == m_frozen.end())
        return std::nullopt;
    // Written by writeValue, which reads back as the value it wrote; copied out, not borrowed, so that
    // the object outlives its bytes.
    IndirectObject object;
    PdfParser parser(frozen->second);
    parser.parseValue(object.value);
    return object;
}

void FrozenObjects::drop(int number)
{
    const std::lock_guard lock(m_mutex);
    m_frozen.erase(number);
}

} // namespace qv::io::pdf
