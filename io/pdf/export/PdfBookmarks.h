#pragma once

#include "io/pdf/options/PdfExportOptions.h"

#include <QList>

namespace qv::model {
class DocumentData;
}

namespace qv::text {
class LayoutSnapshot;
}

namespace qv::io {

/// Bookmarks made from the document's tables of contents: every composed paragraph of a main story
/// whose style a table of contents collects, at that table's level, in reading order (page, then top
/// to bottom, then left to right among headings on one line). Empty without layout or headings.
QList<OutlineEntry> collectPdfBookmarks(
    const model::DocumentData& document, const text::LayoutSnapshot& layout);

} // namespace qv::io
