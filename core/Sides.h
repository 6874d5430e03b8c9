#pragma once

namespace qv::core {

/// Four lengths in points: margins, bleed, slug, insets, wrap offsets.
struct Sides
{
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;

    /// Exact comparison; any NaN makes the two unequal.
    friend bool operator==(const Sides& a, const Sides& b)
    {
        return a.top == b.top && a.bottom == b.bottom && a.left == b.left && a.right == b.right;
    }
};

} // namespace qv::core
