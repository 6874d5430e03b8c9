#pragma once

// How numbers and ids travel in tool JSON: every real number an answer holds is rounded the same
// way, and every JSON number that names a record becomes an id by the same rule.

#include "core/Id.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace qv::headless {

/// `x` rounded to four decimals (halves away from zero after the scaling); a zero result, -0
/// included, is +0, so that answers never show "-0".
double roundForJson(double x);

/// The id a JSON number names: its fraction dropped. Negative, non-finite and numbers from 2^53 on
/// name no record (nothing), so an out-of-range number is never cast to an id.
std::optional<qv::core::Id> idFromJson(double number);

/// The id a JSON value names when it is a number (see the double overload); nothing otherwise.
std::optional<qv::core::Id> idFromJson(const QJsonValue& value);

/// The id as a JSON number.
QJsonValue idToJson(qv::core::Id id);

/// The ids as JSON numbers, in list order.
QJsonArray idsToJson(const QList<qv::core::Id>& ids);

} // namespace qv::headless
