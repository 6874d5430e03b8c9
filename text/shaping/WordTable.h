#pragma once

// The shaped words of one thread, found by font and text.

#include <QStringView>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace qv::text {

struct CachedGlyph;
struct ShapedWord;

/// Shaped words by font id and text. A lookup reads one slot and, when the slot's hash matches,
/// one entry that holds the word's glyphs and text itself: two cache misses where a node-based
/// map takes four or five, which is most of what shaping costs once the table is larger than
/// the cache (a long table's cells are mostly words of their own). Entries are laid out one
/// after another in the order they were added, so text shaped again in the order it was first
/// shaped (a long table laid out anew) reads them in order, and then mostly finds each word as
/// the one added after the word found before, without reading a slot. Entries never move, so a
/// word found or added stays where it is until the table is emptied.
class WordTable
{
public:
    WordTable() = default;
    ~WordTable();
    WordTable(const WordTable&) = delete;
    WordTable& operator=(const WordTable&) = delete;

    /// The word `text` shaped in font `fontId`; null when it is not in the table.
    const ShapedWord* find(int fontId, QStringView text) const;
    /// Adds `glyphs` of advance `width` as `text` shaped in font `fontId` and answers the word
    /// kept: a text already in the table keeps the word it has.
    const ShapedWord& insert(int fontId, QStringView text, std::span<const CachedGlyph> glyphs, double width);
    /// Words in the table.
    std::size_t size() const { return m_size; }
    /// Removes every word.
    void clear();

private:
    struct Entry;
    struct Slot
    {
        std::size_t hash = 0;
        Entry* entry = nullptr; ///< null: free
    };

    static std::size_t hashOf(int fontId, QStringView text);
    /// The slot a word of `hash` goes to first.
    std::size_t home(std::size_t hash) const;
    /// Index of the slot holding (fontId, text), or of the free slot where it would go.
    std::size_t slotOf(std::size_t hash, int fontId, QStringView text) const;
    /// Makes the word added after `entry` the first guess of the next lookup.
    void follow(const Entry& entry) const;
    void grow();
    /// `bytes` of entry memory from the current block, a new block when it has no room.
    void* allocate(std::size_t bytes);

    std::vector<Slot> m_slots; ///< a power of two long, at most half full
    std::vector<std::unique_ptr<std::byte[]>> m_blocks; ///< the entries' memory, in blocks
    std::byte* m_free = nullptr; ///< first unused byte of the last block
    std::size_t m_room = 0; ///< unused bytes from m_free on
    std::size_t m_size = 0;
    Entry* m_last = nullptr; ///< the word added last
    mutable const Entry* m_guess = nullptr; ///< the word added after the one found last; null none
    mutable std::size_t m_guessHash = 0; ///< its hash, compared before the entry is read
    int m_shift = 64; ///< 64 less the bits of a slot index
};

} // namespace qv::text
