/*
 * Picks a fallback title for a PDF export; options and document settings both outrank the display
 * name.
 */
#include "services/output/OutputOptions.h"

#include "model/snapshot/DocumentData.h"

namespace qv::services {

void titleUntitledPdf(qv::io::PdfExportOptions& options, const qv::model::DocumentData& data, const QString& displayName)
{
    if (options.title.isEmpty() && data.settings.title.isEmpty())
        options.title = displayName;
}

} // namespace qv::services
