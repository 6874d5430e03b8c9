#include "text/shaping/BidiLevels.h"

#include "text/shaping/ShapedParagraph.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>

namespace qv::text {

namespace {

/// Characters below this are all left to right or neutral: Hebrew starts the right-to-left blocks.
constexpr char16_t kFirstRightToLeft = 0x0590;

/// Bidirectional character types, as the algorithm's weak and neutral rules need them.
enum class BidiType : quint8 {
    left,          ///< L (and left-to-right embeddings and overrides)
    right,         ///< R (and right-to-left embeddings and overrides)
    arabicLetter,  ///< AL
    europeanNumber, ///< EN
    arabicNumber,  ///< AN
    separator,     ///< ES: plus and minus
    terminator,    ///< ET: currency and percent signs
    commonSeparator, ///< CS: comma, full stop, colon
    transparent,   ///< NSM and BN: marks and format characters take the type before them
    neutral,       ///< everything else: spaces, punctuation, symbols, isolates
};

/// Level of a right-to-left letter and of a number among them in a left-to-right paragraph.
constexpr quint8 kRightToLeftLevel = 1;
constexpr quint8 kNumberLevel = 2;

BidiType typeOf(char32_t codePoint)
{
    switch (QChar::direction(codePoint)) {
    case QChar::DirL:
    case QChar::DirLRE:
    case QChar::DirLRO:
        return BidiType::left;
    case QChar::DirR:
    case QChar::DirRLE:
    case QChar::DirRLO:
        return BidiType::right;
    case QChar::DirAL:
        return BidiType::arabicLetter;
    case QChar::DirEN:
        return BidiType::europeanNumber;
    case QChar::DirAN:
        return BidiType::arabicNumber;
    case QChar::DirES:
        return BidiType::separator;
    case QChar::DirET:
        return BidiType::terminator;
    case QChar::DirCS:
        return BidiType::commonSeparator;
    case QChar::DirNSM:
    case QChar::DirBN:
        return BidiType::transparent;
    default:
        return BidiType::neutral;
    }
}

/// The type of an item: that of its first character that is not a mark (a cluster's base).
BidiType typeOf(const QString& text, const ShapedItem& item)
{
    if (item.kind == ItemKind::discretionaryHyphen)
        return BidiType::transparent;
    const int end = std::min(int(text.size()), item.start + int(item.length));
    for (int i = item.start; i < end;) {
        char32_t c = text.at(i).unicode();
        int units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < end && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        const BidiType type = typeOf(c);
        if (type != BidiType::transparent)
            return type;
        i += units;
    }
    return BidiType::transparent;
}

bool isWordItem(const ShapedItem& item)
{
    return (item.kind == ItemKind::text || item.kind == ItemKind::discretionaryHyphen) && item.length > 0;
}

bool isStrong(BidiType t)
{
    return t == BidiType::left || t == BidiType::right || t == BidiType::arabicLetter;
}

/// The strong direction a type counts as beside neutrals: numbers count as right to left.
BidiType directionBesideNeutrals(BidiType t)
{
    return t == BidiType::left ? BidiType::left : BidiType::right;
}

/// End of the run of types equal to the one at `i`.
qsizetype runEnd(std::span<const BidiType> t, qsizetype i)
{
    qsizetype end = i;
    while (end < qsizetype(t.size()) && t[end] == t[i])
        ++end;
    return end;
}

/// Resolves the types of one word into levels (the weak, neutral and implicit rules, with the
/// word's start and end standing for left-to-right text).
void resolveWord(std::span<BidiType> t, std::span<quint8> levels)
{
    const qsizetype n = qsizetype(t.size());
    // W1: marks take the type before them.
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] == BidiType::transparent)
            t[i] = i == 0 ? BidiType::left : t[i - 1];
    }
    // W2, W3: European numbers after an Arabic letter are Arabic numbers; Arabic letters are
    // right to left.
    BidiType lastStrong = BidiType::left;
    for (qsizetype i = 0; i < n; ++i) {
        if (isStrong(t[i]))
            lastStrong = t[i];
        else if (t[i] == BidiType::europeanNumber && lastStrong == BidiType::arabicLetter)
            t[i] = BidiType::arabicNumber;
    }
    for (BidiType& type : t) {
        if (type == BidiType::arabicLetter)
            type = BidiType::right;
    }
    // W4: one separator between two numbers of a kind joins them.
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const BidiType before = t[i - 1];
        const BidiType after = t[i + 1];
        if (before != after)
            continue;
        if ((t[i] == BidiType::separator && before == BidiType::europeanNumber)
            || (t[i] == BidiType::commonSeparator
                && (before == BidiType::europeanNumber || before == BidiType::arabicNumber)))
            t[i] = before;
    }
    // W5: terminators next to European numbers are numbers.
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] != BidiType::terminator)
            continue;
        const qsizetype end = runEnd(t, i);
        const bool afterNumber = i > 0 && t[i - 1] == BidiType::europeanNumber;
        if (afterNumber || (end < n && t[end] == BidiType::europeanNumber))
            std::fill(t.begin() + i, t.begin() + end, BidiType::europeanNumber);
        i = end - 1;
    }
    // W6, W7: other separators and terminators are neutral; European numbers after
    // left-to-right text are left to right.
    lastStrong = BidiType::left;
    for (BidiType& type : t) {
        if (type == BidiType::separator || type == BidiType::terminator || type == BidiType::commonSeparator)
            type = BidiType::neutral;
        if (type == BidiType::left || type == BidiType::right)
            lastStrong = type;
        else if (type == BidiType::europeanNumber && lastStrong == BidiType::left)
            type = BidiType::left;
    }
    // N1, N2: neutrals between two of one direction take it, others the paragraph's.
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] != BidiType::neutral)
            continue;
        const qsizetype end = runEnd(t, i);
        const BidiType before = i > 0 ? directionBesideNeutrals(t[i - 1]) : BidiType::left;
        const BidiType after = end < n ? directionBesideNeutrals(t[end]) : BidiType::left;
        std::fill(t.begin() + i, t.begin() + end, before == after ? before : BidiType::left);
        i = end - 1;
    }
    // I1: levels in a left-to-right paragraph.
    for (qsizetype i = 0; i < n; ++i) {
        levels[i] = t[i] == BidiType::right ? kRightToLeftLevel
            : t[i] == BidiType::europeanNumber || t[i] == BidiType::arabicNumber ? kNumberLevel
                                                                                 : 0;
    }
}

/// Whether the text has a character that runs right to left (or an Arabic digit, which makes a
/// word's numbers run so): only such text has levels to resolve.
bool hasRightToLeft(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        if (c < kFirstRightToLeft)
            continue; // the usual case, Latin text, without a table lookup
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const BidiType type = typeOf(c);
        if (type == BidiType::right || type == BidiType::arabicLetter || type == BidiType::arabicNumber)
            return true;
    }
    return false;
}

} // namespace

void resolveBidiLevels(ShapedParagraph& paragraph)
{
    const QString& text = paragraph.text;
    if (!hasRightToLeft(text))
        return;
    QList<ShapedItem>& items = paragraph.items;
    QVarLengthArray<BidiType, 64> types;
    QVarLengthArray<quint8, 64> levels;
    for (qsizetype i = paragraph.labelItemCount; i < items.size();) {
        if (!isWordItem(items.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        types.clear();
        bool rightToLeft = false;
        while (end < items.size() && isWordItem(items.at(end))) {
            const BidiType type = typeOf(text, items.at(end));
            rightToLeft = rightToLeft || type == BidiType::right || type == BidiType::arabicLetter
                || type == BidiType::arabicNumber;
            types.append(type);
            ++end;
        }
        if (rightToLeft) {
            levels.resize(types.size());
            resolveWord(std::span<BidiType>(types.data(), std::size_t(types.size())),
                        std::span<quint8>(levels.data(), std::size_t(levels.size())));
            for (qsizetype k = i; k < end; ++k) {
                items[k].bidiLevel = levels[k - i];
                paragraph.rightToLeft = paragraph.rightToLeft || levels[k - i] > 0;
            }
        }
        i = end;
    }
}

void reorderByLevels(std::span<quint8> levels, std::span<int> order)
{
    const std::size_t n = std::min(levels.size(), order.size());
    quint8 highest = 0;
    for (std::size_t k = 0; k < n; ++k)
        highest = std::max(highest, levels[k]);
    for (quint8 level = highest; level >= 1; --level) {
        for (std::size_t k = 0; k < n;) {
            if (levels[k] < level) {
                ++k;
                continue;
            }
            std::size_t end = k;
            while (end < n && levels[end] >= level)
                ++end;
            std::reverse(order.begin() + std::ptrdiff_t(k), order.begin() + std::ptrdiff_t(end));
            std::reverse(levels.begin() + std::ptrdiff_t(k), levels.begin() + std::ptrdiff_t(end));
            k = end;
        }
    }
}

} // namespace qv::text
