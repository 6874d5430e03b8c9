#include "text/results/ComposedParagraph.h"

namespace qv::text {

const RunFacePtr& defaultRunFace()
{
    static const RunFacePtr face = std::make_shared<const RunFace>();
    return face;
}

RunFace& GlyphRun::editFace()
{
    if (face.use_count() != 1)
        face = std::make_shared<RunFace>(*face);
    // Made here as a face that may change, or held by nothing else: none other sees the change.
    return const_cast<RunFace&>(*face);
}

} // namespace qv::text
