#pragma once

// The tool keys of character and paragraph formatting, in the order agents see them, each with its
// description.

#include "vocabulary/KeyVocabulary.h"

#include <QString>

namespace qv::vocabulary {

/// The 34 character keys (a new list on every call).
KeyList characterKeys();

/// The 53 paragraph keys (a new list on every call).
KeyList paragraphKeys();

/// The description of a property key from the fixed description table, or an empty text.
QString keyDescription(const QString& key);

} // namespace qv::vocabulary
