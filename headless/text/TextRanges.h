#pragma once

// How tools name part of a story: by offsets ("start" / "length"), by an occurrence of a search text
// ("find" / "occurrence") or by paragraphs ("paragraph" / "last_paragraph"), none meaning the whole
// story; and the search text that insert_text and the footnote tool place their content by.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace qv::model {
class Story;
} // namespace qv::model

namespace qv::headless {

/// A range of story characters (a paragraph break and each special character count one).
struct TextRange
{
    int start = 0; ///< first offset
    int length = 0; ///< number of characters

    /// Same start and length.
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

/// Reads the range keys of `args` over `story` and appends the ranges they name to `ranges`: one,
/// or with `allowAll` and "occurrence" "all" one per occurrence of "find". Without "start" the
/// range begins at `defaultStart`. False with the first message; `ranges` is then as it was.
bool readTextRange(const qv::model::Story& story, int defaultStart, const QJsonObject& args, bool allowAll,
    QList<TextRange>& ranges, QString& error);

/// A search text under `key`: tool text with {{markers}}, a line break matching a paragraph break;
/// never empty. False with the message; `out` is then unchanged.
bool readSearchText(const QJsonValue& value, const QString& key, QString& out, QString& error);

/// The offsets of the exact, case-sensitive occurrences of `search` in `text`, in increasing order,
/// never overlapping ("aaaa" holds "aa" at 0 and 2). None for an empty search.
QList<int> findOccurrences(const QString& text, const QString& search);

} // namespace qv::headless
