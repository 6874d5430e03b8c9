#pragma once

// What both programs settle about an output before it runs: the title an untitled PDF takes.

#include "io/pdf/options/PdfExportOptions.h"

#include <QString>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::services {

/// Gives options without a title the document's display name when the document has no title
/// setting either; a document title stays the export's to use.
void titleUntitledPdf(qv::io::PdfExportOptions& options, const qv::model::DocumentData& data, const QString& displayName);

} // namespace qv::services
