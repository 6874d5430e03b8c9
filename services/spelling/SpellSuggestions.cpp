// Suggestions for a misspelled word: close list and user words, common confusable spellings,
// and the word split into two known words, ranked by score (lower is better).

#include "services/spelling/SpellService.h"
#include "services/spelling/SpellService_p.h"
#include "services/spelling/SpellSuggestions_p.h"
#include "services/spelling/SpellWords.h"
#include "services/spelling/WordList.h"

#include <QReadLocker>

#include <array>
#include <bit>
#include <mutex>

namespace qv::services {

namespace {

/// One word of the suggestion index.
struct IndexEntry
{
    QString lower; ///< the word in lower case
    QString word; ///< the word as the list holds it
    quint32 letters = 0; ///< letterMask(lower)
};

/// The list words of one dictionary language by the length of their lower-case form.
using SuggestionIndex = QList<QList<IndexEntry>>;

/// Spellings often confused, tried in this order on the lower-case word.
struct Replacement
{
    QLatin1StringView from;
    QLatin1StringView to;
};

constexpr std::array<Replacement, 40> kReplacements { {
    { QLatin1StringView("f"), QLatin1StringView("ph") },
    { QLatin1StringView("ph"), QLatin1StringView("f") },
    { QLatin1StringView("k"), QLatin1StringView("c") },
    { QLatin1StringView("c"), QLatin1StringView("k") },
    { QLatin1StringView("k"), QLatin1StringView("ck") },
    { QLatin1StringView("ck"), QLatin1StringView("k") },
    { QLatin1StringView("s"), QLatin1StringView("c") },
    { QLatin1StringView("c"), QLatin1StringView("s") },
    { QLatin1StringView("z"), QLatin1StringView("s") },
    { QLatin1StringView("s"), QLatin1StringView("z") },
    { QLatin1StringView("ei"), QLatin1StringView("ie") },
    { QLatin1StringView("ie"), QLatin1StringView("ei") },
    { QLatin1StringView("ite"), QLatin1StringView("ight") },
    { QLatin1StringView("ight"), QLatin1StringView("ite") },
    { QLatin1StringView("shun"), QLatin1StringView("tion") },
    { QLatin1StringView("sion"), QLatin1StringView("tion") },
    { QLatin1StringView("tion"), QLatin1StringView("sion") },
    { QLatin1StringView("ant"), QLatin1StringView("ent") },
    { QLatin1StringView("ent"), QLatin1StringView("ant") },
    { QLatin1StringView("able"), QLatin1StringView("ible") },
    { QLatin1StringView("ible"), QLatin1StringView("able") },
    { QLatin1StringView("n"), QLatin1StringView("kn") },
    { QLatin1StringView("r"), QLatin1StringView("wr") },
    { QLatin1StringView("w"), QLatin1StringView("wh") },
    { QLatin1StringView("j"), QLatin1StringView("g") },
    { QLatin1StringView("g"), QLatin1StringView("j") },
    { QLatin1StringView("kw"), QLatin1StringView("qu") },
    { QLatin1StringView("x"), QLatin1StringView("cks") },
    { QLatin1StringView("ee"), QLatin1StringView("ea") },
    { QLatin1StringView("ea"), QLatin1StringView("ee") },
    { QLatin1StringView("oo"), QLatin1StringView("ou") },
    { QLatin1StringView("u"), QLatin1StringView("ou") },
    { QLatin1StringView("er"), QLatin1StringView("re") },
    { QLatin1StringView("re"), QLatin1StringView("er") },
    { QLatin1StringView("or"), QLatin1StringView("our") },
    { QLatin1StringView("our"), QLatin1StringView("or") },
    { QLatin1StringView("ize"), QLatin1StringView("ise") },
    { QLatin1StringView("ise"), QLatin1StringView("ize") },
    { QLatin1StringView("l"), QLatin1StringView("ll") },
    { QLatin1StringView("ll"), QLatin1StringView("l") },
} };

/// Scores (lower is better) of the candidate kinds that are not list words.
constexpr int kReplacementScore = 4;
constexpr int kSplitScore = 8;
/// Score terms of a close list or user word.
constexpr int kDistanceWeight = 10;
constexpr int kSameSkeletonBonus = 13;
constexpr int kSamePhoneticBonus = 6;
constexpr int kOtherFirstLetterPenalty = 3;
constexpr int kSwapBonus = 3;
/// A proper noun or abbreviation offered for a word typed in lower case.
constexpr int kCapitalsPenalty = 3;
/// Extra differing letters allowed per unit of distance by the letter-mask filter.
constexpr int kLetterBitsPerEdit = 2;

void addToIndex(SuggestionIndex& index, const QSet<QString>& words)
{
    for (const QString& word : words) {
        IndexEntry entry { word.toLower(), word, 0 };
        entry.letters = letterMask(entry.lower);
        const qsizetype length = entry.lower.size();
        if (index.size() <= length)
            index.resize(length + 1);
        index[length].append(std::move(entry));
    }
}

/// The suggestion index of a dictionary language, built once per process on first use.
const SuggestionIndex& suggestionIndex(const QString& language)
{
    static SuggestionIndex us;
    static SuggestionIndex british;
    static std::once_flag built;
    std::call_once(built, [] {
        const BuiltInWordLists& lists = builtInWordLists();
        addToIndex(us, lists.common);
        addToIndex(us, lists.us);
        addToIndex(british, lists.common);
        addToIndex(british, lists.british);
    });
    return language == QLatin1StringView("en-GB") ? british : us;
}

/// The word with the sound-alike pairs replaced, first to last.
QString simplifiedSpelling(const QString& lowerWord)
{
    QString w = lowerWord;
    w.replace(QLatin1StringView("ph"), QLatin1StringView("f"));
    w.replace(QLatin1StringView("gh"), QLatin1StringView("g"));
    w.replace(QLatin1StringView("ck"), QLatin1StringView("k"));
    return w;
}

/// The sound group of one letter; a null character for a vowel-like letter past the first
/// position and for anything that is not a letter.
QChar soundOf(QChar c, bool first)
{
    switch (c.unicode()) {
    case u'b': case u'p': return u'p';
    case u'c': case u'k': case u'q': case u'x': return u'k';
    case u'd': case u't': return u't';
    case u'f': case u'v': return u'f';
    case u'g': case u'j': return u'j';
    case u'm': case u'n': return u'n';
    case u's': case u'z': return u's';
    case u'a': case u'e': case u'h': case u'i': case u'o': case u'u': case u'w': case u'y':
        return first ? QChar(u'a') : QChar();
    default:
        return c.isLetter() ? c : QChar();
    }
}

/// One suggestion request: the word in its forms and the candidates found so far.
class SuggestionRequest
{
public:
    SuggestionRequest(SpellService::Private& spell, const QString& language, const QString& word)
        : m_spell(spell)
        , m_language(language)
        , m_typed(word)
        , m_lower(word.toLower())
        , m_key(phoneticKey(m_lower))
        , m_skeleton(consonantSkeleton(m_lower))
        , m_letters(letterMask(m_lower))
        , m_lowerOnly(m_lower == word)
        , m_maxDistance(m_lower.size() <= 3 ? 1 : 2)
    {
    }

    /// Close words of the language's index and of the user's words.
    void considerCloseWords()
    {
        const SuggestionIndex& index = suggestionIndex(m_language);
        const qsizetype length = m_lower.size();
        for (qsizetype k = std::max<qsizetype>(1, length - m_maxDistance);
             k <= length + m_maxDistance && k < index.size(); ++k) {
            for (const IndexEntry& entry : index.at(k)) {
                if (std::popcount(entry.letters ^ m_letters) <= kLetterBitsPerEdit * m_maxDistance)
                    considerCandidate(entry.word, entry.lower);
            }
        }
        QSet<QString> user;
        {
            const QReadLocker locked(&m_spell.lock);
            user = m_spell.userWords.value(m_language);
        }
        for (const QString& word : std::as_const(user)) {
            if (!word.isEmpty())
                considerCandidate(word, word.toLower());
        }
    }

    /// Known words made by replacing one confusable spelling.
    void considerReplacements()
    {
        for (const Replacement& r : kReplacements) {
            for (qsizetype at = m_lower.indexOf(r.from); at >= 0; at = m_lower.indexOf(r.from, at + 1)) {
                QString t = m_lower;
                t.replace(at, r.from.size(), r.to);
                if (t != m_lower && m_spell.contains(t, m_language))
                    offer(t, kReplacementScore);
            }
        }
    }

    /// The word split into two known words.
    void considerSplits()
    {
        const auto known = [&](QStringView half) {
            if (half.size() == 1)
                return half == u"a" || half == u"i";
            return m_spell.contains(half.toString(), m_language);
        };
        for (qsizetype p = 1; p < m_lower.size(); ++p) {
            const QStringView a = QStringView(m_lower).first(p);
            const QStringView b = QStringView(m_lower).sliced(p);
            if (known(a) && known(b))
                offer((a == u"i" ? QStringLiteral("I") : a.toString()) + u' ' + b, kSplitScore);
        }
    }

    /// At most `maxCount` candidates, best first, in the case of the word typed.
    QStringList ranked(int maxCount) const
    {
        QList<std::pair<int, QString>> order;
        order.reserve(m_scores.size());
        for (auto it = m_scores.cbegin(); it != m_scores.cend(); ++it)
            order.append({ it.value(), it.key() });
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            return QString::compare(a.second, b.second, Qt::CaseInsensitive) < 0;
        });
        const bool allUpper = isAllUpper(m_typed);
        const bool firstUpper = !m_typed.isEmpty() && m_typed.at(0).isUpper();
        QStringList out;
        for (const auto& [score, candidate] : std::as_const(order)) {
            QString shown = candidate;
            if (allUpper)
                shown = shown.toUpper();
            else if (firstUpper && !shown.isEmpty())
                shown[0] = shown.at(0).toUpper();
            if (shown == m_typed || out.contains(shown))
                continue;
            out.append(shown);
            if (out.size() >= maxCount)
                break;
        }
        return out;
    }

private:
    /// Scores one list or user word by its distance and likeness to the word typed.
    void considerCandidate(const QString& word, const QString& lower)
    {
        const qsizetype lengthDifference = std::abs(lower.size() - m_lower.size());
        if (lengthDifference > m_maxDistance)
            return;
        const int d = boundedEditDistance(m_lower, lower, m_maxDistance);
        if (d > m_maxDistance)
            return;
        int score = kDistanceWeight * d;
        if (consonantSkeleton(lower) == m_skeleton)
            score -= kSameSkeletonBonus;
        else if (phoneticKey(lower) == m_key)
            score -= kSamePhoneticBonus;
        score += int(lengthDifference);
        if (lower.at(0) != m_lower.at(0))
            score += kOtherFirstLetterPenalty;
        if (d == 1 && lengthDifference == 0 && differingPositions(lower) == 2)
            score -= kSwapBonus;
        if (m_lowerOnly && word != word.toLower())
            score += kCapitalsPenalty;
        offer(word, std::max(score, 0));
    }

    int differingPositions(const QString& lower) const
    {
        int n = 0;
        for (qsizetype i = 0; i < lower.size(); ++i)
            n += lower.at(i) != m_lower.at(i);
        return n;
    }

    /// Enters a candidate with a score, keeping the lower of its old and new score.
    void offer(const QString& candidate, int score)
    {
        const auto it = m_scores.constFind(candidate);
        if (it == m_scores.cend() || *it > score)
            m_scores.insert(candidate, score);
    }

    SpellService::Private& m_spell;
    const QString m_language;
    const QString m_typed;
    const QString m_lower;
    const QString m_key;
    const QString m_skeleton;
    const quint32 m_letters;
    const bool m_lowerOnly;
    const int m_maxDistance;
    /// The best score of every candidate, keyed as it will be shown before case is restored.
    QHash<QString, int> m_scores;
};

} // namespace

QString phoneticKey(const QString& lowerWord)
{
    const QString w = simplifiedSpelling(lowerWord);
    QString key;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QChar sound = soundOf(w.at(i), i == 0);
        if (!sound.isNull() && (key.isEmpty() || key.back() != sound))
            key.append(sound);
    }
    return key;
}

QString consonantSkeleton(const QString& lowerWord)
{
    QString out;
    out.reserve(lowerWord.size());
    for (const QChar c : lowerWord) {
        if (c != u'a' && c != u'e' && c != u'i' && c != u'o' && c != u'u')
            out.append(c);
    }
    return out;
}

quint32 letterMask(QStringView text)
{
    constexpr int kOtherCharacterBit = 26;
    quint32 mask = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        mask |= (u >= u'a' && u <= u'z') ? (1u << (u - u'a')) : (1u << kOtherCharacterBit);
    }
    return mask;
}

int boundedEditDistance(QStringView a, QStringView b, int limit)
{
    if (std::abs(a.size() - b.size()) > limit || a.size() >= kMaxEditDistanceLength
        || b.size() >= kMaxEditDistanceLength)
        return limit + 1;
    std::array<int, kMaxEditDistanceLength> beforePrevious {};
    std::array<int, kMaxEditDistanceLength> previous {};
    std::array<int, kMaxEditDistanceLength> row {};
    const qsizetype n = b.size();
    for (qsizetype j = 0; j <= n; ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        row[0] = int(i);
        int smallest = row[0];
        for (qsizetype j = 1; j <= n; ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            int best = std::min({ previous[j] + 1, row[j - 1] + 1, substitution });
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, beforePrevious[j - 2] + 1);
            row[j] = best;
            smallest = std::min(smallest, best);
        }
        if (smallest > limit)
            return limit + 1;
        beforePrevious = previous;
        previous = row;
    }
    return previous[n];
}

QStringList SpellService::suggestions(const QString& word, const QString& language, int maxCount) const
{
    const QString l = normalizeLanguage(language);
    if (l.isEmpty() || maxCount < 1)
        return {};
    const QString r = normalizedWord(word);
    if (r.size() < 2 || m_d->isCorrect(r, l))
        return {};
    SuggestionRequest request(*m_d, l, r);
    request.considerCloseWords();
    request.considerReplacements();
    request.considerSplits();
    return request.ranked(maxCount);
}

} // namespace qv::services
