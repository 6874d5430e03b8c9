#pragma once

// The shaped words of one thread, found by font and text.

#include <QStringView>

#include <cstddef>
#include <vector>

namespace qv::text {

struct ShapedWord;

/// Shaped words by font id and text. A lookup reads one slot and, when the slot's hash matches,
/// one entry that holds the text itself: two cache misses where a node-based map takes four or
/// five, which is most of what shaping costs once the table is larger than the cache (a long
/// table's cells are mostly words of their own). Entries never move, so a word found or added
/// stays where it is until the table is emptied.
class WordTable
{
public:
    WordTable() = default;
    ~WordTable();
    WordTable(const WordTable&) = delete;
    WordTable& operator=(const WordTable&) = delete;

    /// The word `text` shaped in font `fontId`; null when it is not in the table.
    const ShapedWord* find(int fontId, QStringView text) const;
    /// Adds `word` as `text` shaped in font `fontId` and answers the word kept: a text already in
    /// the table keeps the word it has.
    const ShapedWord& insert(int fontId, QStringView text, ShapedWord word);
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
    void grow();

    std::vector<Slot> m_slots; ///< a power of two long, at most half full
    std::size_t m_size = 0;
    int m_shift = 64; ///< 64 less the bits of a slot index
};

} // namespace qv::text
