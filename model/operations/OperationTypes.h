#pragma once

// Argument types of Document operations.

#include "core/Id.h"
#include "model/geometry/TransformMath.h"

#include <QPointF>

#include <optional>

namespace qv::model {

/// Object flags to set; a flag without a value is left as each object has it.
struct ObjectFlags
{
    std::optional<bool> locked;
    std::optional<bool> hidden;
    std::optional<bool> nonPrinting;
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

/// Where `Document::pasteObjects` puts a fragment's objects.
struct PastePlacement
{
    qv::core::Id page = qv::core::kNoId; ///< document or master page that receives the objects
    QPointF offset; ///< added to the objects' page-relative positions, in points
    qv::core::Id layer = qv::core::kNoId; ///< receiving layer; 0 or an unknown one: the default layer
    bool layersByName = false; ///< put each object on the layer named like its fragment layer, when found
};

} // namespace qv::model
