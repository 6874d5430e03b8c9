/*
 * Answers two questions about an open document from its current snapshot, without changing the
 * document. The preflight gathers the snapshot, layout view, links, profile and system fonts into
 * one input and hands back the result directly. The contents check builds the table's text afresh
 * and compares it with what its story holds.
 */
#include "headless/additions/ServiceChecks.h"

#include "model/document/Document.h"
#include "model/fragments/Fragments.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/preflight/checks/PreflightCheck.h"
#include "services/session/OpenDocument.h"
#include "services/toc/TocService.h"

namespace qv::headless {

qv::services::PreflightResult runPreflightNow(
    const qv::services::OpenDocument& document, const qv::services::PreflightProfile& profile)
{
    qv::services::PreflightCheckInput input;
    input.document = document.document()->data();
    // A document without a layout or link service is still checked; that part of the input then
    // keeps its default value.
    if (const qv::services::LayoutService* layout = document.layoutService())
        input.layout = layout->view();
    if (const qv::services::LinkService* links = document.linkService())
        input.links = links->links();
    input.profile = profile;
    input.fonts = qv::services::PreflightFonts::system();
    return qv::services::runPreflight(input, nullptr);
}

bool isTableOfContentsOutOfDate(const qv::services::OpenDocument& document, qv::core::Id toc)
{
    // Holding the shared pointer keeps `spec` and `story` valid until the function returns.
    const std::shared_ptr<const qv::model::DocumentData> snapshot = document.document()->data();
    for (const qv::model::TocSpec& spec : snapshot->settings.tocs) {
        if (spec.id != toc)
            continue;
        const qv::model::Story* story = snapshot->story(spec.story);
        if (!story)
            return false;
        const qv::services::TocService& service = *document.tocService();
        const qv::model::StoryFragment built
            = service.buildFragment(spec, service.collectEntries(spec), service.tabPosition(spec.story));
        // Only the plain text counts, so a difference in formatting alone does not make the table
        // out of date.
        return built.text != story->plainText();
    }
    return false;
}

} // namespace qv::headless
