#pragma once

// Refusal messages that more than one file of operations gives.

#include <QString>

namespace qv::model {

inline const QString kNoSuchObject = QStringLiteral("No such object.");
inline const QString kNoSuchTable = QStringLiteral("No such table.");
inline const QString kNoSuchRow = QStringLiteral("No such row.");
inline const QString kNoSuchColumn = QStringLiteral("No such column.");
inline const QString kNoSuchCell = QStringLiteral("No such cell.");

} // namespace qv::model
