#include "services/hyphenation/HyphenationExceptions.h"

#include "model/document/Document.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace qv::services::HyphenationExceptions {

namespace {

/// How a stored word marks a place where it may be hyphenated.
constexpr char16_t kHyphenationMark = u'~';

QString hyphenationText(const char* text)
{
    return QCoreApplication::translate("qv::services::HyphenationExceptions", text);
}

/// The characters a user may type for a place where the word may be hyphenated.
bool isHyphenationMark(char32_t c)
{
    return c == u'~' || c == u'-' || c == 0x00AD /* soft hyphen */ || c == 0x2010 /* hyphen */;
}

bool isApostrophe(char32_t c)
{
    return c == u'\'' || c == 0x2019 /* right single quotation mark */;
}

} // namespace

QString validate(const QString& text, QString* error)
{
    const QString trimmed = text.trimmed();
    QString word;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        char32_t c = trimmed.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < trimmed.size() && trimmed.at(i + 1).isLowSurrogate())
        {
            c = QChar::surrogateToUcs4(trimmed.at(i), trimmed.at(i + 1));
            ++i;
        }
        if (isHyphenationMark(c)) {
            if (!word.isEmpty() && !word.endsWith(kHyphenationMark))
                word += kHyphenationMark;
        } else if (isApostrophe(c)) {
            word += u'\'';
        } else if (QChar::isLetter(c)) {
            word += QStringView(QChar::fromUcs4(c));
        } else {
            if (error)
                *error = hyphenationText(
                    "\"%1\" is not a word: use letters, with ~ or - where it may be hyphenated.")
                             .arg(trimmed);
            return {};
        }
    }
    while (word.endsWith(kHyphenationMark))
        word.chop(1);
    // Characters, not code units: a letter beyond the Basic Multilingual Plane is one.
    const qsizetype characters = QStringView(word).toUcs4().size() - word.count(kHyphenationMark);
    if (characters < 2) {
        if (error)
            *error = hyphenationText("Enter a word of at least two letters.");
        return {};
    }
    return word;
}

QString sortKey(const QString& word)
{
    return word.toLower().remove(kHyphenationMark);
}

QString displayForm(const QString& word)
{
    return QString(word).replace(kHyphenationMark, u'-');
}

QStringList sortedWords(const qv::model::Document& document)
{
    const QStringList& words = document.data()->settings.hyphenationExceptions;
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(words.size());
    for (const QString& word : words)
        keyed.append({ sortKey(word), word });
    // By key alone: words of equal keys come in no particular order.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(keyed.size());
    for (const auto& entry : std::as_const(keyed))
        sorted.append(entry.second);
    return sorted;
}

} // namespace qv::services::HyphenationExceptions
