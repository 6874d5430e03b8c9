#pragma once

// The user's hyphenation exception words: a word typed or imported checked and normalised, the
// key that tells two entries for one word, the form shown, and a document's words listed in
// order. The list itself changes only through Document::addHyphenationException and
// Document::removeHyphenationException.

#include <QString>
#include <QStringList>

namespace qv::model {
class Document;
}

namespace qv::services::HyphenationExceptions {

/// The word as stored: letters and apostrophes with "~" between two characters wherever it may
/// be hyphenated ("-", "~", U+00AD and U+2010 are taken as marks, U+2019 as an apostrophe);
/// empty, with the reason in `error` when given, for input that is no acceptable word.
QString validate(const QString& text, QString* error);
/// The comparison key of a word: lower case, without its marks (not trimmed).
QString sortKey(const QString& word);
/// The word as shown to the user, each "~" as "-".
QString displayForm(const QString& word);
/// The document's exception words, sorted by their keys.
QStringList sortedWords(const qv::model::Document& document);

} // namespace qv::services::HyphenationExceptions
