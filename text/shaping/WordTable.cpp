#include "text/shaping/WordTable.h"

#include "text/shaping/ShapeCache.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace qv::text {

namespace {

/// Slots of a table's first allocation.
constexpr std::size_t kInitialSlots = 64;
/// The golden-ratio constant of the boost-style hash combination.
constexpr std::size_t kHashMix = 0x9e3779b9;
/// 2^64 over the golden ratio: a hash times it has its high bits depend on all of the hash's
/// bits, so a slot taken from them spreads texts whose hashes differ only in high bits.
constexpr std::uint64_t kFibonacci = 0x9e3779b97f4a7c15ULL;

} // namespace

/// A word and its text, allocated as one block: the text's UTF-16 units follow the entry.
struct WordTable::Entry
{
    ShapedWord word;
    int fontId = 0;
    int length = 0;

    const char16_t* text() const { return reinterpret_cast<const char16_t*>(this + 1); }
    char16_t* text() { return reinterpret_cast<char16_t*>(this + 1); }

    static Entry* make(int fontId, QStringView text, ShapedWord word)
    {
        void* raw = ::operator new(sizeof(Entry) + std::size_t(text.size()) * sizeof(char16_t));
        Entry* entry = new (raw) Entry { std::move(word), fontId, int(text.size()) };
        if (!text.isEmpty())
            std::memcpy(entry->text(), text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
        return entry;
    }
    static void destroy(Entry* entry)
    {
        entry->~Entry();
        ::operator delete(entry);
    }
    bool holds(int font, QStringView other) const
    {
        return fontId == font && length == other.size()
            && std::memcmp(text(), other.utf16(), std::size_t(length) * sizeof(char16_t)) == 0;
    }
};

WordTable::~WordTable()
{
    clear();
}

std::size_t WordTable::hashOf(int fontId, QStringView text)
{
    const auto id = static_cast<std::size_t>(static_cast<qint64>(fontId));
    return id ^ (qHash(text, 0) + kHashMix + (id << 6) + (id >> 2));
}

std::size_t WordTable::home(std::size_t hash) const
{
    return std::size_t((std::uint64_t(hash) * kFibonacci) >> m_shift);
}

std::size_t WordTable::slotOf(std::size_t hash, int fontId, QStringView text) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = home(hash);; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (!slot.entry || (slot.hash == hash && slot.entry->holds(fontId, text)))
            return i;
    }
}

const ShapedWord* WordTable::find(int fontId, QStringView text) const
{
    if (m_size == 0)
        return nullptr;
    const Slot& slot = m_slots[slotOf(hashOf(fontId, text), fontId, text)];
    return slot.entry ? &slot.entry->word : nullptr;
}

const ShapedWord& WordTable::insert(int fontId, QStringView text, ShapedWord word)
{
    if (2 * (m_size + 1) > m_slots.size())
        grow();
    const std::size_t hash = hashOf(fontId, text);
    Slot& slot = m_slots[slotOf(hash, fontId, text)];
    if (!slot.entry) {
        slot = Slot { hash, Entry::make(fontId, text, std::move(word)) };
        ++m_size;
    }
    return slot.entry->word;
}

void WordTable::grow()
{
    const std::size_t slots = std::max(kInitialSlots, 2 * m_slots.size());
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(slots));
    m_shift = 64 - std::countr_zero(slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.entry)
            continue;
        std::size_t i = home(slot.hash);
        while (m_slots[i].entry)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void WordTable::clear()
{
    for (Slot& slot : m_slots) {
        if (slot.entry)
            Entry::destroy(slot.entry);
    }
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_size = 0;
}

} // namespace qv::text
