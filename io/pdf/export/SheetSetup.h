#pragma once

// Where each output sheet lands on its PDF page, and the navigation data (page labels, bookmarks,
// link areas) moved from document pages onto output pages.

#include "io/output/sheets/OutputSheets.h"
#include "io/pdf/finish/FinishInput.h"
#include "io/pdf/options/PdfExportOptions.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QTransform>

#include <vector>

namespace qv::model {
class DocumentData;
}
namespace qv::text {
class LayoutSnapshot;
}

namespace qv::io {

/// One output sheet placed on its PDF page; lengths in points, page coordinates from the top left.
struct SheetSetup
{
    OutputSheet sheet;
    QMarginsF bleed; ///< bleed per sheet edge
    QMarginsF outer; ///< painted area per edge: the bleed, or with the slug the larger of both
    QSizeF media; ///< the PDF page
    QRectF trimBox; ///< the sheet on the PDF page
    QRectF bleedBox; ///< trimBox grown by the bleed
    QRectF outerBox; ///< trimBox grown by `outer`; everything painted is clipped to it
    QTransform toMedia; ///< spread coordinates to PDF page coordinates
};

/// The sheet's place on its PDF page: bleed (from the document or the options), slug when asked for,
/// and room for the printer's marks. False for a sheet without area.
bool makeSheetSetup(const model::DocumentData& document, const OutputSheet& sheet,
    const PdfExportOptions& options, SheetSetup* out);

/// Page-label ranges of the output pages: one per run of sheets that continue one numbering.
std::vector<pdf::PageLabelRange> pageLabelRanges(
    const model::DocumentData& document, const std::vector<SheetSetup>& sheets);

/// Bookmarks on output pages: the tables of contents' headings, then the options' extra bookmarks;
/// those on pages not exported are dropped. Empty unless the options ask for bookmarks.
std::vector<OutlineEntry> outlineEntries(const model::DocumentData& document,
    const text::LayoutSnapshot& layout, const PdfExportOptions& options,
    const std::vector<SheetSetup>& sheets);

/// The options' extra links and the document's hyperlink areas on output pages. Empty unless the
/// options ask for hyperlinks; under a PDF/X standard empty too, with a warning when links were there.
std::vector<LinkArea> linkAreas(const model::DocumentData& document, const text::LayoutSnapshot& layout,
    const PdfExportOptions& options, const std::vector<SheetSetup>& sheets, QStringList* warnings);

} // namespace qv::io
