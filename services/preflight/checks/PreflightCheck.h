#pragma once

// One preflight run: a document snapshot with its layout view and links checked against a
// profile's sixteen rules, on any thread.

#include "services/links/LinkInfo.h"
#include "services/preflight/PreflightProfile.h"
#include "services/preflight/PreflightResult.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace qv::model {
class DocumentData;
}

namespace qv::text {
class FontRegistry;
}

namespace qv::services {

class LayoutView;

/// The two font questions of the text checks. An empty test counts as answering true.
struct PreflightFonts
{
    /// A font test by family and style.
    using Test = std::function<bool(const QString& family, const QString& style)>;

    Test installed; ///< the family has that style installed
    Test embeddable; ///< the face that text in the family and style uses may be embedded

    /// The tests over the process-wide font registry.
    static PreflightFonts system();
    /// The tests over `registry`, which must outlive them.
    static PreflightFonts of(const qv::text::FontRegistry& registry);
};

/// What one run reads; made on the GUI thread and owned by the run.
struct PreflightCheckInput
{
    std::shared_ptr<const qv::model::DocumentData> document; ///< null: the run returns the empty result
    std::shared_ptr<const LayoutView> layout; ///< null without a layout service
    QList<LinkInfo> links; ///< the placed images; empty without a link service
    PreflightProfile profile; ///< the active profile
    PreflightFonts fonts;
};

/// Checks `input` against its profile. `cancel` (may be null) is read, never written: once set,
/// the long loops stop and the run returns what it collected.
PreflightResult runPreflight(const PreflightCheckInput& input, const std::atomic<bool>* cancel);

} // namespace qv::services
