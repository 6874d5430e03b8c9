// Objects anchored in text: the room they take in their line and where they are drawn.

#include "text/compose/ComposerRecords.h"
#include "text/compose/ShapedTextCache.h"

namespace qv::text::detail {

void Composer::placeInlineObjects(
    QList<AnchoredPlacement>&, const QList<ComposedLine>&, const ShapedEntry&, qv::core::Id, int, int, int)
{
}

} // namespace qv::text::detail
