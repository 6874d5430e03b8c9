// The path data writer: subpaths of Bézier points as "M", "L", "C" and "Z" commands.

#include "headless/codec/JsonNumbers.h"
#include "headless/codec/PathData.h"

#include <QStringList>

namespace qv::headless {

using qv::model::PathPoint;
using qv::model::Subpath;

namespace {

/// Significant digits of a written coordinate (after the rounding to four decimals).
constexpr int kPathDataDigits = 6;

QString pathCoordinate(double value)
{
    return QString::number(roundForJson(value), 'g', kPathDataDigits);
}

QString pathPair(const QPointF& point, const QTransform& transform)
{
    const QPointF mapped = transform.map(point);
    return pathCoordinate(mapped.x()) + u' ' + pathCoordinate(mapped.y());
}

/// The segment from `from` to `to`, or nothing for the straight closing segment of a closed path.
void appendPathSegment(QStringList& tokens, const PathPoint& from, const PathPoint& to, bool closing,
    const QTransform& transform)
{
    const bool straight = from.out == from.pos && to.in == to.pos;
    if (straight) {
        if (!closing)
            tokens << QStringLiteral("L") << pathPair(to.pos, transform);
        return;
    }
    tokens << QStringLiteral("C") << pathPair(from.out, transform) << pathPair(to.in, transform)
           << pathPair(to.pos, transform);
}

} // namespace

QString pathDataText(const QList<Subpath>& subpaths, const QTransform& transform)
{
    QStringList tokens;
    for (const Subpath& path : subpaths) {
        if (path.points.isEmpty())
            continue;
        tokens << QStringLiteral("M") << pathPair(path.points.constFirst().pos, transform);
        for (qsizetype i = 1; i < path.points.size(); ++i)
            appendPathSegment(tokens, path.points.at(i - 1), path.points.at(i), false, transform);
        if (path.closed) {
            appendPathSegment(tokens, path.points.constLast(), path.points.constFirst(), true, transform);
            tokens << QStringLiteral("Z");
        }
    }
    return tokens.join(u' ');
}

} // namespace qv::headless
