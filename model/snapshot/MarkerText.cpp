/*
 * Turns a marker character in text into the string shown for it, reading page labels, the section
 * marker and footnote settings from the snapshot and the position from the caller's context.
 */
#include "model/snapshot/DocumentData.h"
#include "model/story/PageNumbering.h"
#include "model/snapshot/SnapshotCaches.h"

namespace qv::model {

QString DocumentData::markerText(QChar marker, const MarkerContext& context) const
{
    // A negative page index means the text has no page, so the context's fallback stands in; the
    // next and previous page markers also end here when their own index is negative.
    const auto currentPage = [&] {
        return context.pageIndex < 0 ? context.fallback : pageLabelAt(context.pageIndex);
    };
    switch (marker.unicode()) {
    case kMarkerPageNumber:
        return currentPage();
    case kMarkerNextPageNumber:
        return context.nextPageIndex >= 0 ? pageLabelAt(context.nextPageIndex) : currentPage();
    case kMarkerPreviousPageNumber:
        return context.previousPageIndex >= 0 ? pageLabelAt(context.previousPageIndex) : currentPage();
    case kMarkerSection:
        return context.pageIndex < 0 ? QString() : sectionAt(context.pageIndex).marker;
    case kMarkerLastPageNumber:
        // Labels use zero-based indexes: with 12 pages, the last is 11.
        return pages.isEmpty() ? QString() : pageLabelAt(int(pages.size()) - 1);
    case kMarkerFileName:
        return context.fileName;
    case kMarkerFootnoteNumber: {
        const FootnoteOptions& footnotes = settings.footnotes;
        return footnotes.prefix + formatStyledNumber(context.footnoteNumber, footnotes.style)
            + footnotes.suffix;
    }
    default:
        return QString(marker);
    }
}

} // namespace qv::model
