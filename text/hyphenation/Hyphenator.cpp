#include "text/hyphenation/Hyphenator.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerHyphenationResources()
{
    Q_INIT_RESOURCE(hyphenation);
}

namespace qv::text {

namespace {

/// Longest word hyphenated; keeps the pattern walk, which is quadratic in length, bounded.
constexpr qsizetype kMaxWordLength = 255;

/// Bits of a trie key that hold the UTF-16 unit; the node index sits above them.
constexpr int kUnitBits = 16;

const QString kUsSet = QStringLiteral("en-us");
const QString kGbSet = QStringLiteral("en-gb");

/// Text of the group opened by e.g. "\patterns{", up to the next "}" or the end.
QString groupAfter(const QString& text, QLatin1StringView opener)
{
    const qsizetype start = text.indexOf(opener);
    if (start < 0)
        return {};
    const qsizetype from = start + opener.size();
    const qsizetype end = text.indexOf(u'}', from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

QString withoutComments(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inComment = false;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r')
            inComment = false;
        else if (c == u'%')
            inComment = true;
        if (!inComment)
            out.append(c);
    }
    return out;
}

QStringList tokens(const QString& group)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    return group.split(whitespace, Qt::SkipEmptyParts);
}

/// True when a word of `n` units is too short for the limits, or longer than any word is hyphenated.
bool outsideLengthLimits(qsizetype n, const HyphenationLimits& limits)
{
    return n < std::max(limits.minWordLength, std::max(1, limits.minBefore) + std::max(1, limits.minAfter))
        || n > kMaxWordLength;
}

QList<int> withinLimits(const QList<int>& positions, qsizetype length, int before, int after)
{
    QList<int> out;
    for (const int p : positions) {
        if (p >= before && length - p >= after)
            out.append(p);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Per-thread cache of answers. Running text repeats its words, and the pattern walk costs far
// more than a lookup. An entry is filed under its context, which holds its hyphenator's stamp:
// a number never handed out twice and replaced on every change of that hyphenator's exceptions
// or sets, so entries of a changed (or destroyed) hyphenator are never found again.

/// Entries per cache generation. Prose of a few hundred pages uses a few thousand distinct
/// words; at about 100 bytes an entry the two generations of the map stay under 2 MB per
/// thread, and the flat tables of short words (kInlineSlots) take 1 MiB per generation more.
constexpr size_t kCachedWordsPerGeneration = 8192;

std::atomic<quint64> stampCounter { 0 };

quint64 freshStamp()
{
    return stampCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

/// What an answer depends on besides the word: the hyphenator's stamp, the language and the
/// limits. A cache numbers the ones it meets, so that a word's key is that number and the word.
struct WordContext
{
    quint64 stamp = 0;
    QString language;
    HyphenationLimits limits;

    bool matches(quint64 otherStamp, const QString& otherLanguage, const HyphenationLimits& l) const
    {
        // Languages usually share their characters with the format they came from.
        const bool sameLanguage = (language.constData() == otherLanguage.constData()
                                   && language.size() == otherLanguage.size())
            || language == otherLanguage;
        return stamp == otherStamp && limits == l && sameLanguage;
    }
};

/// Contexts a cache numbers before it starts afresh; a document uses a few languages and limits.
constexpr size_t kMaxWordContexts = 64;

struct WordKeyView
{
    int context = 0;
    QStringView word;
};

struct WordKey
{
    int context = 0;
    QString word;
};

WordKeyView viewOf(const WordKeyView& key)
{
    return key;
}

WordKeyView viewOf(const WordKey& key)
{
    return { key.context, key.word };
}

struct WordKeyHash
{
    using is_transparent = void;
    template<typename Key>
    size_t operator()(const Key& key) const
    {
        const WordKeyView k = viewOf(key);
        return qHash(k.word, size_t(k.context));
    }
};

struct WordKeyEqual
{
    using is_transparent = void;
    template<typename A, typename B>
    bool operator()(const A& a, const B& b) const
    {
        const WordKeyView x = viewOf(a);
        const WordKeyView y = viewOf(b);
        return x.context == y.context && x.word == y.word;
    }
};

/// Words up to this many units are filed inline in a flat table, with up to kInlinePoints
/// positions: one cache line per word, where a node-based map touches three. Nearly all
/// words of prose fit; longer ones, and the rare short word with more points, use the map.
constexpr qsizetype kInlineUnits = 22;
constexpr int kInlinePoints = 12;

struct alignas(64) InlineWord
{
    quint32 check = 0; ///< high bits of the key's hash, never 0; 0 marks a free slot
    qint16 context = 0;
    quint8 length = 0;
    quint8 count = 0;
    quint8 points[kInlinePoints] = {}; ///< positions, below kMaxWordLength
    char16_t units[kInlineUnits] = {};
};
static_assert(kMaxWordLength < 256 && kMaxWordContexts <= 32767, "positions and contexts must fit an InlineWord");

/// Slots of a generation's flat table: twice its words, so that probe runs stay short
/// (16 384 slots of 64 bytes: 1 MiB, allocated at the generation's first short word).
constexpr size_t kInlineSlots = 2 * kCachedWordsPerGeneration;
static_assert((kInlineSlots & (kInlineSlots - 1)) == 0, "slots are found by masking");
/// Words a limited generation holds at least.
constexpr size_t kLeastCachedWordsPerGeneration = 64;

/// One generation of inline words: open addressing with linear probing.
struct InlineTable
{
    std::vector<InlineWord> slots; ///< allocated on the first insert
    size_t size = 0;

    static quint32 checkOf(size_t hash) { return quint32(hash >> 32) | 1; }

    const InlineWord* find(int context, QStringView word, size_t hash) const
    {
        if (slots.empty())
            return nullptr;
        const quint32 check = checkOf(hash);
        const size_t mask = slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const InlineWord& e = slots[i];
            if (e.check == 0)
                return nullptr;
            if (e.check == check && e.context == context && e.length == word.size()
                && std::equal(word.utf16(), word.utf16() + word.size(), e.units))
                return &e;
        }
    }

    /// Files a word that is not in the table yet, which must have room; returns where it went.
    /// A table made by this insert has `slotCount` slots, a power of two.
    const InlineWord* insert(const InlineWord& entry, size_t hash, size_t slotCount)
    {
        if (slots.empty())
            slots.resize(slotCount);
        const size_t mask = slots.size() - 1;
        size_t i = hash & mask;
        while (slots[i].check != 0)
            i = (i + 1) & mask;
        slots[i] = entry;
        slots[i].check = checkOf(hash);
        ++size;
        return &slots[i];
    }
};

/// Two generations: when the current one fills up it becomes the previous one, and words
/// found there move back; a word unused for a whole generation is forgotten.
struct WordCache
{
    using Map = std::unordered_map<WordKey, QList<int>, WordKeyHash, WordKeyEqual>;
    Map current;
    Map previous;
    InlineTable currentInline;
    InlineTable previousInline;
    std::vector<WordContext> contexts; ///< numbered by their index
    int lastContext = -1;              ///< the context of the previous question
    /// Words a generation holds: kCachedWordsPerGeneration, fewer on a thread that hyphenates
    /// only now and then (see Hyphenator::limitThreadCache); a power of two.
    size_t wordsPerGeneration = kCachedWordsPerGeneration;

    /// The number of a context, given one when new; may start the cache afresh.
    int contextOf(quint64 stamp, const QString& language, const HyphenationLimits& limits)
    {
        if (lastContext >= 0 && contexts[size_t(lastContext)].matches(stamp, language, limits))
            return lastContext;
        const auto found = std::find_if(contexts.cbegin(), contexts.cend(),
            [&](const WordContext& c) { return c.matches(stamp, language, limits); });
        if (found != contexts.cend()) {
            lastContext = int(found - contexts.cbegin());
            return lastContext;
        }
        if (contexts.size() >= kMaxWordContexts) {
            // Stamps renewed by edits of exceptions leave contexts no answer is filed under.
            contexts.clear();
            current = Map();
            previous = Map();
            currentInline = InlineTable();
            previousInline = InlineTable();
        }
        contexts.push_back({ stamp, language, limits });
        lastContext = int(contexts.size()) - 1;
        return lastContext;
    }

    static bool fitsInline(QStringView word) { return word.size() <= kInlineUnits; }

    /// A word of at most kInlineUnits units, or null.
    const InlineWord* findInline(int context, QStringView word)
    {
        const size_t hash = qHash(word, size_t(context));
        if (const InlineWord* e = currentInline.find(context, word, hash))
            return e;
        const InlineWord* old = previousInline.find(context, word, hash);
        if (!old)
            return nullptr;
        const InlineWord moved = *old; // the previous generation may be dropped below
        return insertInline(moved, hash);
    }

    /// Files a short word's positions; false when they are too many to file inline.
    bool insertInline(int context, QStringView word, const QList<int>& positions)
    {
        if (positions.size() > kInlinePoints)
            return false;
        InlineWord e;
        e.context = qint16(context);
        e.length = quint8(word.size());
        e.count = quint8(positions.size());
        std::copy(word.utf16(), word.utf16() + word.size(), e.units);
        std::transform(positions.begin(), positions.end(), e.points, [](int p) { return quint8(p); });
        insertInline(e, qHash(word, size_t(context)));
        return true;
    }

    const InlineWord* insertInline(const InlineWord& entry, size_t hash)
    {
        if (currentInline.size >= wordsPerGeneration) {
            previousInline = std::move(currentInline);
            currentInline = InlineTable();
        }
        return currentInline.insert(entry, hash, 2 * wordsPerGeneration);
    }

    const QList<int>* find(const WordKeyView& key)
    {
        if (const auto it = current.find(key); it != current.end())
            return &it->second;
        const auto old = previous.find(key);
        if (old == previous.end())
            return nullptr;
        return &insert(WordKey(old->first), old->second);
    }

    /// Takes its arguments by value: they may live in the generation this drops.
    const QList<int>& insert(WordKey key, QList<int> positions)
    {
        if (current.size() >= wordsPerGeneration) {
            previous = std::move(current);
            current = Map();
        }
        return current.insert_or_assign(std::move(key), std::move(positions)).first->second;
    }
};

/// The calling thread's cache of answers.
WordCache& threadWordCache()
{
    thread_local WordCache cache;
    return cache;
}

} // namespace

namespace detail {

/// A word's answer as all threads of one hyphenator file it: under the stamp read before it was
/// worked out, so that one worked out before a change is never found after it.
struct SharedAnswerKey
{
    quint64 stamp = 0;
    QString language;
    HyphenationLimits limits;
    QString word;

    bool operator==(const SharedAnswerKey& other) const
    {
        return stamp == other.stamp && limits == other.limits && word == other.word && language == other.language;
    }
};

struct SharedAnswerKeyHash
{
    size_t operator()(const SharedAnswerKey& key) const
    {
        return qHashMulti(0, key.word, key.stamp, key.language, key.limits);
    }
};

/// Answers one thread worked out, for the others that meet the word: threads breaking the
/// paragraphs of one story side by side meet nearly all of its words, and each walked the
/// patterns for every one of them again (twice the walks on two cores). Emptied once full.
class SharedAnswers
{
public:
    /// Answers kept at most: a book's distinct words, about 1 MiB.
    static constexpr std::size_t kMaxAnswers = 8192;

    /// The answer filed under `key`; false when no thread has filed one.
    bool find(const SharedAnswerKey& key, QList<int>* positions) const
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_answers.find(key);
        if (it == m_answers.end())
            return false;
        *positions = it->second;
        return true;
    }
    /// Files `positions` under `key`, unless another thread filed them first.
    void insert(SharedAnswerKey key, const QList<int>& positions)
    {
        const std::lock_guard lock(m_mutex);
        if (m_answers.size() >= kMaxAnswers)
            m_answers.clear();
        m_answers.try_emplace(std::move(key), positions);
    }
    /// Forgets every answer and gives back its room.
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        std::unordered_map<SharedAnswerKey, QList<int>, SharedAnswerKeyHash>().swap(m_answers);
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<SharedAnswerKey, QList<int>, SharedAnswerKeyHash> m_answers;
};

} // namespace detail

struct Hyphenator::Private
{
    /// Guards `sets` and every set's userExceptions; never taken twice by one thread. A standard
    /// lock, which the ThreadSanitizer build sees taken and let go (Qt's own is out of its sight).
    mutable std::shared_mutex lock;
    QHash<QString, std::shared_ptr<PatternSet>> sets;
    /// Names this hyphenator's answers in the word caches; renewed whenever they may change.
    std::atomic<quint64> stamp { freshStamp() };
    /// A load of "en-us" (first) or "en-gb" (second) has been tried; failures are not retried.
    bool attempted[2] = { false, false };
    /// What the threads' caches miss, worked out by any of them.
    detail::SharedAnswers shared;
};

// ---------------------------------------------------------------------------
// PatternSet

std::shared_ptr<PatternSet> PatternSet::parse(const QByteArray& fileContents)
{
    auto set = std::make_shared<PatternSet>();
    set->nodePattern.push_back(-1); // the root

    const QString text = withoutComments(QString::fromUtf8(fileContents));
    for (const QString& token : tokens(groupAfter(text, QLatin1StringView("\\patterns{"))))
        set->addPattern(token);

    for (const QString& token : tokens(groupAfter(text, QLatin1StringView("\\hyphenation{")))) {
        QString key;
        QList<int> positions;
        if (parseExceptionWord(token, &key, &positions))
            set->fileExceptions.insert(key, positions);
    }
    return set;
}

void PatternSet::addPattern(QStringView token)
{
    QString letters;
    QByteArray values(1, '\0');
    for (const QChar c : token) {
        if (c.isDigit()) {
            values.back() = char(c.digitValue());
        } else {
            letters.append(c.toLower());
            values.append('\0');
        }
    }
    if (letters.isEmpty())
        return;

    int node = 0;
    for (const QChar c : std::as_const(letters)) {
        const quint64 key = (quint64(node) << kUnitBits) | c.unicode();
        const auto it = trie.constFind(key);
        if (it != trie.constEnd()) {
            node = it.value();
        } else {
            const int child = int(nodePattern.size());
            nodePattern.push_back(-1);
            trie.insert(key, child);
            node = child;
        }
    }
    int& slot = nodePattern[size_t(node)];
    if (slot < 0) {
        slot = int(patterns.size());
        patterns.push_back(values);
        ++patternCount;
    } else {
        patterns[size_t(slot)] = values;
    }
}

int PatternSet::childOf(int node, char16_t unit) const
{
    return trie.value((quint64(node) << kUnitBits) | unit, -1);
}

bool PatternSet::parseExceptionWord(const QString& word, QString* key, QList<int>* positions)
{
    key->clear();
    positions->clear();
    for (const QChar c : word.trimmed()) {
        if (c == u'-' || c == QChar(0x00AD)) {
            if (!key->isEmpty() && (positions->isEmpty() || positions->last() != key->size()))
                positions->append(int(key->size()));
        } else if (c == u'~') {
            // Accepted but marks nothing; callers turn a user's "~" into "-" first.
        } else if (c.isLetter() || c.isMark()) {
            key->append(c.toLower());
        } else {
            return false;
        }
    }
    while (!positions->isEmpty() && positions->last() >= key->size())
        positions->removeLast();
    return !key->isEmpty();
}

QList<int> PatternSet::patternBreaks(QStringView lower, int before, int after) const
{
    const qsizetype n = lower.size();
    if (n > kMaxWordLength)
        return {};
    // The word between word-edge markers, as the patterns spell it.
    QString s;
    s.reserve(n + 2);
    s.append(u'.');
    s.append(lower);
    s.append(u'.');

    QByteArray values(n + 3, '\0');
    for (qsizetype j = 0; j < s.size(); ++j) {
        int node = 0;
        for (qsizetype k = j; k < s.size(); ++k) {
            node = childOf(node, s.at(k).unicode());
            if (node < 0)
                break;
            const int pattern = nodePattern[size_t(node)];
            if (pattern < 0)
                continue;
            const QByteArray& digits = patterns[size_t(pattern)];
            for (qsizetype i = 0; i < digits.size(); ++i) {
                char& value = values[j + i];
                value = std::max(value, digits.at(i));
            }
        }
    }

    QList<int> out;
    for (qsizetype p = std::max(before, 1); p <= n - std::max(after, 1); ++p) {
        if (values.at(p + 1) & 1)
            out.append(int(p));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Hyphenator

Hyphenator::Hyphenator()
    : d(std::make_unique<Private>())
{
}

Hyphenator::~Hyphenator() = default;

Hyphenator& Hyphenator::shared()
{
    static Hyphenator instance;
    return instance;
}

std::pair<QString, std::shared_ptr<PatternSet>> Hyphenator::setFor(const QString& language, bool load) const
{
    QString tag = language.trimmed().toLower();
    tag.replace(u'_', u'-');
    if (tag.isEmpty())
        return {};
    {
        const std::shared_lock locker(d->lock);
        if (const auto it = d->sets.constFind(tag); it != d->sets.constEnd())
            return { tag, it.value() };
    }
    const QString primary = tag.section(u'-', 0, 0);
    if (primary == u"en") {
        const bool american = tag == u"en" || tag == u"en-us" || tag == u"en-ca" || tag == u"en-ph";
        const QString& name = american ? kUsSet : kGbSet;
        if (std::shared_ptr<PatternSet> set = loadSet(name, load))
            return { name, std::move(set) };
        return {};
    }
    const std::shared_lock locker(d->lock);
    if (const auto it = d->sets.constFind(primary); it != d->sets.constEnd())
        return { primary, it.value() };
    return {};
}

QString Hyphenator::languageFor(const QString& language) const
{
    return setFor(language).first;
}

std::shared_ptr<const PatternSet> Hyphenator::load(const QString& name) const
{
    return loadSet(name);
}

std::shared_ptr<PatternSet> Hyphenator::loadSet(const QString& name, bool load) const
{
    {
        const std::shared_lock locker(d->lock);
        if (const auto it = d->sets.constFind(name); it != d->sets.constEnd())
            return it.value();
    }
    if (!load)
        return nullptr;
    const int slot = name == kUsSet ? 0 : name == kGbSet ? 1 : -1;
    if (slot < 0)
        return nullptr;

    const std::unique_lock locker(d->lock);
    if (const auto it = d->sets.constFind(name); it != d->sets.constEnd())
        return it.value(); // another thread loaded it meanwhile
    if (d->attempted[slot])
        return nullptr;
    d->attempted[slot] = true;

    registerHyphenationResources();
    QFile file(QStringLiteral(":/qv/text/hyphenation/hyph-%1.tex").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    std::shared_ptr<PatternSet> set = PatternSet::parse(file.readAll());
    if (set->patternCount == 0)
        return nullptr;
    d->sets.insert(name, set);
    d->stamp.store(freshStamp(), std::memory_order_release);
    return set;
}

QList<int> Hyphenator::hyphenate(QStringView word, const QString& language, const HyphenationLimits& limits) const
{
    HyphenPositions positions;
    hyphenate(word, language, limits, positions);
    return QList<int>(positions.begin(), positions.end());
}

void Hyphenator::hyphenate(QStringView word, const QString& language, const HyphenationLimits& limits,
                           HyphenPositions& out) const
{
    out.clear();
    if (outsideLengthLimits(word.size(), limits))
        return;
    WordCache& cache = threadWordCache();
    // Read before the answer is worked out: a change meanwhile files it under a stale stamp.
    const quint64 stamp = d->stamp.load(std::memory_order_acquire);
    const int context = cache.contextOf(stamp, language, limits);
    const bool fitsInline = WordCache::fitsInline(word);
    if (fitsInline) {
        if (const InlineWord* known = cache.findInline(context, word)) {
            for (int i = 0; i < known->count; ++i)
                out.append(known->points[i]);
            return;
        }
    }
    const QList<int>* known = cache.find({ context, word });
    if (!known) {
        detail::SharedAnswerKey key { stamp, language, limits, word.toString() };
        QList<int> positions;
        if (!d->shared.find(key, &positions)) {
            positions = hyphenateUncached(word, language, limits);
            d->shared.insert(std::move(key), positions);
        }
        if (fitsInline && cache.insertInline(context, word, positions)) {
            out.append(positions.constData(), positions.size());
            return;
        }
        known = &cache.insert({ context, word.toString() }, std::move(positions));
    }
    out.append(known->constData(), known->size());
}

void Hyphenator::releaseSharedAnswers()
{
    d->shared.clear();
}

void Hyphenator::limitThreadCache(std::size_t wordsPerGeneration)
{
    const std::size_t words = std::bit_floor(
        std::clamp(wordsPerGeneration, kLeastCachedWordsPerGeneration, kCachedWordsPerGeneration));
    threadWordCache().wordsPerGeneration = words;
}

QList<int> Hyphenator::hyphenateUncached(QStringView word, const QString& language,
                                         const HyphenationLimits& limits) const
{
    const qsizetype n = word.size();
    const int before = std::max(1, limits.minBefore);
    const int after = std::max(1, limits.minAfter);
    if (outsideLengthLimits(n, limits))
        return {};
    if (!limits.capitalized && word.front().isUpper())
        return {};

    const std::shared_ptr<PatternSet> set = setFor(language).second;
    if (!set)
        return {};

    const QString lower = word.toString().toLower();
    if (lower.size() != n)
        return {};

    {
        const std::shared_lock locker(d->lock);
        if (const auto it = set->userExceptions.constFind(lower); it != set->userExceptions.constEnd())
            return withinLimits(it.value(), n, before, after);
    }
    // Read without the lock: a published set's patterns and file exceptions never change.
    if (const auto it = set->fileExceptions.constFind(lower); it != set->fileExceptions.constEnd())
        return withinLimits(it.value(), n, before, after);
    return set->patternBreaks(lower, before, after);
}

void Hyphenator::setExceptions(const QString& language, const QStringList& words)
{
    // No words for a set not loaded yet leave nothing to change: it loads without any, and
    // loading it only for this took a layout as long as a dozen pages of text.
    const std::shared_ptr<PatternSet> set = setFor(language, !words.isEmpty()).second;
    if (!set)
        return;
    const std::unique_lock locker(d->lock);
    set->userExceptions.clear();
    for (const QString& word : words) {
        QString key;
        QList<int> positions;
        if (PatternSet::parseExceptionWord(word, &key, &positions))
            set->userExceptions.insert(key, positions);
    }
    d->stamp.store(freshStamp(), std::memory_order_release);
}

} // namespace qv::text
