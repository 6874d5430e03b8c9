#include "headless/codec/JsonNumbers.h"

#include <cmath>

namespace qv::headless {

namespace {

/// Four decimals: what every real number in an answer keeps.
constexpr double kJsonDecimalsScale = 10000.0;

/// The first number past the ids a JSON number holds exactly (2^53): a double above it may already
/// stand for several ids, and the file format stores none beyond it.
constexpr double kFirstInexactId = 9007199254740992.0;

} // namespace

double roundForJson(double x)
{
    // A number so large that the scaling overflows has no decimals left to round.
    if (!std::isfinite(x * kJsonDecimalsScale))
        return x;
    const double rounded = std::round(x * kJsonDecimalsScale) / kJsonDecimalsScale;
    return rounded == 0.0 ? 0.0 : rounded;
}

std::optional<qv::core::Id> idFromJson(double number)
{
    // The comparisons are false for NaN, so it falls out with the rest.
    if (!(number >= 0.0 && number < kFirstInexactId))
        return std::nullopt;
    return static_cast<qv::core::Id>(std::trunc(number));
}

std::optional<qv::core::Id> idFromJson(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return idFromJson(value.toDouble());
}

QJsonValue idToJson(qv::core::Id id)
{
    return QJsonValue(static_cast<double>(id));
}

QJsonArray idsToJson(const QList<qv::core::Id>& ids)
{
    QJsonArray array;
    for (const qv::core::Id id : ids)
        array.append(idToJson(id));
    return array;
}

} // namespace qv::headless
