// Spelling input: the first byte picks what the rest is. Even: a word-list resource, read and
// its words checked. Odd: a user dictionary or imported word file, read, written back and read
// again unchanged; its text is also cut into words, which are checked and given suggestions.

#include "services/settings/AppPaths.h"
#include "services/spelling/SpellService.h"
#include "services/spelling/SpellService_p.h"
#include "services/spelling/SpellWords.h"
#include "services/spelling/UserDictionaryFile.h"
#include "services/spelling/WordList.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

/// Words of one input checked and given suggestions: suggestions cost a scan of the index each.
constexpr int kWordsChecked = 4;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

/// One service for every input, its user dictionaries in a folder of its own.
qv::services::SpellService& fuzzService()
{
    static QTemporaryDir dataDir;
    static const bool moved
        = qputenv(qv::services::AppPaths::kSettingsDirVariable, dataDir.path().toUtf8());
    static qv::services::SpellService service;
    (void)moved;
    return service;
}

void fuzzWordList(const QByteArray& bytes)
{
    for (const QString& word : qv::services::readWordList(bytes))
        require(!word.isEmpty() && !word.contains(u'\n'));
}

void fuzzUserWords(const QByteArray& bytes)
{
    using namespace qv::services;
    const QSet<QString> words = parseUserDictionary(bytes);
    require(parseUserDictionary(userDictionaryBytes(sortedUserWords(words))) == words);
    for (const QString& word : parseImportedWords(bytes))
        require(!word.isEmpty() && !word.contains(u' ') && !word.startsWith(u'#'));

    const QString text = QString::fromUtf8(bytes);
    SpellService& spell = fuzzService();
    int checked = 0;
    for (const WordToken& token : splitWords(text)) {
        require(token.start >= 0 && token.length > 0 && token.start + token.length <= text.size());
        require(token.text.size() > 1 && token.text.size() <= token.length);
        if (checked++ < kWordsChecked) {
            spell.privateData()->isCorrect(token.text, QStringLiteral("en-GB"));
            for (const QString& s : spell.suggestions(token.text, QStringLiteral("en-US"), 8))
                require(s != token.text);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if ((data[0] & 1) == 0)
        fuzzWordList(bytes);
    else
        fuzzUserWords(bytes);
    return 0;
}
