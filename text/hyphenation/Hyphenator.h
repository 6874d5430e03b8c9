#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVarLengthArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <utility>
#include <vector>

namespace qv::text {

/// Paragraph settings that limit where a word may be hyphenated.
struct HyphenationLimits
{
    int minWordLength = 5;   ///< shorter words are never hyphenated
    int minBefore = 2;       ///< units kept before a hyphen (below 1 counts as 1)
    int minAfter = 2;        ///< units carried after a hyphen (below 1 counts as 1)
    bool capitalized = true; ///< whether a word starting with a capital may be hyphenated

    bool operator==(const HyphenationLimits&) const = default;
    /// A hash over the same fields the comparison reads.
    friend size_t qHash(const HyphenationLimits& l, size_t seed = 0)
    {
        return qHashMulti(seed, l.minWordLength, l.minBefore, l.minAfter, l.capitalized);
    }
};

/// Break positions of one word; a word rarely has more than this many, which then take no allocation.
using HyphenPositions = QVarLengthArray<int, 16>;

/// One language's hyphenation patterns in a trie, with its exception words.
/// A break position p lets a hyphen go after the first p UTF-16 units of a word.
class PatternSet
{
public:
    /// Parses a TeX pattern file (UTF-8): its \patterns and \hyphenation groups.
    static std::shared_ptr<PatternSet> parse(const QByteArray& fileContents);

    /// Parses one exception word ("as-so-ciate"): writes its lower-case key and its
    /// ascending break positions; false when the word is rejected.
    static bool parseExceptionWord(const QString& word, QString* key, QList<int>* positions);

    /// Liang's pattern breaks of a lower-case word, keeping only positions p with
    /// before <= p <= length - after; ascending.
    QList<int> patternBreaks(QStringView lower, int before, int after) const;

    /// Child of each node for one UTF-16 unit: key = node << 16 | unit; node 0 is the root.
    QHash<quint64, int> trie;
    /// Per node, the index into `patterns` of the pattern ending there, or -1.
    std::vector<int> nodePattern;
    /// Digit values of each pattern: value k stands before letter k (one more than letters).
    std::vector<QByteArray> patterns;
    /// The file's exception words: lower-case word -> break positions.
    QHash<QString, QList<int>> fileExceptions;
    /// The document's exception words; guarded by the owning Hyphenator's lock.
    QHash<QString, QList<int>> userExceptions;
    /// Distinct patterns stored.
    int patternCount = 0;

private:
    void addPattern(QStringView token);
    int childOf(int node, char16_t unit) const;
};

/// Finds where English words may be hyphenated, from the TeX patterns compiled into
/// the program and the document's own exception words. Safe to use from several
/// threads at once.
class Hyphenator
{
public:
    /// An empty hyphenator; pattern sets load on first use.
    Hyphenator();
    ~Hyphenator();
    Hyphenator(const Hyphenator&) = delete;
    Hyphenator& operator=(const Hyphenator&) = delete;

    /// The process-wide instance, used when a caller has none of its own.
    static Hyphenator& shared();

    /// Break positions of a word in the given language; empty when it must not be hyphenated.
    /// Answers repeat words from a per-thread cache, or from those another thread worked out, which
    /// any change of exceptions retires.
    QList<int> hyphenate(QStringView word, const QString& language, const HyphenationLimits& limits) const;
    /// The same positions written to `out` (replacing its contents); repeat words allocate nothing.
    void hyphenate(QStringView word, const QString& language, const HyphenationLimits& limits,
                   HyphenPositions& out) const;
    /// Keeps the calling thread's cache of answers to about `wordsPerGeneration` words a
    /// generation (a power of two, at most the usual), for a thread that hyphenates a share of a
    /// story beside others (a helper breaking lines ahead): each thread's cache of a book's words
    /// would otherwise hold megabytes.
    static void limitThreadCache(std::size_t wordsPerGeneration);
    /// Lets go of the answers the threads share (see hyphenate), for a run that breaks no more lines.
    void releaseSharedAnswers();

    /// The same positions worked out afresh, without the cache.
    QList<int> hyphenateUncached(QStringView word, const QString& language, const HyphenationLimits& limits) const;

    /// Replaces the document exception words of the set that serves the language.
    void setExceptions(const QString& language, const QStringList& words);

    /// Name of the pattern set serving a language tag ("en-us", "en-gb"), or empty.
    QString languageFor(const QString& language) const;

    /// The set of that name, loaded on first use; null when it is not available.
    std::shared_ptr<const PatternSet> load(const QString& name) const;

private:
    struct Private;
    /// The set of that name, loaded first when `load` and it is not; null when it is not available.
    std::shared_ptr<PatternSet> loadSet(const QString& name, bool load = true) const;
    /// The set serving a language tag with its name; both empty when none does (or, without
    /// `load`, when none is loaded yet).
    std::pair<QString, std::shared_ptr<PatternSet>> setFor(const QString& language, bool load = true) const;

    const std::unique_ptr<Private> d;
};

} // namespace qv::text
