// Hyphenation input: the first byte picks what the rest is. Even: a pattern
// file, whose words are then hyphenated with it. Odd: a document's exception
// list (one word a line), handed over and then looked up word by word.

#include "text/hyphenation/Hyphenator.h"

#include <QString>
#include <QStringList>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);
    const qv::text::HyphenationLimits limits { 1, data[0] >> 5, (data[0] >> 2) & 7, true };

    if ((data[0] & 1) == 0) {
        const auto set = qv::text::PatternSet::parse(bytes);
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
            (void)set->patternBreaks(word.toLower(), limits.minBefore, limits.minAfter);
        return 0;
    }

    // One hyphenator for every input: loading the patterns is the slow part.
    static qv::text::Hyphenator hyphenator;
    const QString language = data[0] & 2 ? QStringLiteral("en-GB") : QStringLiteral("en_us");
    const QStringList words = text.split(u'\n');
    hyphenator.setExceptions(language, words);
    for (QString word : words) {
        word.remove(u'-');
        (void)hyphenator.hyphenate(word, language, limits);
    }
    return 0;
}
