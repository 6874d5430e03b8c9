#include "text/compose/WordCount.h"

namespace qv::text {

int countWords(const QString& text)
{
    int count = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (QChar::isLetterOrNumber(c)) {
            if (!inWord)
                ++count;
            inWord = true;
        } else {
            // An apostrophe or a soft hyphen inside a word joins what follows to it; before a
            // word ('tis) it starts nothing, so the word after it still counts.
            inWord = inWord && (c == U'\'' || c == U'\u2019' || c == U'\u00AD');
        }
    }
    return count;
}

} // namespace qv::text
