// Path data from agents ("d" of path objects): the reader must end on any text, give only finite
// points, and what the writer makes of its result must read back to as many subpaths, closed or
// open as before (points may merge where rounding joins a closing point to the first).
//
// Input: the path data in UTF-8.

#include "headless/codec/PathData.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool allPointsFinite(const QList<qv::model::Subpath>& subpaths)
{
    for (const qv::model::Subpath& path : subpaths) {
        for (const qv::model::PathPoint& point : path.points) {
            for (const QPointF& p : { point.pos, point.in, point.out }) {
                if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<qv::model::Subpath> subpaths;
    QString error;
    if (!qv::headless::readPathData(text, subpaths, error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (subpaths.isEmpty() || !allPointsFinite(subpaths))
        std::abort();
    for (const qv::model::Subpath& path : subpaths) {
        if (path.points.size() < 2)
            std::abort();
    }
    const QString written = qv::headless::pathDataText(subpaths);
    QList<qv::model::Subpath> again;
    if (!qv::headless::readPathData(written, again, error) || again.size() != subpaths.size())
        std::abort();
    for (qsizetype i = 0; i < again.size(); ++i) {
        if (again.at(i).closed != subpaths.at(i).closed)
            std::abort();
    }
    return 0;
}
