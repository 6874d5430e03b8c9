#pragma once

// Argument types of Document operations.

#include "core/Id.h"
#include "core/Sides.h"
#include "model/ObjectProps.h"
#include "model/Table.h"
#include "model/geometry/TransformMath.h"

#include <QPointF>
#include <QTransform>

#include <functional>
#include <optional>

namespace qv::model {

/// Object flags to set; a flag without a value is left as each object has it.
struct ObjectFlags
{
    std::optional<bool> locked;
    std::optional<bool> hidden;
    std::optional<bool> nonPrinting;
};

/// One object's share of `applyEachObjectProps`: the properties to lay over its own.
struct ObjectPropsEdit
{
    qv::core::Id id = qv::core::kNoId;
    ObjectProps props;
};

/// Where `arrangeObjects` moves objects in their stack.
enum class ArrangeMode { bringToFront, bringForward, sendBackward, sendToBack };

/// What `alignObjects` and `distributeObjects` line the objects up against.
enum class AlignTo { selection, keyObject, margins, page, spread };

/// Which overrides applying a paragraph style (or clearing overrides) removes.
enum class ClearOverrides : qint32 { none = 0, character = 1, paragraph = 2, all = 3 };

/// Which records `Document::loadStyles` takes from the source, and whether they replace same-named ones.
struct LoadStylesOptions
{
    bool paragraphStyles = false; ///< every paragraph style of the source
    bool characterStyles = false; ///< every character style
    bool objectStyles = false; ///< every object style
    bool swatches = false; ///< every swatch
    bool overwriteExisting = false; ///< same-named records take the source's definition
};

/// Where the layout shows an object anchored in text: the page, and the transform from the
/// coordinates the object's own transform maps into (its place beside its anchor) into that page's
/// spread.
struct AnchoredShowing
{
    qv::core::Id page = qv::core::kNoId;
    QTransform toSpread;
};

/// The layout's answer for an anchored object (by id); none while no page shows it.
using AnchoredShowingLookup = std::function<std::optional<AnchoredShowing>(qv::core::Id object)>;

/// Where `Document::pasteObjects` puts a fragment's objects.
struct PastePlacement
{
    qv::core::Id page = qv::core::kNoId; ///< document or master page that receives the objects
    QPointF offset; ///< added to the objects' page-relative positions, in points
    qv::core::Id layer = qv::core::kNoId; ///< receiving layer; 0 or an unknown one: the default layer
    bool layersByName = false; ///< put each object on the layer named like its fragment layer, when found
};

/// Cell options to apply over a range of cells; unset fields are left as they are.
struct CellOptions
{
    std::optional<qv::core::Sides> insets;
    std::optional<CellVerticalAlign> verticalAlign;
    std::optional<int> rotation; ///< degrees; any value, reduced to a quarter turn
    std::optional<qv::core::Id> fillSwatch;
    std::optional<double> fillTint; ///< percent
    std::optional<BorderLine> top; ///< top line of the range's first row
    std::optional<BorderLine> bottom; ///< bottom line of the range's last row
    std::optional<BorderLine> left; ///< left line of the range's first column
    std::optional<BorderLine> right; ///< right line of the range's last column
    std::optional<BorderLine> innerHorizontal; ///< lines between the range's rows
    std::optional<BorderLine> innerVertical; ///< lines between the range's columns
};

/// Table-wide options; unset fields are left as they are.
struct TableOptions
{
    std::optional<int> headerRows;
    std::optional<int> footerRows;
    std::optional<double> spaceBefore;
    std::optional<double> spaceAfter;
    std::optional<BorderLine> border;
    std::optional<AlternatingFills> alternating;
    std::optional<int> alternatingFirstCount;
    std::optional<qv::core::Id> alternatingFirstSwatch;
    std::optional<double> alternatingFirstTint;
    std::optional<int> alternatingSecondCount;
    std::optional<qv::core::Id> alternatingSecondSwatch;
    std::optional<double> alternatingSecondTint;
};

} // namespace qv::model
