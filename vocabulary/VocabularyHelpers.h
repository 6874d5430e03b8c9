#pragma once

// Small rules the vocabulary shares with the property codec and the argument checks.

#include "vocabulary/KeyVocabulary.h"

#include <QString>

namespace qv::vocabulary {

/// The tool key of a model property name: every upper-case letter lowered, with an underscore
/// before it unless it starts the key ("fontFamily" gives "font_family").
QString snakeCase(const QString& propertyName);

/// The keys of the PDF options object: the top-level members of a saved PDF preset in ascending
/// order, each with an empty description.
KeyList pdfOptionKeys();

/// The keys of the preflight rules object: the rule identifiers in rule order, each with an empty
/// description.
KeyList preflightRuleKeys();

} // namespace qv::vocabulary
