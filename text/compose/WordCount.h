#pragma once

#include <QString>

namespace qv::text {

/// Number of words in `text`: runs of letters and digits, with apostrophes and soft hyphens
/// inside a word continuing it. The one word rule of every text count.
int countWords(const QString& text);

} // namespace qv::text
