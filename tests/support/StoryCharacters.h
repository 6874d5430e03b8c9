#pragma once

// Story text's special characters as Qt values, for building and expecting story texts.

#include "core/SpecialCharacters.h"

#include <QChar>
#include <QString>

/// A paragraph break.
inline const QChar kBreak(qv::core::kParagraphSeparator);
/// A paragraph break as text.
inline const QString kParagraph(kBreak);
/// The character that holds an anchored or inline object's place.
inline const QChar kObject(qv::core::kObjectReplacement);
