#include "text/shaping/WordTable.h"

#include "text/shaping/ShapeCache.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace qv::text {

namespace {

/// Slots of a table's first allocation.
constexpr std::size_t kInitialSlots = 64;
/// Bytes of one block of entries: a few hundred words, few enough blocks to free at once.
constexpr std::size_t kBlockBytes = 64 * 1024;
/// The golden-ratio constant of the boost-style hash combination.
constexpr std::size_t kHashMix = 0x9e3779b9;
/// 2^64 over the golden ratio: a hash times it has its high bits depend on all of the hash's
/// bits, so a slot taken from them spreads texts whose hashes differ only in high bits.
constexpr std::uint64_t kFibonacci = 0x9e3779b97f4a7c15ULL;

} // namespace

/// A word with its glyphs and text in one piece of a block: the glyphs follow the entry, the
/// text's UTF-16 units follow the glyphs.
struct WordTable::Entry
{
    ShapedWord word;
    int fontId = 0;
    int length = 0;
    Entry* next = nullptr; ///< the word added after this one; null while none
    std::size_t nextHash = 0; ///< its hash

    const char16_t* text() const { return reinterpret_cast<const char16_t*>(glyphs() + word.glyphs.size()); }
    char16_t* text() { return reinterpret_cast<char16_t*>(glyphs() + word.glyphs.size()); }
    CachedGlyph* glyphs() { return reinterpret_cast<CachedGlyph*>(this + 1); }
    const CachedGlyph* glyphs() const { return reinterpret_cast<const CachedGlyph*>(this + 1); }

    /// Bytes an entry of `glyphs` glyphs and `length` units takes, kept a multiple of the
    /// entry's alignment so that the next entry starts aligned.
    static std::size_t bytesFor(std::size_t glyphs, std::size_t length)
    {
        const std::size_t bytes = sizeof(Entry) + glyphs * sizeof(CachedGlyph) + length * sizeof(char16_t);
        return (bytes + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);
    }
    bool holds(int font, QStringView other) const
    {
        return fontId == font && length == other.size()
            && std::memcmp(text(), other.utf16(), std::size_t(length) * sizeof(char16_t)) == 0;
    }
};

WordTable::~WordTable() = default;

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

void WordTable::follow(const Entry& entry) const
{
    m_guess = entry.next;
    m_guessHash = entry.nextHash;
}

const ShapedWord* WordTable::find(int fontId, QStringView text) const
{
    if (m_size == 0)
        return nullptr;
    const std::size_t hash = hashOf(fontId, text);
    // Text shaped again in the order it was added finds each word after the one before: its
    // slot, which a large table leaves out of the cache, is then not read.
    const Entry* found = m_guess && m_guessHash == hash && m_guess->holds(fontId, text)
        ? m_guess
        : m_slots[slotOf(hash, fontId, text)].entry;
    if (!found)
        return nullptr;
    follow(*found);
    return &found->word;
}

const ShapedWord& WordTable::insert(int fontId, QStringView text, std::span<const CachedGlyph> glyphs, double width)
{
    if (2 * (m_size + 1) > m_slots.size())
        grow();
    const std::size_t hash = hashOf(fontId, text);
    Slot& slot = m_slots[slotOf(hash, fontId, text)];
    if (!slot.entry) {
        // Blocks are freed without running destructors, and glyphs follow an entry unpadded.
        static_assert(std::is_trivially_destructible_v<Entry> && std::is_trivially_copyable_v<CachedGlyph>);
        static_assert(alignof(CachedGlyph) <= alignof(Entry) && sizeof(Entry) % alignof(CachedGlyph) == 0);
        void* raw = allocate(Entry::bytesFor(glyphs.size(), std::size_t(text.size())));
        Entry* entry = new (raw) Entry { ShapedWord {}, fontId, int(text.size()) };
        if (!glyphs.empty())
            std::memcpy(static_cast<void*>(entry->glyphs()), glyphs.data(), glyphs.size_bytes());
        entry->word = ShapedWord { std::span<const CachedGlyph>(entry->glyphs(), glyphs.size()), width };
        if (!text.isEmpty())
            std::memcpy(entry->text(), text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
        slot = Slot { hash, entry };
        ++m_size;
        if (m_last) {
            m_last->next = entry;
            m_last->nextHash = hash;
        }
        m_last = entry;
    }
    follow(*slot.entry);
    return slot.entry->word;
}

void* WordTable::allocate(std::size_t bytes)
{
    if (bytes > m_room) {
        // A word larger than a block gets a block of its own; the last block's rest stays unused.
        const std::size_t size = std::max(kBlockBytes, bytes);
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        m_free = m_blocks.back().get();
        m_room = size;
    }
    void* raw = m_free;
    m_free += bytes;
    m_room -= bytes;
    return raw;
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
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_free = nullptr;
    m_room = 0;
    m_size = 0;
    m_last = nullptr;
    m_guess = nullptr;
}

} // namespace qv::text
