// The check_spelling tool: the misspelled words of one story or of every story, and the user
// dictionary (list, add, remove), which lives with the settings and is not part of any document.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/Session.h"
#include "services/spelling/SpellService.h"

namespace qv::headless {

using qv::core::Id;

namespace {

/// Replacements listed for one misspelled word.
constexpr int kSuggestionsPerWord = 5;
/// Most misspellings one answer lists, and how many it lists unless told otherwise.
constexpr int kMaxSpellingLimit = 10000;
constexpr int kDefaultSpellingLimit = 200;
/// Longest user word taken: far past any word of a language, and it keeps the word file, which
/// is read whole at start, small.
constexpr int kMaxUserWordLength = 256;
/// Most words one add or remove takes: each word saves the whole word file, so the work of one
/// call grows with the square of its words.
constexpr int kMaxDictionaryWordsPerCall = 1000;

/// True when the text is one word: not empty and without any white space.
bool isSingleWord(const QString& word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word) {
        if (c.isSpace())
            return false;
    }
    return true;
}

} // namespace

HeadlessSession::Result HeadlessSession::checkSpelling(const QJsonObject& args)
{
    ArgReader reader(args);
    const bool withSuggestions = reader.boolean(QStringLiteral("suggestions"), true);
    const int limit = reader.integer(QStringLiteral("limit"), kDefaultSpellingLimit, 1, kMaxSpellingLimit);
    if (!reader.ok())
        return Result::failure(reader.error);
    if (args.contains(QStringLiteral("dictionary")))
        return editUserDictionary(args);
    if (args.contains(QStringLiteral("words")) || args.contains(QStringLiteral("language")))
        return Result::failure(QStringLiteral("\"words\" and \"language\" go with \"dictionary\"."));

    const std::shared_ptr<const qv::model::DocumentData> snapshot = document()->data();
    QList<Id> stories;
    const bool hasStory = args.contains(QStringLiteral("story"));
    const bool hasObject = args.contains(QStringLiteral("object"));
    if (!hasStory && !hasObject) {
        stories = snapshot->storyIds();
    } else {
        const QString key = hasStory ? QStringLiteral("story") : QStringLiteral("object");
        const QJsonObject target = presentMembers(args, { key });
        TextTarget resolved;
        QString error;
        if (!resolveTextTargetIn(*snapshot, target, resolved, error))
            return Result::failure(error);
        if (hasStory && hasObject)
            return Result::failure(QStringLiteral("Give \"story\" or \"object\", not both."));
        stories.append(resolved.story);
    }

    const qv::services::SpellService& spell = *coreSession().spellService();
    int misspellings = 0;
    QJsonArray words;
    for (const Id story : stories) {
        for (const qv::services::Misspelling& found : spell.checkStory(*snapshot, story)) {
            ++misspellings;
            if (words.size() >= limit)
                continue;
            QJsonObject entry {
                { QStringLiteral("story"), idToJson(found.story == qv::core::kNoId ? story : found.story) },
                { QStringLiteral("start"), found.start },
                { QStringLiteral("length"), found.length },
                { QStringLiteral("word"), found.word },
                { QStringLiteral("language"), found.language },
            };
            if (withSuggestions)
                entry.insert(QStringLiteral("suggestions"),
                    QJsonArray::fromStringList(spell.suggestions(found.word, found.language, kSuggestionsPerWord)));
            words.append(entry);
        }
    }
    return Result::success({
        { QStringLiteral("misspellings"), misspellings },
        { QStringLiteral("stories_checked"), stories.size() },
        { QStringLiteral("words"), words },
    });
}

HeadlessSession::Result HeadlessSession::editUserDictionary(const QJsonObject& args)
{
    ArgReader reader(args);
    const QString action = reader.choice(QStringLiteral("dictionary"),
        { QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("remove") }, QString());
    const QString language = reader.choice(QStringLiteral("language"), qv::services::SpellService::languages(),
        QStringLiteral("en-US"));
    if (!reader.ok())
        return Result::failure(reader.error);
    for (const QString& key : { QStringLiteral("story"), QStringLiteral("object") }) {
        if (args.contains(key))
            return Result::failure(
                QStringLiteral("\"%1\" belongs to a spelling check, not to \"dictionary\".").arg(key));
    }
    qv::services::SpellService& spell = *coreSession().spellService();
    QJsonObject answer { { QStringLiteral("language"), language } };
    if (action == QLatin1String("list")) {
        if (args.contains(QStringLiteral("words")))
            return Result::failure(QStringLiteral("\"words\" goes with dictionary add / remove."));
    } else {
        const bool adding = action == QLatin1String("add");
        const QJsonArray given = toArray(args.value(QStringLiteral("words")));
        if (given.isEmpty())
            return Result::failure(QStringLiteral("dictionary %1 needs \"words\".").arg(action));
        if (given.size() > kMaxDictionaryWordsPerCall)
            return Result::failure(QStringLiteral("dictionary %1 takes at most %2 words a call.")
                    .arg(action)
                    .arg(kMaxDictionaryWordsPerCall));
        QJsonArray changed;
        for (const QJsonValue& value : given) {
            const QString word = value.toString().trimmed();
            if (!value.isString() || !isSingleWord(word))
                return Result::failure(QStringLiteral("\"words\" are single words."));
            if (word.size() > kMaxUserWordLength)
                return Result::failure(
                    QStringLiteral("A dictionary word has at most %1 characters.").arg(kMaxUserWordLength));
            const qv::services::DictionaryChange change
                = adding ? spell.addWord(word, language) : spell.removeWord(word, language);
            // A word kept only in memory would be gone next run: the call fails rather than
            // report it as added or removed.
            if (!change.saved)
                return Result::failure(change.message);
            if (change)
                changed.append(word);
        }
        answer.insert(adding ? QStringLiteral("added") : QStringLiteral("removed"), changed);
    }
    answer.insert(QStringLiteral("user_words"), QJsonArray::fromStringList(spell.userWords(language)));
    return Result::success(answer);
}

} // namespace qv::headless
