#include "text/shaping/BidiLevels.h"

#include "text/shaping/ShapedParagraph.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>

namespace qv::text {

namespace {

/// Characters below this are all left to right or neutral: Hebrew starts the right-to-left blocks.
constexpr char16_t kFirstRightToLeft = 0x0590;
/// Deepest nesting of bracket pairs the algorithm follows (its BD16 stack).
constexpr qsizetype kMaxBracketDepth = 63;

/// Bidirectional character types, as the weak, bracket and neutral rules need them.
enum class BidiType : quint8 {
    left,          ///< L (and left-to-right embeddings and overrides)
    right,         ///< R (and right-to-left embeddings and overrides)
    arabicLetter,  ///< AL
    europeanNumber, ///< EN
    arabicNumber,  ///< AN
    separator,     ///< ES: plus and minus
    terminator,    ///< ET: currency and percent signs
    commonSeparator, ///< CS: comma, full stop, colon, the no-break space
    transparent,   ///< NSM and BN: marks and format characters take the type before them
    neutral,       ///< everything else: spaces, tabs, punctuation, symbols, isolates
};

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
    case QChar::DirPDF:
        return BidiType::transparent;
    default:
        return BidiType::neutral;
    }
}

/// The first code point of the item that is not a mark (a cluster's base), or its first one.
char32_t baseOf(const QString& text, const ShapedItem& item)
{
    const int end = std::min(int(text.size()), item.start + int(item.length));
    char32_t first = 0;
    for (int i = item.start; i < end;) {
        char32_t c = text.at(i).unicode();
        int units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < end && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        if (i == item.start)
            first = c;
        if (typeOf(c) != BidiType::transparent)
            return c;
        i += units;
    }
    return first;
}

/// The type of an item: that of its base character for text, by its kind for the special ones.
BidiType typeOf(const QString& text, const ShapedItem& item)
{
    switch (item.kind) {
    case ItemKind::discretionaryHyphen:
    case ItemKind::indentHere:
        return BidiType::transparent;
    case ItemKind::tab:
    case ItemKind::rightIndentTab:
    case ItemKind::lineBreak:
    case ItemKind::flowBreak:
    case ItemKind::object:
        return BidiType::neutral;
    case ItemKind::generated:
        return BidiType::europeanNumber; // page and note numbers, read left to right
    case ItemKind::text:
    case ItemKind::space:
    case ItemKind::noBreakSpace:
    case ItemKind::fixedSpace:
        break;
    }
    if (item.length == 0)
        return BidiType::neutral;
    const BidiType type = typeOf(baseOf(text, item));
    return type;
}

bool isStrong(BidiType t)
{
    return t == BidiType::left || t == BidiType::right || t == BidiType::arabicLetter;
}

/// The strong direction a resolved type counts as beside neutrals and brackets: numbers count as
/// right to left.
BidiType strongDirection(BidiType t)
{
    return t == BidiType::left ? BidiType::left : BidiType::right;
}

bool countsAsStrong(BidiType t)
{
    return t == BidiType::left || t == BidiType::right || t == BidiType::europeanNumber
        || t == BidiType::arabicNumber;
}

/// End of the run of types equal to the one at `i`.
qsizetype runEnd(std::span<const BidiType> t, qsizetype i)
{
    qsizetype end = i;
    while (end < qsizetype(t.size()) && t[end] == t[i])
        ++end;
    return end;
}

/// The weak rules W1 to W7, with `start` the type before the text and after it.
void resolveWeakTypes(std::span<BidiType> t, BidiType start)
{
    const qsizetype n = qsizetype(t.size());
    // W1: marks take the type before them.
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] == BidiType::transparent)
            t[i] = i == 0 ? start : t[i - 1];
    }
    // W2, W3: European numbers after an Arabic letter are Arabic numbers; Arabic letters are
    // right to left.
    BidiType lastStrong = start;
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
    lastStrong = start;
    for (BidiType& type : t) {
        if (type == BidiType::separator || type == BidiType::terminator || type == BidiType::commonSeparator)
            type = BidiType::neutral;
        if (type == BidiType::left || type == BidiType::right)
            lastStrong = type;
        else if (type == BidiType::europeanNumber && lastStrong == BidiType::left)
            type = BidiType::left;
    }
}

/// One pair of brackets: the items of its opening and closing bracket.
struct BracketPair
{
    qsizetype open = 0;
    qsizetype close = 0;
};

/// The bracket pairs of the text (rule BD16), in the order of their opening brackets; `bases` are
/// the items' base characters. Only neutral brackets pair.
QVarLengthArray<BracketPair, 8> bracketPairs(std::span<const BidiType> t, std::span<const char32_t> bases)
{
    struct Open
    {
        char32_t closing;
        qsizetype item;
    };
    QVarLengthArray<Open, 16> stack;
    QVarLengthArray<BracketPair, 8> pairs;
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        if (t[i] != BidiType::neutral)
            continue;
        const char32_t c = bases[i];
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Punctuation_Open && QChar::mirroredChar(c) != c) {
            if (stack.size() == kMaxBracketDepth)
                break;
            stack.append({ QChar::mirroredChar(c), i });
        } else if (category == QChar::Punctuation_Close) {
            for (qsizetype s = stack.size() - 1; s >= 0; --s) {
                if (stack[s].closing != c)
                    continue;
                pairs.append({ stack[s].item, i });
                stack.resize(s);
                break;
            }
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const BracketPair& a, const BracketPair& b) { return a.open < b.open; });
    return pairs;
}

/// Rule N0: a bracket pair takes the paragraph's direction when it holds text of that direction,
/// else the other direction when it holds such text and the text before it runs that way too.
void resolveBracketPairs(std::span<BidiType> t, std::span<const char32_t> bases, BidiType embedding)
{
    for (const BracketPair& pair : bracketPairs(t, bases)) {
        bool holdsEmbedding = false;
        bool holdsOpposite = false;
        for (qsizetype i = pair.open + 1; i < pair.close; ++i) {
            if (!countsAsStrong(t[i]))
                continue;
            if (strongDirection(t[i]) == embedding)
                holdsEmbedding = true;
            else
                holdsOpposite = true;
        }
        BidiType resolved = BidiType::neutral;
        if (holdsEmbedding) {
            resolved = embedding;
        } else if (holdsOpposite) {
            BidiType before = embedding;
            for (qsizetype i = pair.open - 1; i >= 0; --i) {
                if (countsAsStrong(t[i])) {
                    before = strongDirection(t[i]);
                    break;
                }
            }
            resolved = before;
        }
        if (resolved != BidiType::neutral) {
            t[pair.open] = resolved;
            t[pair.close] = resolved;
        }
    }
}

/// Rules N1 and N2: neutrals between two of one direction take it, others the paragraph's.
void resolveNeutrals(std::span<BidiType> t, BidiType embedding)
{
    const qsizetype n = qsizetype(t.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] != BidiType::neutral)
            continue;
        const qsizetype end = runEnd(t, i);
        const BidiType before = i > 0 ? strongDirection(t[i - 1]) : embedding;
        const BidiType after = end < n ? strongDirection(t[end]) : embedding;
        std::fill(t.begin() + i, t.begin() + end, before == after ? before : embedding);
        i = end - 1;
    }
}

/// Rules I1 and I2: the level of each resolved type at the paragraph's level.
quint8 implicitLevel(BidiType type, quint8 paragraphLevel)
{
    const bool number = type == BidiType::europeanNumber || type == BidiType::arabicNumber;
    if (paragraphLevel % 2 == 0) {
        if (type == BidiType::right)
            return paragraphLevel + 1;
        return number ? quint8(paragraphLevel + 2) : paragraphLevel;
    }
    return type == BidiType::right ? paragraphLevel : quint8(paragraphLevel + 1);
}

/// Whether the text has a character that runs right to left (or an Arabic digit, which makes
/// numbers run so): only such text, or a right-to-left paragraph, has levels to resolve.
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

void resolveBidiLevels(ShapedParagraph& paragraph, bool rightToLeftParagraph)
{
    const QString& text = paragraph.text;
    if (!rightToLeftParagraph && !hasRightToLeft(text))
        return;
    const quint8 paragraphLevel = rightToLeftParagraph ? kRightToLeftParagraphLevel : 0;
    const BidiType embedding = rightToLeftParagraph ? BidiType::right : BidiType::left;
    QList<ShapedItem>& items = paragraph.items;
    const qsizetype first = std::min<qsizetype>(paragraph.labelItemCount, items.size());
    QVarLengthArray<BidiType, 64> types;
    QVarLengthArray<char32_t, 64> bases;
    types.reserve(items.size() - first);
    bases.reserve(items.size() - first);
    for (qsizetype i = first; i < items.size(); ++i) {
        types.append(typeOf(text, items.at(i)));
        bases.append(items.at(i).length > 0 ? baseOf(text, items.at(i)) : 0);
    }
    const std::span<BidiType> t(types.data(), std::size_t(types.size()));
    resolveWeakTypes(t, embedding);
    resolveBracketPairs(t, std::span<const char32_t>(bases.data(), std::size_t(bases.size())), embedding);
    resolveNeutrals(t, embedding);
    for (qsizetype i = 0; i < first; ++i)
        items[i].bidiLevel = paragraphLevel;
    for (qsizetype i = first; i < items.size(); ++i) {
        const quint8 level = implicitLevel(types[i - first], paragraphLevel);
        items[i].bidiLevel = level;
        paragraph.rightToLeft = paragraph.rightToLeft || level > 0;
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
