#include "text/results/PlacedItems.h"

#include "core/CheckedLists.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace qv::text {

namespace {

/// A cell, two bytes an item: the width's index in the table, the kind, two flags and the length
/// when it is short (most items stand for one character); a longer one is kept with the start.
using Cell = quint16;
constexpr Cell kWidthMask = 0xFF;
constexpr int kKindShift = 8;
constexpr Cell kMaxCellKind = 0xF;
constexpr Cell kRightToLeftBit = 1u << 12;
/// The item does not follow on from the one before it, or has a long length: its x, start and
/// length are kept.
constexpr Cell kKeptBit = 1u << 13;
constexpr int kLengthShift = 14;
/// Lengths a cell holds; this code says the length is kept with the start.
constexpr Cell kKeptLength = 3;
constexpr int kCellsPerWord = int(sizeof(quint64) / sizeof(Cell));
/// A narrow cell, one byte an item, for lines of one-character items set left to right with few
/// widths and of the kinds PlacedItems::kNarrowKinds, as most lines of prose are: the width's
/// index, the kind's place in that list, and the kept bit.
constexpr quint8 kNarrowWidthMask = 0x1F;
constexpr int kNarrowKindShift = 5;
constexpr quint8 kNarrowKindMask = 0x3;
constexpr quint8 kNarrowKeptBit = 0x80;
constexpr int kNarrowCellsPerWord = int(sizeof(quint64));
/// Widths a narrow cell can point to.
constexpr qsizetype kMaxNarrowWidths = qsizetype(kNarrowWidthMask) + 1;
static_assert(PlacedItems::kNarrowKinds.size() == kNarrowKindMask + 1u, "a narrow cell holds a kind's place in two bits");

/// Per item kind, its place in PlacedItems::kNarrowKinds; -1 when it is not there. A table: the
/// constructor looks every item's kind up.
constexpr std::array<qint8, 256> kNarrowKindPlaces = [] {
    std::array<qint8, 256> places {};
    places.fill(-1);
    for (std::size_t k = 0; k < PlacedItems::kNarrowKinds.size(); ++k)
        places[PlacedItems::kNarrowKinds[k]] = qint8(k);
    return places;
}();

/// The place of `kind` in PlacedItems::kNarrowKinds; -1 when it is not there.
int narrowKindOf(quint8 kind)
{
    return kNarrowKindPlaces[kind];
}
/// Widths a line's table can hold, as many as a cell can point to.
constexpr qsizetype kMaxWidths = qsizetype(kWidthMask) + 1;
/// Items a packed line holds at most, as many as a group can count kept items before it.
constexpr qsizetype kMaxPackedItems = 0xFFFF;
/// Where a kept start's word keeps the number of kept items before a group, and the length.
constexpr int kKeptBeforeShift = 32;
constexpr int kKeptLengthShift = 48;
/// Words an item kept whole takes.
constexpr qsizetype kWholeWords = sizeof(PlacedItem) / sizeof(quint64);
static_assert(sizeof(PlacedItem) % sizeof(quint64) == 0 && std::is_trivially_copyable_v<PlacedItem>,
              "an item kept whole is copied into its words");

quint64 bitsOf(double value)
{
    return std::bit_cast<quint64>(value);
}

double valueOf(quint64 word)
{
    return std::bit_cast<double>(word);
}

/// A start, its item's length and, for a group, the number of kept items before it, in one word.
quint64 startWord(const PlacedItem& item, qsizetype keptBefore)
{
    return quint64(quint32(item.start)) | (quint64(keptBefore) << kKeptBeforeShift)
        | (quint64(item.length) << kKeptLengthShift);
}

/// Whether the double of `bits` is a float exactly, the sign of a zero included.
bool isFloat(quint64 bits)
{
    return bitsOf(double(float(valueOf(bits)))) == bits;
}

/// What one pass over a line's items finds: its distinct widths as its table keeps them (those
/// that are floats exactly first) and each item's width in it, the items that do not follow on,
/// and whether every item fits a cell, and a narrow cell.
struct LineSurvey
{
    QVarLengthArray<quint64, 64> bits; ///< the widths' bits in table order
    QVarLengthArray<quint8, 64> place; ///< per width in the order first met, its index in `bits`
    QVarLengthArray<quint8, 256> firstMet; ///< per item, its width's index in the order first met
    QVarLengthArray<qsizetype, 8> kept; ///< items, past the first of a group, kept with x and start
    int floatCount = 0; ///< widths at the head that are floats exactly
    bool fits = true; ///< no more widths than a cell can point to, nor items than a group counts, nor an odd kind
    bool narrow = true; ///< one-character left-to-right items of narrow kinds, of few enough widths

    /// The index in the table of item `i`'s width.
    quint8 widthIndex(qsizetype i) const { return place[firstMet[i]]; }
};
static_assert(kMaxWidths <= 256, "a table index is kept in a byte while it is built");
static_assert(kMaxWidths <= std::numeric_limits<qint16>::max(), "a width count is kept in two bytes");
static_assert(sizeof(PlacedItems) <= 4 * sizeof(quint64), "a book keeps a list for every line");

/// Slots of the hash that finds the widths seen so far, at most and at least: twice as many as a
/// line has items or a table holds widths, so that a probe soon meets its width or a free slot.
constexpr int kWidthSlots = 2 * int(kMaxWidths);
constexpr int kLeastWidthSlots = 16;

/// Slot of `slotBits` bits where the hash of width `bits` starts probing.
int widthSlot(quint64 bits, int slotBits)
{
    constexpr quint64 kGoldenRatio = 0x9E3779B97F4A7C15ull; // spreads nearby bits over the slots
    return int(((bits ^ (bits >> 29)) * kGoldenRatio) >> (64 - slotBits));
}

/// Whether `item` sits where the one before it ends, by the additions that read it back.
bool followsOn(const PlacedItem& before, const PlacedItem& item)
{
    return bitsOf(before.x + before.width) == bitsOf(item.x) && qint64(before.start) + before.length == item.start;
}

/// The survey of `items` in one pass, each width found in a small hash of those seen before it;
/// it stops where the items turn out not to fit cells.
LineSurvey surveyLine(std::span<const PlacedItem> items)
{
    LineSurvey survey;
    const qsizetype n = qsizetype(items.size());
    if (n > kMaxPackedItems) {
        survey.fits = false;
        return survey;
    }
    const int slotCount = int(std::bit_ceil(quint32(std::clamp<qsizetype>(2 * n, kLeastWidthSlots, kWidthSlots))));
    const int slotBits = std::countr_zero(quint32(slotCount));
    std::array<qint16, kWidthSlots> slots;
    std::fill_n(slots.begin(), slotCount, qint16(-1));
    QVarLengthArray<quint64, 64> seen; // in the order first met
    survey.firstMet.resize(n);
    const PlacedItem* const data = items.data();
    bool narrowItems = true;
    for (qsizetype i = 0; i < n; ++i) {
        const PlacedItem& item = data[i];
        if (item.kind > kMaxCellKind) {
            survey.fits = false;
            return survey;
        }
        // Folded without branches: every item of every line passes here.
        narrowItems &= (item.length == 1) & !item.rightToLeft & (kNarrowKindPlaces[item.kind] >= 0);
        if (i % PlacedItems::kGroup != 0 && (item.length >= kKeptLength || !followsOn(data[i - 1], item)))
            survey.kept.append(i);
        const quint64 bits = bitsOf(item.width);
        int slot = widthSlot(bits, slotBits);
        while (slots[slot] >= 0 && seen[slots[slot]] != bits)
            slot = (slot + 1) & (slotCount - 1);
        if (slots[slot] < 0) {
            if (seen.size() == kMaxWidths) {
                survey.fits = false;
                return survey;
            }
            slots[slot] = qint16(seen.size());
            seen.append(bits);
        }
        survey.firstMet[i] = quint8(slots[slot]);
    }
    survey.place.resize(seen.size());
    for (const bool floats : { true, false }) {
        for (qsizetype w = 0; w < seen.size(); ++w) {
            if (isFloat(seen[w]) == floats) {
                survey.place[w] = quint8(survey.bits.size());
                survey.bits.append(seen[w]);
            }
        }
        if (floats)
            survey.floatCount = int(survey.bits.size());
    }
    survey.narrow = narrowItems && survey.bits.size() <= kMaxNarrowWidths;
    return survey;
}

} // namespace

PlacedItems::PlacedItems(std::initializer_list<PlacedItem> items) : PlacedItems(QList<PlacedItem>(items)) { }

PlacedItems::PlacedItems(const QList<PlacedItem>& items)
    : PlacedItems(std::span<const PlacedItem>(items.constData(), size_t(items.size())))
{
}

PlacedItems::PlacedItems(std::span<const PlacedItem> items)
{
    const qsizetype n = qsizetype(items.size());
    m_size = int(n);
    if (n == 0)
        return;
    const LineSurvey survey = surveyLine(items);
    if (!survey.fits) {
        m_widthCount = -1;
        m_words = qv::core::sizedList<quint64>(n * kWholeWords);
        std::memcpy(m_words.data(), static_cast<const void*>(items.data()), size_t(n) * sizeof(PlacedItem));
        return;
    }
    const QVarLengthArray<qsizetype, 8>& kept = survey.kept;
    const QVarLengthArray<quint64, 64>& widths = survey.bits;
    m_widthCount = qint16(widths.size());
    m_floatCount = quint16(survey.floatCount);
    m_narrow = survey.narrow;
    const qsizetype groups = groupCount();
    const int cellsPerWord = m_narrow ? kNarrowCellsPerWord : kCellsPerWord;
    // Made to its size (lines are kept as long as the layout), and checked: memory running out
    // fails the layout, where Qt's sized constructor would write through a null.
    m_words = qv::core::sizedList<quint64>(
        widthWords() + 2 * groups + 2 * kept.size() + (n + cellsPerWord - 1) / cellsPerWord);
    quint64* words = m_words.data();
    const PlacedItem* const data = items.data();
    for (qsizetype w = 0; w < m_floatCount; ++w)
        words[w / 2] |= quint64(std::bit_cast<quint32>(float(valueOf(widths[w])))) << (32 * (w % 2));
    std::copy(widths.cbegin() + m_floatCount, widths.cend(), words + (m_floatCount + 1) / 2);
    qsizetype keptBefore = 0;
    for (qsizetype g = 0; g < groups; ++g) {
        const PlacedItem& item = data[g * kGroup];
        while (keptBefore < kept.size() && kept[keptBefore] < g * kGroup)
            ++keptBefore;
        words[groupWord(g)] = bitsOf(item.x);
        words[groupWord(g) + 1] = startWord(item, keptBefore);
    }
    for (qsizetype k = 0; k < kept.size(); ++k) {
        const PlacedItem& item = data[kept[k]];
        words[keptWord(k)] = bitsOf(item.x);
        words[keptWord(k) + 1] = startWord(item, 0);
    }
    quint64* cells = words + keptWord(kept.size());
    Q_ASSERT(cells == words + cellWord());
    // The cells are stored one at a time where the words keep them, as the readers shift them out:
    // on a little-endian machine cell i of a word lies at its byte (or byte pair) i.
    const auto storeCell = [cells](qsizetype i, auto cell, int perWord) {
        if constexpr (std::endian::native == std::endian::little) {
            Q_UNUSED(perWord);
            std::memcpy(reinterpret_cast<unsigned char*>(cells) + i * qsizetype(sizeof(cell)), &cell, sizeof(cell));
        } else {
            cells[i / perWord] |= quint64(cell) << (8 * sizeof(cell) * (i % perWord));
        }
    };
    qsizetype nextKept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const PlacedItem& item = data[i];
        const bool isKeptItem = nextKept < kept.size() && kept[nextKept] == i;
        nextKept += isKeptItem ? 1 : 0;
        if (m_narrow) {
            const quint8 narrow = quint8(survey.widthIndex(i) | (narrowKindOf(item.kind) << kNarrowKindShift)
                | (isKeptItem ? kNarrowKeptBit : 0));
            storeCell(i, narrow, kNarrowCellsPerWord);
            continue;
        }
        const Cell width = survey.widthIndex(i);
        const Cell length = item.length < kKeptLength ? Cell(item.length) : kKeptLength;
        Cell cell = Cell(width | (item.kind << kKindShift) | (length << kLengthShift));
        if (item.rightToLeft)
            cell |= kRightToLeftBit;
        if (isKeptItem)
            cell |= kKeptBit;
        storeCell(i, cell, kCellsPerWord);
    }
}

void PlacedItems::readWhole(qsizetype i, PlacedItem& item) const
{
    std::memcpy(static_cast<void*>(&item), m_words.constData() + i * kWholeWords, sizeof(PlacedItem));
}

void PlacedItems::readKept(qsizetype word, PlacedItem& item) const
{
    item.x = valueOf(m_words.at(word));
    item.start = int(quint32(m_words.at(word + 1)));
    item.length = quint16(m_words.at(word + 1) >> kKeptLengthShift);
}

void PlacedItems::readCell(quint16 cell, PlacedItem& item) const
{
    item.width = widthAt(cell & kWidthMask);
    if (const Cell length = cell >> kLengthShift; length != kKeptLength)
        item.length = length;
    item.kind = quint8((cell >> kKindShift) & kMaxCellKind);
    item.rightToLeft = cell & kRightToLeftBit;
}

double PlacedItems::widthAt(qsizetype w) const
{
    if (w < m_floatCount)
        return double(std::bit_cast<float>(quint32(m_words.at(w / 2) >> (32 * (w % 2)))));
    return valueOf(m_words.at((m_floatCount + 1) / 2 + (w - m_floatCount)));
}

quint16 PlacedItems::cellAt(qsizetype i) const
{
    const qsizetype cells = cellWord();
    if (!m_narrow)
        return Cell(m_words.at(cells + i / kCellsPerWord) >> (16 * (i % kCellsPerWord)));
    // Read as the two-byte cell of the same item.
    const quint8 narrow = quint8(m_words.at(cells + i / kNarrowCellsPerWord) >> (8 * (i % kNarrowCellsPerWord)));
    const Cell kind = kNarrowKinds[(narrow >> kNarrowKindShift) & kNarrowKindMask];
    return Cell((narrow & kNarrowWidthMask) | (kind << kKindShift) | (Cell(1) << kLengthShift)
        | ((narrow & kNarrowKeptBit) ? kKeptBit : 0));
}

bool PlacedItems::singleLeftToRight(qsizetype first, qsizetype count) const
{
    Q_ASSERT(first >= 0 && count >= 0 && first + count <= m_size);
    if (m_narrow)
        return true;
    for (qsizetype i = first; i < first + count; ++i) {
        if (isWhole()) {
            PlacedItem item;
            readWhole(i, item);
            if (item.length != 1 || item.rightToLeft)
                return false;
            continue;
        }
        const Cell cell = cellAt(i);
        if ((cell >> kLengthShift) != 1 || (cell & kRightToLeftBit))
            return false;
    }
    return true;
}

void PlacedItems::leftEdges(qsizetype first, qsizetype count, double* out) const
{
    Q_ASSERT(first >= 0 && count >= 0 && first + count <= m_size);
    if (count == 0)
        return;
    if (isWhole()) {
        PlacedItem item;
        for (qsizetype k = 0; k < count; ++k) {
            readWhole(first + k, item);
            out[k] = item.x;
        }
        return;
    }
    if (!m_narrow) {
        walkLeftEdges(first, count, out, [this](qsizetype k) { return cellAt(k); },
                      [this](Cell cell) { return widthAt(cell & kWidthMask); }, kKeptBit);
        return;
    }
    // One byte an item: the line's few widths looked up once and each byte read in place, for the
    // painting asks for every glyph of every line.
    double widths[kMaxNarrowWidths];
    const qsizetype widthCount = std::min<qsizetype>(m_widthCount, kMaxNarrowWidths);
    for (qsizetype w = 0; w < widthCount; ++w)
        widths[w] = widthAt(w);
    const quint64* const cells = m_words.constData() + cellWord();
    walkLeftEdges(first, count, out,
                  [cells](qsizetype k) { return quint8(cells[k / kNarrowCellsPerWord] >> (8 * (k % kNarrowCellsPerWord))); },
                  [&widths](quint8 cell) { return widths[cell & kNarrowWidthMask]; }, kNarrowKeptBit);
}

template <typename CellOf, typename WidthOf>
void PlacedItems::walkLeftEdges(qsizetype first, qsizetype count, double* out, CellOf cellOf, WidthOf widthOf,
                                unsigned keptBit) const
{
    // As the iterator reads them: from the group's first item, each x the one before plus its
    // width but where an item is kept; each item's cell read once.
    const quint64* const words = m_words.constData();
    qsizetype i = first / kGroup * kGroup;
    qsizetype nextKept = qsizetype(quint16(words[groupWord(i / kGroup) + 1] >> kKeptBeforeShift));
    double x = valueOf(words[groupWord(i / kGroup)]);
    const qsizetype end = first + count;
    auto cell = cellOf(i);
    for (;;) {
        if (i >= first)
            out[i - first] = x;
        if (++i == end)
            return;
        const double width = widthOf(cell);
        cell = cellOf(i);
        if (i % kGroup == 0)
            x = valueOf(words[groupWord(i / kGroup)]);
        else if (cell & keptBit)
            x = valueOf(words[keptWord(nextKept++)]);
        else
            x = x + width;
    }
}

PlacedItem PlacedItems::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_size);
    return *from(i);
}

PlacedItems::const_iterator::const_iterator(const PlacedItems* items, qsizetype index)
    : m_items(items), m_index(std::min<qsizetype>(index, items->m_size))
{
    if (m_index >= items->m_size)
        return;
    if (items->isWhole()) {
        items->readWhole(m_index, m_item);
        return;
    }
    // From the group's first item, on by the items that follow on.
    const qsizetype first = m_index / kGroup * kGroup;
    const qsizetype word = items->groupWord(m_index / kGroup);
    m_nextKept = int(quint16(items->m_words.at(word + 1) >> kKeptBeforeShift));
    m_index = first;
    items->readKept(word, m_item);
    items->readCell(items->cellAt(first), m_item);
    while (m_index < std::min<qsizetype>(index, items->m_size))
        ++*this;
}

PlacedItems::const_iterator& PlacedItems::const_iterator::operator++()
{
    ++m_index;
    if (m_index >= m_items->m_size) {
        m_index = m_items->m_size;
        return *this;
    }
    if (m_items->isWhole()) {
        m_items->readWhole(m_index, m_item);
        return *this;
    }
    // The cell read once, for whether the item is kept and for its fields.
    const Cell cell = m_items->cellAt(m_index);
    if (m_index % kGroup == 0) {
        m_items->readKept(m_items->groupWord(m_index / kGroup), m_item);
    } else if (cell & kKeptBit) {
        m_items->readKept(m_items->keptWord(m_nextKept++), m_item);
    } else {
        // The very additions the breaker made when it placed the item.
        m_item.x = m_item.x + m_item.width;
        m_item.start = m_item.start + m_item.length;
    }
    m_items->readCell(cell, m_item);
    return *this;
}

QList<PlacedItem> PlacedItems::toList() const
{
    QList<PlacedItem> out;
    out.reserve(m_size);
    for (const PlacedItem& item : *this)
        out.append(item);
    return out;
}

void PlacedItems::append(const PlacedItem& item)
{
    QList<PlacedItem> all = toList();
    all.append(item);
    *this = PlacedItems(all);
}

void PlacedItems::set(qsizetype i, const PlacedItem& item)
{
    QList<PlacedItem> all = toList();
    all[i] = item;
    *this = PlacedItems(all);
}

bool operator==(const PlacedItems& a, const PlacedItems& b)
{
    return a.m_size == b.m_size && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace qv::text
