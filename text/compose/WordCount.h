#pragma once

#include <QString>

namespace qv::text {

/// Number of words in `text`: runs of letters and digits, with apostrophes and soft hyphens
/// continuing a word (they never start one being counted).
int countWords(const QString& text);

} // namespace qv::text
