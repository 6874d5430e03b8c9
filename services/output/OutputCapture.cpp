/*
 * Takes an output job's inputs in one go: the layout is tested before the first write to
 * `capture`, and the four assignments after it have no failing exit between them.
 */
#include "services/output/OutputCapture.h"

#include "model/document/Document.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"

namespace qv::services {

bool captureOutput(const qv::model::Document& document, const LayoutService& layout, const LinkService& links,
    const qv::color::ColorEngine& engine, OutputCapture& capture)
{
    const qv::text::LayoutSnapshot* composed = layout.documentLayout();
    if (!composed)
        return false;
    capture.snapshot = document.data();
    capture.layout = *composed;
    capture.engine = engine;
    capture.images = links.imageSource();
    return true;
}

} // namespace qv::services
