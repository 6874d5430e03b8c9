#pragma once

// What an output job reads in place of the open document: all of it immutable or the job's own
// copy, taken on the GUI thread, so that the edits made while the job runs never reach it. Both
// programs take their captures here.

#include "color/ColorEngine.h"
#include "text/results/LayoutSnapshot.h"

#include <memory>

namespace qv::model {
class Document;
class DocumentData;
} // namespace qv::model

namespace qv::render {
class ImageSource;
} // namespace qv::render

namespace qv::services {

class LayoutService;
class LinkService;

/// The inputs of one output job. A default capture holds null pointers, an empty layout and a
/// default colour engine.
struct OutputCapture
{
    std::shared_ptr<const qv::model::DocumentData> snapshot; ///< the document as it was at the start
    qv::text::LayoutSnapshot layout; ///< its text layout (a shared handle)
    qv::color::ColorEngine engine; ///< a copy of the document's colour engine
    std::shared_ptr<qv::render::ImageSource> images; ///< where placed images are read from
};

/// Fills `capture` from the document's current snapshot, the layout service's current layout, a
/// copy of `engine` and the links' image source; false, leaving `capture` as it was, when the layout
/// service makes no text layout. It does not wait: the caller decides whether the layout must be
/// complete first. GUI thread only.
bool captureOutput(const qv::model::Document& document, const LayoutService& layout, const LinkService& links,
    const qv::color::ColorEngine& engine, OutputCapture& capture);

} // namespace qv::services
