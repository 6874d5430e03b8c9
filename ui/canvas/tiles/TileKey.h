#pragma once

// The address of one canvas tile: a spread (by page key) and a column and row of 512-pixel squares
// counted from the spread's origin at the current scale.

#include <QHashFunctions>
#include <QtGlobal>

namespace qv::ui {

/// Side of a canvas tile in device pixels.
inline constexpr int kTileSize = 512;

/// Names one tile of one spread; columns and rows may be negative (pasteboard left of or above
/// the spread's origin).
struct TileKey
{
    qint64 pageKey = 0; ///< the spread's page key (see `pageKey`)
    int column = 0;
    int row = 0;

    /// Member by member.
    friend bool operator==(const TileKey&, const TileKey&) = default;
};

/// Hash over the three members.
inline size_t qHash(const TileKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.pageKey, key.column, key.row);
}

/// The columns and rows of tiles covering a rectangle.
struct TileRange
{
    int firstColumn = 0;
    int firstRow = 0;
    int lastColumn = 0;
    int lastRow = 0;
};

} // namespace qv::ui
