#include "services/spelling/SpellWords.h"

#include <QRegularExpression>

namespace qv::services {

namespace {

/// Characters between words besides white space: no-break and figure spaces, the line and
/// paragraph separators, the narrow no-break space, the object replacement character.
bool isWordSeparator(QChar c)
{
    if (c.isSpace())
        return true;
    switch (c.unicode()) {
    case 0x00A0:
    case 0x2007:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0xFFFC:
        return true;
    default:
        // The story text marks page numbers and other variables with private-use characters.
        return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF;
    }
}

bool isWordCharacter(QChar c)
{
    return c.isLetter() || c.isMark() || c.isDigit();
}

/// One word that begins at `begin` inside the chunk [begin, chunkEnd): its end.
qsizetype wordEnd(QStringView text, qsizetype begin, qsizetype chunkEnd)
{
    qsizetype end = begin;
    while (end < chunkEnd) {
        const QChar c = text[end];
        if (isWordCharacter(c)) {
            ++end;
            continue;
        }
        // An apostrophe or a soft hyphen joins two word characters, never ends a word.
        const bool joiner = isApostrophe(c) || c == QChar(kSoftHyphen);
        if (!joiner || end + 1 >= chunkEnd || !isWordCharacter(text[end + 1]))
            break;
        end += 2;
    }
    return end;
}

/// Appends the words of one chunk (not a web address) to `out`.
void splitChunk(QStringView text, qsizetype chunkStart, qsizetype chunkEnd, QList<WordToken>* out)
{
    qsizetype i = chunkStart;
    while (i < chunkEnd) {
        if (!isWordCharacter(text[i])) {
            ++i;
            continue;
        }
        const qsizetype end = wordEnd(text, i, chunkEnd);
        const QStringView span = text.sliced(i, end - i);
        const bool hasDigit = std::any_of(span.begin(), span.end(), [](QChar c) { return c.isDigit(); });
        if (!hasDigit) {
            QString word = normalizedWord(span);
            if (word.size() > 1)
                out->append(WordToken { int(i), int(end - i), std::move(word) });
        }
        i = std::max(end, i + 1);
    }
}

} // namespace

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == u'\u2019' || c == u'\u02BC';
}

bool isAllUpper(QStringView word)
{
    bool anyLetter = false;
    for (const QChar c : word) {
        if (!c.isLetter())
            continue;
        if (!c.isUpper())
            return false;
        anyLetter = true;
    }
    return anyLetter;
}

QString normalizedWord(QStringView word)
{
    QString out;
    out.reserve(word.size());
    for (const QChar c : word) {
        if (c == QChar(kSoftHyphen))
            continue;
        out.append(isApostrophe(c) ? QChar(kPlainApostrophe) : c);
    }
    return out;
}

bool isWebAddress(QStringView chunk)
{
    if (chunk.contains(u"://"))
        return true;
    if (chunk.startsWith(u"www.", Qt::CaseInsensitive))
        return true;
    const qsizetype at = chunk.indexOf(u'@', 1);
    if (at > 0 && chunk.indexOf(u'.', at + 1) >= 0)
        return true;
    // The host-name expression needs a full stop; most chunks have none and skip the match.
    if (!chunk.contains(u'.'))
        return false;
    static const QRegularExpression kHostName(
        QStringLiteral(R"(^[A-Za-z0-9_-]+(\.[A-Za-z0-9_-]+)*\.[A-Za-z]{2,10}(/\S*)?[.,;:!?)\]]*$)"));
    return kHostName.matchView(chunk).hasMatch();
}

QList<WordToken> splitWords(QStringView text)
{
    QList<WordToken> words;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        if (isWordSeparator(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && !isWordSeparator(text[end]))
            ++end;
        if (!isWebAddress(text.sliced(i, end - i)))
            splitChunk(text, i, end, &words);
        i = end;
    }
    return words;
}

} // namespace qv::services
