/*
 * Checks story text against the built-in lists, the user's words and the ignore list, and finds
 * the next misspelling across stories. A paragraph is divided into language ranges: with a single
 * language its text goes through the paragraph cache, with several each word is judged in the
 * language where it begins. Both ways end in `isCorrect`, which loads the user dictionary and then
 * looks up several forms of the word. The cache is tied to `revision`, so a change of words must
 * be made first and announced afterwards.
 */
#include "services/spelling/SpellService.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/spelling/SpellService_p.h"
#include "services/spelling/SpellWords.h"
#include "services/spelling/WordList.h"

#include <QCoreApplication>
#include <QReadLocker>

namespace qv::services {

namespace {

// These exact strings serve as keys of the user words and as the start of cache keys, and the
// suggestion index compares with "en-GB" literally, so a changed spelling here has to be matched
// there.
const QString kUsLanguage = QStringLiteral("en-US");
const QString kGbLanguage = QStringLiteral("en-GB");

/// English tags checked with British spellings, lower case with hyphens.
constexpr QLatin1StringView kBritishTags[]
    = { QLatin1StringView("en-gb"), QLatin1StringView("en-uk"), QLatin1StringView("en-ie"),
          QLatin1StringView("en-au"), QLatin1StringView("en-nz"), QLatin1StringView("en-za"),
          QLatin1StringView("en-in") };

/// A run of a paragraph with one dictionary language (empty: not checked), story positions.
struct LanguageRange
{
    // Half-open: `end` is the first position after the range, so a word beginning exactly at `end`
    // belongs to the next range.
    int start = 0;
    int end = 0;
    QString language;
};

/// The language ranges of a paragraph: its runs, merged where their languages agree.
QList<LanguageRange> languageRanges(
    const model::DocumentData& data, const model::Story& story, const model::StoryParagraph& paragraph)
{
    // Comparing normalized languages lets runs that differ only in formatting or regional tag
    // share a range. Runs 0-5 "en-US", 5-9 "en" and 9-12 "fr" give [0, 9) "en-US" and [9, 12)
    // empty. The empty range is kept, so its words can be recognised as unchecked.
    QList<LanguageRange> ranges;
    story.forEachRun(paragraph.start, paragraph.start + paragraph.length, [&](const model::StoryRun& run) {
        const QString language = normalizeLanguage(data.charFormat(paragraph.attr, run.attr).language);
        if (!ranges.isEmpty() && ranges.constLast().language == language)
            ranges.last().end = run.start + run.length;
        else
            ranges.append(LanguageRange { run.start, run.start + run.length, language });
    });
    return ranges;
}

/// The word a misspelled span of a paragraph holds, as the checker saw it.
QString spanWord(const QString& text, int start, int length)
{
    // The cache holds only offsets, so the word is split out of its span again to get the checked
    // form. The raw span is the fallback if the splitter yields no token.
    const QStringView span = QStringView(text).sliced(start, length);
    const QList<WordToken> tokens = splitWords(span);
    return tokens.isEmpty() ? span.toString() : tokens.constFirst().text;
}

/// The form `lookupWithCase` tries for a capitalised word: lower case with its first letter upper.
QString capitalised(const QString& lower)
{
    QString out = lower;
    if (!out.isEmpty())
        out[0] = out.at(0).toUpper();
    return out;
}

/// First character upper case, every later letter lower case.
bool isCapitalised(const QString& word)
{
    if (word.isEmpty() || !word.at(0).isUpper())
        return false;
    // Non-letters are passed over, so "Don't" counts as capitalised while "McDonald" and "O'Brien"
    // do not.
    return std::none_of(word.begin() + 1, word.end(), [](QChar c) { return c.isLetter() && !c.isLower(); });
}

} // namespace

QString normalizeLanguage(const QString& tag)
{
    // Case, outer spaces and underscores are levelled before comparing, so "en_GB" becomes "en-gb"
    // and matches the table.
    QString t = tag.trimmed().toLower();
    t.replace(u'_', u'-');
    // The British tags must be tried before the general "en-" prefix below, which would match them
    // too and give "en-US".
    for (const QLatin1StringView british : kBritishTags) {
        if (t == british)
            return kGbLanguage;
    }
    // The hyphen in the prefix keeps out other tags that merely begin with the same letters, such
    // as "enm".
    if (t == QLatin1StringView("en") || t.startsWith(QLatin1StringView("en-")))
        return kUsLanguage;
    return {};
}

QString languageDisplayName(const QString& tag)
{
    const QString language = normalizeLanguage(tag);
    if (language == kGbLanguage)
        return QCoreApplication::translate("SpellService", "English: UK");
    if (language == kUsLanguage)
        return QCoreApplication::translate("SpellService", "English: USA");
    return QCoreApplication::translate("SpellService", "[No Language]");
}

SpellService::SpellService(QObject* parent) : QObject(parent), m_d(std::make_shared<Private>()) { }

SpellService::~SpellService() = default;

QStringList SpellService::languages()
{
    return { kUsLanguage, kGbLanguage };
}

QList<Misspelling> SpellService::checkStory(const model::DocumentData& data, core::Id story) const
{
    QList<Misspelling> out;
    const model::Story* s = data.story(story);
    if (!s)
        return out;
    for (int i = 0; i < s->paragraphCount(); ++i)
        m_d->checkParagraph(data, *s, i, &out);
    return out;
}

std::optional<Misspelling> SpellService::nextMisspelling(
    const model::DocumentData& data, core::Id story, int position, bool wrap, bool* wrapped) const
{
    if (wrapped)
        *wrapped = false;
    const model::Story* start = data.story(story);
    // A position outside the story is clamped to its ends; for an unknown story the search has no
    // starting text and goes straight to the wrap.
    const int from = start ? std::clamp(position, 0, start->length()) : 0;
    if (start) {
        const int paragraph = start->paragraphAt(from);
        if (std::optional<Misspelling> found = m_d->firstMisspellingFrom(data, story, paragraph, from))
            return found;
    }
    if (!wrap)
        return std::nullopt;
    const QList<core::Id> stories = data.storyIds();
    if (stories.isEmpty())
        return std::nullopt;
    const qsizetype count = stories.size();
    const qsizetype f = std::max<qsizetype>(stories.indexOf(story), 0);
    // Steps through the stories after the starting one, round the end of the list, and reaches the
    // starting story last, at `i == count`. With three stories and `f` = 1 the order is 2, 0, 1.
    for (qsizetype i = 1; i <= count; ++i) {
        const qsizetype l = (f + i) % count;
        if (stories.at(l) != story) {
            if (std::optional<Misspelling> found = m_d->firstMisspellingFrom(data, stories.at(l), 0, 0)) {
                // An index at or below `f` means the search has passed the end of the list: from
                // `f` = 1, a hit in story 2 is not wrapped, one in story 0 is.
                if (wrapped)
                    *wrapped = l <= f;
                return found;
            }
            continue;
        }
        // Back at the starting story: only the text before the start is left.
        std::optional<Misspelling> first = m_d->firstMisspellingFrom(data, story, 0, 0);
        if (first && first->start < from) {
            if (wrapped)
                *wrapped = true;
            return first;
        }
        return std::nullopt;
    }
    // Reached only when the starting story is not in the list, since meeting it in the loop
    // returns.
    return std::nullopt;
}

void SpellService::announceChange()
{
    // The revision moves before the signal, so a slot that checks text again misses the outdated
    // cache entries. The words must already be changed by then, or old results could be cached
    // under the new revision.
    m_d->revision.fetch_add(1);
    Q_EMIT userDictionaryChanged();
}

bool SpellService::Private::contains(const QString& word, const QString& language) const
{
    if (builtInWordLists().common.contains(word) || wordListFor(language).contains(word))
        return true;
    // The lock is taken here, after the built-in lists, so callers must not hold it for writing. A
    // word found in those lists needs no lock.
    const QReadLocker locked(&lock);
    if (ignoredWords.contains(word))
        return true;
    const auto user = userWords.constFind(language);
    return user != userWords.cend() && user->contains(word);
}

bool SpellService::Private::lookupWithCase(const QString& word, const QString& language) const
{
    if (contains(word, language))
        return true;
    const QString lower = word.toLower();
    if (lower == word)
        return false;
    // Capitals hide the usual case, so "PARIS" is tried as "paris" and then as "Paris", which
    // finds both common words and names.
    if (isAllUpper(word))
        return contains(lower, language) || contains(capitalised(lower), language);
    // A capital inside a word (not after an initial capital alone) must stand in the lists as it is.
    return isCapitalised(word) && contains(lower, language);
}

bool SpellService::Private::isCorrect(const QString& word, const QString& language)
{
    if (language.isEmpty())
        return true;
    // Must come before any look-up, because `contains` reads only the words already in memory and
    // would report the user's saved words as wrong.
    ensureUserDictionary(language);
    QString w = normalizedWord(word);
    qsizetype leading = 0;
    while (leading < w.size() && w.at(leading) == QChar(kPlainApostrophe))
        ++leading;
    w.remove(0, leading);
    // Single letters, words with a digit and tokens of nothing but apostrophes are accepted
    // without a look-up.
    if (w.size() < 2 || std::any_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); }))
        return true;
    if (lookupWithCase(w, language))
        return true;
    if (w.endsWith(QLatin1StringView("'s"), Qt::CaseInsensitive)) {
        // A possessive of a word of two or more letters must be a possessive of a known word.
        return w.size() < 4 || lookupWithCase(w.chopped(2), language);
    }
    if (w.endsWith(QChar(kPlainApostrophe))) {
        qsizetype end = w.size();
        while (end > 0 && w.at(end - 1) == QChar(kPlainApostrophe))
            --end;
        // All closing apostrophes are dropped, so "dogs'" is looked up as "dogs"; a single
        // remaining letter is accepted.
        return end < 2 || lookupWithCase(w.first(end), language);
    }
    return false;
}

MisspelledRanges SpellService::Private::checkText(const QString& text, const QString& language)
{
    MisspelledRanges out;
    if (language.isEmpty())
        return out;
    for (const WordToken& token : splitWords(text)) {
        if (!isCorrect(token.text, language))
            out.append({ token.start, token.length });
    }
    return out;
}

std::shared_ptr<const MisspelledRanges> SpellService::Private::cachedCheckText(
    const QString& text, const QString& language)
{
    const QString key = language + QChar(0x1F) + text;
    // Read before the check starts, so that a result worked out while the words change is filed
    // under the older revision and dropped at the next look-up.
    const qint64 r = revision.load();
    {
        const std::lock_guard locked(cacheMutex);
        if (cacheRevision != r) {
            paragraphCache.clear();
            cacheCharacters = 0;
            cacheRevision = r;
        }
        const auto hit = paragraphCache.constFind(key);
        if (hit != paragraphCache.cend())
            return *hit;
    }
    // Runs without `cacheMutex`, so that threads can check different texts at the same time and a
    // dictionary load does not hold up cache hits.
    auto ranges = std::make_shared<const MisspelledRanges>(checkText(text, language));
    storeInCache(key, r, ranges);
    return ranges;
}

void SpellService::Private::storeInCache(
    const QString& key, qint64 revisionChecked, std::shared_ptr<const MisspelledRanges> ranges)
{
    if (key.size() > kMaxCachedCharacters)
        return;
    const std::lock_guard locked(cacheMutex);
    // Another thread has moved the cache to a different revision meanwhile: a result checked at 5
    // must not enter a cache that now holds for 6.
    if (cacheRevision != revisionChecked)
        return;
    // The new key is counted before it is added: 8,388,000 characters held plus a key of 1,000
    // exceed the limit of 8,388,608, so the cache is emptied and starts again with this entry.
    if (paragraphCache.size() > kMaxCachedParagraphs || cacheCharacters + key.size() > kMaxCachedCharacters) {
        paragraphCache.clear();
        cacheCharacters = 0;
    }
    // Two threads may have checked the same text; the later store wins and the count stays exact.
    const auto old = paragraphCache.constFind(key);
    if (old == paragraphCache.cend())
        cacheCharacters += key.size();
    paragraphCache.insert(key, std::move(ranges));
}

void SpellService::Private::checkParagraph(
    const model::DocumentData& data, const model::Story& story, int index, QList<Misspelling>* out)
{
    const model::StoryParagraph paragraph = story.paragraph(index);
    if (paragraph.length == 0)
        return;
    const QList<LanguageRange> ranges = languageRanges(data, story, paragraph);
    if (ranges.isEmpty())
        return;
    const QString text = story.text(paragraph.start, paragraph.length);
    if (ranges.size() == 1) {
        const QString& language = ranges.constFirst().language;
        if (language.isEmpty())
            return;
        for (const auto& [start, length] : *cachedCheckText(text, language)) {
            out->append(Misspelling {
                story.id, paragraph.start + start, length, spanWord(text, start, length), language });
        }
        return;
    }
    // Splitting the whole paragraph, not each range, keeps a word in one piece when its language
    // changes midway; its first character decides the dictionary. These results are not cached, as
    // the key has room for one language.
    for (const WordToken& token : splitWords(text)) {
        const int position = paragraph.start + token.start;
        const auto range = std::find_if(ranges.cbegin(), ranges.cend(),
            [position](const LanguageRange& r) { return position >= r.start && position < r.end; });
        if (range == ranges.cend() || range->language.isEmpty())
            continue;
        if (!isCorrect(token.text, range->language))
            out->append(Misspelling { story.id, position, token.length, token.text, range->language });
    }
}

std::optional<Misspelling> SpellService::Private::firstMisspellingFrom(
    const model::DocumentData& data, core::Id storyId, int fromParagraph, int fromPosition)
{
    const model::Story* story = data.story(storyId);
    if (!story)
        return std::nullopt;
    QList<Misspelling> found;
    for (int p = std::max(fromParagraph, 0); p < story->paragraphCount(); ++p) {
        found.clear();
        checkParagraph(data, *story, p, &found);
        for (const Misspelling& m : std::as_const(found)) {
            // Compares word starts, so with `fromPosition` 12 a word at 10 to 15 is passed over.
            // The paragraph is checked whole even when the search begins inside it, which lets it
            // use the cache.
            if (m.start >= fromPosition)
                return m;
        }
    }
    return std::nullopt;
}

} // namespace qv::services
