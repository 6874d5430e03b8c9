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
/// Deepest embedding level explicit embeddings, overrides and isolates reach; deeper ones are
/// counted and ignored, so that any text costs the same bounded stack.
constexpr quint8 kMaxExplicitDepth = 125;

/// Bidirectional character types: the explicit formatting characters, which the explicit rules
/// turn into levels, and the types the weak, bracket and neutral rules work on.
enum class BidiType : quint8 {
    left,          ///< L
    right,         ///< R
    arabicLetter,  ///< AL
    europeanNumber, ///< EN
    arabicNumber,  ///< AN
    separator,     ///< ES: plus and minus
    terminator,    ///< ET: currency and percent signs
    commonSeparator, ///< CS: comma, full stop, colon, the no-break space
    transparent,   ///< NSM and BN: marks and format characters take the type before them
    neutral,       ///< everything else: spaces, tabs, punctuation, symbols
    embedLeft,     ///< LRE
    embedRight,    ///< RLE
    overrideLeft,  ///< LRO
    overrideRight, ///< RLO
    popFormat,     ///< PDF
    isolateLeft,   ///< LRI
    isolateRight,  ///< RLI
    isolateFirstStrong, ///< FSI
    popIsolate,    ///< PDI
};

bool isIsolateInitiator(BidiType t)
{
    return t == BidiType::isolateLeft || t == BidiType::isolateRight || t == BidiType::isolateFirstStrong;
}

/// The embedding and override controls and PDF, which the explicit rules remove from the text
/// the later rules see.
bool isRemovedByExplicitRules(BidiType t)
{
    return t == BidiType::embedLeft || t == BidiType::embedRight || t == BidiType::overrideLeft
        || t == BidiType::overrideRight || t == BidiType::popFormat;
}

BidiType typeOf(char32_t codePoint)
{
    switch (QChar::direction(codePoint)) {
    case QChar::DirL:
        return BidiType::left;
    case QChar::DirR:
        return BidiType::right;
    case QChar::DirLRE:
        return BidiType::embedLeft;
    case QChar::DirRLE:
        return BidiType::embedRight;
    case QChar::DirLRO:
        return BidiType::overrideLeft;
    case QChar::DirRLO:
        return BidiType::overrideRight;
    case QChar::DirPDF:
        return BidiType::popFormat;
    case QChar::DirLRI:
        return BidiType::isolateLeft;
    case QChar::DirRLI:
        return BidiType::isolateRight;
    case QChar::DirFSI:
        return BidiType::isolateFirstStrong;
    case QChar::DirPDI:
        return BidiType::popIsolate;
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

/// The first code point of the item that is not a mark or a format character (a cluster's base),
/// or its first one.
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

/// The weak rules W1 to W7, with `start` the direction before the text.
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

/// Rule N0: a bracket pair takes the embedding direction when it holds text of that direction,
/// else the other direction when it holds such text and the text before it (or `start`, the
/// direction before the sequence) runs that way too.
void resolveBracketPairs(std::span<BidiType> t, std::span<const char32_t> bases, BidiType embedding, BidiType start)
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
            BidiType before = start;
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

/// Rules N1 and N2: neutrals between two of one direction take it, others the embedding's;
/// `start` and `end` are the directions before and after the sequence.
void resolveNeutrals(std::span<BidiType> t, BidiType embedding, BidiType start, BidiType endDirection)
{
    const qsizetype n = qsizetype(t.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] != BidiType::neutral)
            continue;
        const qsizetype end = runEnd(t, i);
        const BidiType before = i > 0 ? strongDirection(t[i - 1]) : start;
        const BidiType after = end < n ? strongDirection(t[end]) : endDirection;
        std::fill(t.begin() + i, t.begin() + end, before == after ? before : embedding);
        i = end - 1;
    }
}

/// Rules I1 and I2: the level of a resolved type at its embedding level.
quint8 implicitLevel(BidiType type, quint8 embeddingLevel)
{
    const bool number = type == BidiType::europeanNumber || type == BidiType::arabicNumber;
    if (embeddingLevel % 2 == 0) {
        if (type == BidiType::right)
            return embeddingLevel + 1;
        return number ? quint8(embeddingLevel + 2) : embeddingLevel;
    }
    return type == BidiType::right ? embeddingLevel : quint8(embeddingLevel + 1);
}

/// The direction of a level: right to left when it is odd.
BidiType directionOfLevel(quint8 level)
{
    return level % 2 == 1 ? BidiType::right : BidiType::left;
}

/// The least odd (or, for `rightToLeft` false, even) level above `level`.
quint8 nextLevel(quint8 level, bool rightToLeft)
{
    const bool odd = level % 2 == 1;
    return quint8(level + (odd == rightToLeft ? 2 : 1));
}

/// The items of one paragraph as the explicit rules leave them: each item's type (overridden
/// where an override holds, the initiators and PDIs of isolates neutral), its embedding level,
/// and whether the rules removed it; `matchingPdi` holds, for an isolate initiator, the item of
/// its matching PDI, or -1.
struct ExplicitResult
{
    QVarLengthArray<BidiType, 64> types;
    QVarLengthArray<quint8, 64> levels;
    QVarLengthArray<bool, 64> removed;
    QVarLengthArray<qsizetype, 64> matchingPdi;
};

/// Pairs each isolate initiator with the first PDI after it at the same isolate depth (BD9).
QVarLengthArray<qsizetype, 64> matchIsolates(std::span<const BidiType> raw)
{
    QVarLengthArray<qsizetype, 64> matching(qsizetype(raw.size()), -1);
    QVarLengthArray<qsizetype, 16> open;
    for (qsizetype i = 0; i < qsizetype(raw.size()); ++i) {
        if (isIsolateInitiator(raw[i])) {
            open.append(i);
        } else if (raw[i] == BidiType::popIsolate && !open.isEmpty()) {
            matching[open.back()] = i;
            open.removeLast();
        }
    }
    return matching;
}

/// Whether the text from `from` to `to` (an FSI's content) first has a right-to-left strong
/// character (P2, P3), isolates inside it skipped; `matching` from `matchIsolates`.
bool firstStrongIsRightToLeft(std::span<const BidiType> raw, std::span<const qsizetype> matching, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const BidiType t = raw[i];
        if (t == BidiType::left)
            return false;
        if (t == BidiType::right || t == BidiType::arabicLetter)
            return true;
        if (isIsolateInitiator(t)) {
            if (matching[i] < 0)
                return false; // its content runs to the paragraph's end
            i = matching[i];
        }
    }
    return false;
}

/// Rules X1 to X9 over the items' types `raw`, at `paragraphLevel`.
ExplicitResult applyExplicitRules(std::span<const BidiType> raw, quint8 paragraphLevel)
{
    struct Status
    {
        quint8 level;
        BidiType override; ///< left, right, or neutral for none
        bool isolate;
    };
    const qsizetype n = qsizetype(raw.size());
    ExplicitResult out;
    out.types.assign(raw.begin(), raw.end());
    out.levels.resize(n);
    out.removed.resize(n);
    out.matchingPdi = matchIsolates(raw);
    QVarLengthArray<Status, kMaxExplicitDepth + 2> stack;
    stack.append({ paragraphLevel, BidiType::neutral, false });
    int overflowIsolates = 0;
    int overflowEmbeddings = 0;
    int validIsolates = 0;
    const auto applyOverride = [&](qsizetype i) {
        out.levels[i] = stack.back().level;
        if (stack.back().override != BidiType::neutral)
            out.types[i] = stack.back().override;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const BidiType t = raw[i];
        out.removed[i] = isRemovedByExplicitRules(t);
        switch (t) {
        case BidiType::embedLeft:
        case BidiType::embedRight:
        case BidiType::overrideLeft:
        case BidiType::overrideRight: {
            out.levels[i] = stack.back().level;
            const bool rightToLeft = t == BidiType::embedRight || t == BidiType::overrideRight;
            const quint8 level = nextLevel(stack.back().level, rightToLeft);
            if (level <= kMaxExplicitDepth && overflowIsolates == 0 && overflowEmbeddings == 0) {
                const BidiType override = t == BidiType::overrideLeft ? BidiType::left
                    : t == BidiType::overrideRight                    ? BidiType::right
                                                                      : BidiType::neutral;
                stack.append({ level, override, false });
            } else if (overflowIsolates == 0) {
                ++overflowEmbeddings;
            }
            break;
        }
        case BidiType::isolateLeft:
        case BidiType::isolateRight:
        case BidiType::isolateFirstStrong: {
            out.types[i] = BidiType::neutral;
            applyOverride(i);
            const qsizetype end = out.matchingPdi[i] < 0 ? n : out.matchingPdi[i];
            const bool rightToLeft = t == BidiType::isolateRight
                || (t == BidiType::isolateFirstStrong && firstStrongIsRightToLeft(raw, out.matchingPdi, i + 1, end));
            const quint8 level = nextLevel(stack.back().level, rightToLeft);
            if (level <= kMaxExplicitDepth && overflowIsolates == 0 && overflowEmbeddings == 0) {
                ++validIsolates;
                stack.append({ level, BidiType::neutral, true });
            } else {
                ++overflowIsolates;
            }
            break;
        }
        case BidiType::popIsolate:
            out.types[i] = BidiType::neutral;
            if (overflowIsolates > 0) {
                --overflowIsolates;
            } else if (validIsolates > 0) {
                overflowEmbeddings = 0;
                while (!stack.back().isolate)
                    stack.removeLast();
                stack.removeLast();
                --validIsolates;
            }
            applyOverride(i);
            break;
        case BidiType::popFormat:
            out.levels[i] = stack.back().level;
            if (overflowIsolates > 0) {
            } else if (overflowEmbeddings > 0) {
                --overflowEmbeddings;
            } else if (!stack.back().isolate && stack.size() >= 2) {
                stack.removeLast();
            }
            break;
        default:
            applyOverride(i);
            break;
        }
    }
    return out;
}

/// One isolating run sequence (BD13): its items in order.
using RunSequence = QVarLengthArray<qsizetype, 64>;

/// The isolating run sequences of the items the explicit rules kept: level runs, each joined to
/// the run that starts with the matching PDI of the isolate initiator it ends with.
QList<RunSequence> isolatingRunSequences(const ExplicitResult& x)
{
    const qsizetype n = qsizetype(x.levels.size());
    // The level runs, as [start, end) over the kept items; `runOf` finds a PDI's run.
    QVarLengthArray<qsizetype, 64> kept;
    for (qsizetype i = 0; i < n; ++i) {
        if (!x.removed[i])
            kept.append(i);
    }
    QVarLengthArray<qsizetype, 16> runStarts; // indexes into `kept`
    QVarLengthArray<qsizetype, 64> runOf(n, -1);
    for (qsizetype k = 0; k < kept.size(); ++k) {
        if (k == 0 || x.levels[kept[k]] != x.levels[kept[k - 1]])
            runStarts.append(k);
        runOf[kept[k]] = runStarts.size() - 1;
    }
    const auto runEndIn = [&](qsizetype run) { return run + 1 < runStarts.size() ? runStarts[run + 1] : kept.size(); };
    QVarLengthArray<bool, 16> continues(runStarts.size(), false); // starts with a matched PDI
    // Only isolate initiators have a matching PDI; one whose content raised the level ends its
    // run, and its PDI starts one.
    const auto startsRun = [&](qsizetype item) { return runOf[item] >= 0 && kept[runStarts[runOf[item]]] == item; };
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype pdi = x.matchingPdi[i];
        if (pdi >= 0 && runOf[i] >= 0 && startsRun(pdi))
            continues[runOf[pdi]] = true;
    }
    QList<RunSequence> sequences;
    for (qsizetype run = 0; run < runStarts.size(); ++run) {
        if (continues[run])
            continue;
        RunSequence sequence;
        for (qsizetype r = run; r >= 0;) {
            for (qsizetype k = runStarts[r]; k < runEndIn(r); ++k)
                sequence.append(kept[k]);
            const qsizetype last = sequence.back();
            const qsizetype pdi = x.matchingPdi[last];
            r = pdi >= 0 && startsRun(pdi) ? runOf[pdi] : -1;
        }
        sequences.append(std::move(sequence));
    }
    return sequences;
}

/// Rules W1 to N2 over each isolating run sequence of `x`, each between the directions before and
/// after it (the higher of its level and its neighbour's, the paragraph's at either end).
void resolveSequences(ExplicitResult& x, std::span<const BidiType> raw, std::span<const char32_t> bases, quint8 paragraphLevel)
{
    const qsizetype n = qsizetype(raw.size());
    // The nearest item the explicit rules kept before and after each item (-1 and n for none).
    QVarLengthArray<qsizetype, 64> keptBefore(n);
    QVarLengthArray<qsizetype, 64> keptAfter(n);
    for (qsizetype i = 0, last = -1; i < n; ++i) {
        keptBefore[i] = last;
        if (!x.removed[i])
            last = i;
    }
    for (qsizetype i = n - 1, next = n; i >= 0; --i) {
        keptAfter[i] = next;
        if (!x.removed[i])
            next = i;
    }
    QVarLengthArray<BidiType, 64> t;
    QVarLengthArray<char32_t, 64> b;
    for (const RunSequence& sequence : isolatingRunSequences(x)) {
        const quint8 level = x.levels[sequence.front()];
        const qsizetype before = keptBefore[sequence.front()];
        const qsizetype after = isIsolateInitiator(raw[sequence.back()]) ? n : keptAfter[sequence.back()];
        const BidiType start = directionOfLevel(std::max(level, before >= 0 ? x.levels[before] : paragraphLevel));
        const BidiType end = directionOfLevel(std::max(level, after < n ? x.levels[after] : paragraphLevel));
        t.clear();
        b.clear();
        for (const qsizetype i : sequence) {
            t.append(x.types[i]);
            b.append(bases[i]);
        }
        const std::span<BidiType> types(t.data(), std::size_t(t.size()));
        resolveWeakTypes(types, start);
        resolveBracketPairs(types, std::span<const char32_t>(b.data(), std::size_t(b.size())), directionOfLevel(level), start);
        resolveNeutrals(types, directionOfLevel(level), start, end);
        for (qsizetype k = 0; k < sequence.size(); ++k)
            x.types[sequence[k]] = t[k];
    }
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
        // Right-to-left embeddings, overrides and isolates make even Latin text run so.
        switch (typeOf(c)) {
        case BidiType::right:
        case BidiType::arabicLetter:
        case BidiType::arabicNumber:
        case BidiType::embedRight:
        case BidiType::overrideRight:
        case BidiType::isolateRight:
            return true;
        default:
            break;
        }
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
    QList<ShapedItem>& items = paragraph.items;
    const qsizetype first = std::min<qsizetype>(paragraph.labelItemCount, items.size());
    QVarLengthArray<BidiType, 64> raw;
    QVarLengthArray<char32_t, 64> bases;
    raw.reserve(items.size() - first);
    bases.reserve(items.size() - first);
    for (qsizetype i = first; i < items.size(); ++i) {
        raw.append(typeOf(text, items.at(i)));
        bases.append(items.at(i).length > 0 ? baseOf(text, items.at(i)) : 0);
    }
    ExplicitResult x = applyExplicitRules(std::span<const BidiType>(raw.data(), std::size_t(raw.size())), paragraphLevel);
    resolveSequences(x, std::span<const BidiType>(raw.data(), std::size_t(raw.size())),
        std::span<const char32_t>(bases.data(), std::size_t(bases.size())), paragraphLevel);
    for (qsizetype i = 0; i < first; ++i)
        items[i].bidiLevel = paragraphLevel;
    // What the explicit rules removed draws nothing: it stands at the level of the item before it.
    quint8 previous = paragraphLevel;
    for (qsizetype i = first; i < items.size(); ++i) {
        const qsizetype k = i - first;
        const quint8 level = x.removed[k] ? previous : implicitLevel(x.types[k], x.levels[k]);
        items[i].bidiLevel = level;
        previous = level;
        paragraph.rightToLeft = paragraph.rightToLeft || level > 0;
    }
}

bool isExplicitBidiControl(char32_t codePoint)
{
    // LRE, RLE, PDF, LRO, RLO and LRI, RLI, FSI, PDI: the only characters of these types.
    return (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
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
