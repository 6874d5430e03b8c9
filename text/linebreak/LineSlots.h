#pragma once

#include <QVarLengthArray>

#include <functional>

namespace qv::text {

/// What the line breaker asks a line provider for one line slot.
struct LineRequest
{
    int index = 0;               ///< slot number in the paragraph, 0 = first
    double previousBaseline = 0; ///< baseline of the previous line, in the provider's coordinates
    double leading = 0;          ///< line advance of this line
    double ascent = 0;           ///< height of the line above its baseline
    double descent = 0;          ///< depth of the line below its baseline
    double capHeight = 0;        ///< cap height of the line's fonts
    double xHeight = 0;          ///< x-height of the line's fonts
    bool alignToGrid = false;    ///< the paragraph aligns to the baseline grid
    bool probe = false;          ///< a look-ahead request while searching; providers ignore it
};

/// One free horizontal piece of a line slot.
struct LineInterval
{
    double left = 0;
    double right = 0;
};

/// Where a provider puts a line slot.
struct LinePlacement
{
    double baseline = 0; ///< where the line's baseline goes
    double left = 0;     ///< left edge of the line area
    double right = 0;    ///< right edge of the line area
    /// When not empty, the free pieces at this baseline (text wrap); the line is set into
    /// them instead of [left, right]. Two pieces are kept without allocating.
    QVarLengthArray<LineInterval, 2> intervals;
    int column = 0;        ///< column index of the slot
    bool reusable = false; ///< the same extent holds for the next lines of this column
};

/// Answers line slot requests; called synchronously by the line breaker.
using LineProvider = std::function<LinePlacement(const LineRequest&)>;

/// The simplest provider: lines of one width stacked by their leading.
struct SimpleLineProvider
{
    double width = 0;                          ///< width of every line unless `widthFor` is set
    double left = 0;                           ///< left edge of every line
    bool firstLineUsesAscent = false;          ///< the first baseline lies one ascent (not one leading) down
    std::function<double(int line)> widthFor;  ///< optional width per slot; answers are then not reusable
    std::function<double(double baseline)> snap; ///< optional grid snap for lines that align to the grid

    /// The placement of one slot.
    LinePlacement operator()(const LineRequest& request) const;
};

} // namespace qv::text
