#include "services/spelling/WordList.h"

#include "io/Inflate.h"
#include "services/spelling/SpellingResources.h"

#include <QFile>
#include <QtEndian>

#include <mutex>

namespace qv::services {

namespace {

/// Bytes of the payload length that leads a word-list resource.
constexpr qsizetype kWordListHeaderBytes = 4;

QSet<QString> loadWordListResource(const QString& name)
{
    QFile file(wordListResourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readWordList(file.readAll());
}

} // namespace

QSet<QString> readWordList(const QByteArray& bytes)
{
    if (bytes.size() < kWordListHeaderBytes)
        return {};
    const quint32 declared = qFromBigEndian<quint32>(bytes.constData());
    if (declared > kMaxWordListBytes)
        return {};
    // The stream qCompress writes, decoded with a hard limit: a corrupt or hostile header cannot
    // make the reader allocate or inflate more than it declares.
    const io::InflateResult payload = io::zlibDecompress(bytes.mid(kWordListHeaderBytes), declared);
    if (!payload.ok || payload.data.size() != qsizetype(declared))
        return {};
    const QString text = QString::fromUtf8(payload.data);
    QSet<QString> words;
    words.reserve(text.count(u'\n') + 1);
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts))
        words.insert(line.toString());
    return words;
}

const BuiltInWordLists& builtInWordLists()
{
    static BuiltInWordLists lists;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        initSpellingResources();
        lists.common = loadWordListResource(QStringLiteral("en-common"));
        lists.us = loadWordListResource(QStringLiteral("en-US"));
        lists.british = loadWordListResource(QStringLiteral("en-GB"));
    });
    return lists;
}

const QSet<QString>& wordListFor(const QString& dictionaryLanguage)
{
    const BuiltInWordLists& lists = builtInWordLists();
    return dictionaryLanguage == QLatin1StringView("en-GB") ? lists.british : lists.us;
}

} // namespace qv::services
