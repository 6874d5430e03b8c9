#include "text/compose/FrameColumns.h"

#include "model/ObjectAppearance.h"
#include "model/PageObject.h"
#include "model/PropertyValues.h"
#include "model/snapshot/DocumentData.h"
#include "text/compose/FrameAreas.h"

#include <algorithm>
#include <cmath>

namespace qv::text {

namespace {

/// Narrowest inner width of a frame; a frame too narrow for its insets still gets one column.
constexpr double kMinInnerWidth = 1;
/// Narrowest column a frame's column count may produce before it falls back to one column.
constexpr double kMinColumnWidth = 1;
/// Slack that lets fixed-width columns that fit exactly count as fitting despite rounding.
constexpr double kColumnFitSlack = 1e-6;

/// A column count computed in doubles, made an int within [1, kMaxFrameColumns]; NaN gives 1.
int boundedColumnCount(double count)
{
    if (!(count >= 1))
        return 1;
    return count >= detail::kMaxFrameColumns ? detail::kMaxFrameColumns : int(count);
}

} // namespace

FrameColumns frameColumns(const qv::model::TextFrameOptions& options, double innerWidth)
{
    if (!(innerWidth >= kMinInnerWidth))
        innerWidth = kMinInnerWidth;
    FrameColumns split;
    // An infinite gutter would turn the first column's x into inf * 0.
    split.gutter = std::isfinite(options.gutter) ? std::max(0.0, options.gutter) : 0.0;
    split.width = innerWidth;
    if (options.fixedColumnWidth && options.columnWidth > kMinColumnWidth) {
        split.count = boundedColumnCount(
            std::floor((innerWidth + split.gutter + kColumnFitSlack) / (options.columnWidth + split.gutter)));
        split.width = std::min(innerWidth, options.columnWidth);
        return split;
    }
    // The asked-for count decides whether the columns are wide enough; only a count that passes
    // is then clamped, so a frame too narrow for its columns still gets one.
    const double requested = std::max(options.columns, 1);
    const double width = (innerWidth - (requested - 1) * split.gutter) / requested;
    if (!(width >= kMinColumnWidth))
        return split;
    if (requested > detail::kMaxFrameColumns) {
        split.count = detail::kMaxFrameColumns;
        split.width = (innerWidth - (split.count - 1) * split.gutter) / split.count;
    } else {
        split.count = int(requested);
        split.width = width;
    }
    return split;
}

double frameColumnWidth(const qv::model::DocumentData& document, qv::core::Id frame)
{
    const qv::model::PageObject* object = document.object(frame);
    if (!object)
        return 0;
    const qv::model::TextFrameOptions options = document.appearance(*object).textFrame;
    return frameColumns(options, object->rect.width() - options.insets.left - options.insets.right).width;
}

} // namespace qv::text
