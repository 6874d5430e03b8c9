#pragma once

// How the spelling checker cuts text into words and reads the forms of a word.

#include <QList>
#include <QString>
#include <QStringView>

namespace qv::services {

/// One word found in a text.
struct WordToken
{
    int start = 0; ///< position of its first character in the text given
    int length = 0; ///< characters it spans there, soft hyphens included
    QString text; ///< the word as checked: soft hyphens removed, apostrophes as U+0027

    /// Member-wise comparison.
    friend bool operator==(const WordToken&, const WordToken&) = default;
};

/// The apostrophe a word is looked up with.
inline constexpr char16_t kPlainApostrophe = u'\'';
/// The soft hyphen, which the checker ignores inside a word.
inline constexpr char16_t kSoftHyphen = u'\u00AD';

/// U+0027, U+2019 or U+02BC.
bool isApostrophe(QChar c);
/// At least one letter, and every letter upper case.
bool isAllUpper(QStringView word);
/// `word` with every apostrophe variant as U+0027 and every soft hyphen removed.
QString normalizedWord(QStringView word);
/// Whether a chunk of text between separators looks like a web or e-mail address (not checked).
bool isWebAddress(QStringView chunk);
/// The words of a text worth checking: runs of letters, marks and digits (joined by an apostrophe
/// or a soft hyphen between two of them), outside web addresses, without digits, of two or more
/// characters.
QList<WordToken> splitWords(QStringView text);

} // namespace qv::services
