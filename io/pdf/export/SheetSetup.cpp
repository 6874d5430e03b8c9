/*
 * Turns the sheets chosen for an export into page geometry, and moves what the document says about
 * its pages onto the output pages. makeSheetSetup runs first, once for each sheet; page labels,
 * outline entries and link areas are then derived from the complete list of setups, where a
 * setup's position is its output page index. Bookmarks and links arrive by document page and go
 * through PagePlaces, which finds the sheet and the page's corner on it. Whatever belongs to a
 * page that is not exported is dropped.
 */
#include "io/pdf/export/SheetSetup.h"

#include "io/pdf/export/ExportPrechecks.h"
#include "io/pdf/export/PdfBookmarks.h"
#include "model/snapshot/DocumentData.h"
#include "text/query/TextNavigation.h"
#include "text/results/LayoutSnapshot.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace qv::io {

namespace {

/// Where each exported document page went: its sheet and its top-left corner on the output page.
struct PagePlaces
{
    // Both maps are filled together and have the same keys, so once sheet() gives 0 or more,
    // topLeft.at() for that page cannot throw.
    std::map<int, int> sheetOf;
    std::map<int, QPointF> topLeft;

    PagePlaces(const model::DocumentData& document, const std::vector<SheetSetup>& sheets)
    {
        for (size_t k = 0; k < sheets.size(); ++k) {
            for (const int p : sheets[k].sheet.pageIndexes) {
                if (p < 0 || p >= document.pages.size())
                    continue;
                // A page that stands on several sheets keeps the last one: bookmarks and link
                // targets lead there.
                sheetOf[p] = int(k);
                topLeft[p] = sheets[k].toMedia.map(document.pageRect(document.pages[p].id).topLeft());
            }
        }
    }

    // The output page index of a document page, or -1 when the page is not exported.
    int sheet(int page) const
    {
        const auto it = sheetOf.find(page);
        return it == sheetOf.end() ? -1 : it->second;
    }
};

// The letters are the style names PDF page labels use; any other numbering style falls back to
// decimal, D.
char labelStyle(core::NumberStyle style)
{
    switch (style) {
    case core::NumberStyle::lowerAlpha:
        return 'a';
    case core::NumberStyle::upperAlpha:
        return 'A';
    case core::NumberStyle::lowerRoman:
        return 'r';
    case core::NumberStyle::upperRoman:
        return 'R';
    default:
        return 'D';
    }
}

QString twoDecimals(double v)
{
    return QString::number(v, 'f', 2);
}

/// Gathers the hyperlink areas of stories on output pages, each rectangle once.
class LinkCollector
{
public:
    LinkCollector(const model::DocumentData& document, const text::LayoutSnapshot& layout,
        const std::vector<SheetSetup>& sheets, const PagePlaces& places)
        : m_document(document)
        , m_layout(layout)
        , m_sheets(sheets)
        , m_places(places)
    { }

    /// The story's areas (nested content included), only those on `page` when it is not 0.
    void collect(core::Id story, core::Id page = core::kNoId)
    {
        for (const text::RangeArea& area : text::hyperlinkAreas(m_layout, story, true, page)) {
            // For a page whose spread shows no instance of a master story the layout answers with
            // the master spread's own instance, which no output page shows.
            if (page != core::kNoId && area.page != page)
                continue;
            const QString target = area.target.trimmed();
            // An area on a page outside the document's page list finds no entry in the map, so it
            // gets -1 and is skipped below.
            const int sheet = m_places.sheet(m_document.pageIndex(area.page));
            if (target.isEmpty() || sheet < 0)
                continue;
            const SheetSetup& setup = m_sheets[size_t(sheet)];
            for (const QRectF& r : area.rects) {
                // Cut to the outer box, so no link reaches into the space kept for printer's
                // marks; a rectangle wholly outside becomes empty.
                const QRectF rect = setup.toMedia.mapRect(r) & setup.outerBox;
                if (rect.isEmpty())
                    continue;
                // Rounding lets positions such as 10.001 and 10.004 count as one. The last four
                // values go in with a single arg call, so a target that itself contains "%2" is
                // not filled in again.
                const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                        .arg(sheet)
                                        .arg(twoDecimals(rect.x()), twoDecimals(rect.y()),
                                            twoDecimals(rect.width()), target);
                if (m_seen.contains(key))
                    continue;
                m_seen.insert(key);
                // From here on the page is an output page index, not a document page; -1 means the
                // link leads to its target text and not to a page.
                m_areas.push_back({ sheet, rect, target, -1 });
            }
        }
    }

    const std::vector<LinkArea>& areas() const { return m_areas; }

private:
    const model::DocumentData& m_document;
    const text::LayoutSnapshot& m_layout;
    const std::vector<SheetSetup>& m_sheets;
    const PagePlaces& m_places;
    // Kept across collect() calls, because a story may be asked for as a whole and then again page
    // by page.
    QSet<QString> m_seen;
    std::vector<LinkArea> m_areas;
};

std::vector<LinkArea> collectDocumentLinks(const model::DocumentData& document,
    const text::LayoutSnapshot& layout, const std::vector<SheetSetup>& sheets, const PagePlaces& places)
{
    LinkCollector collector(document, layout, sheets, places);
    if (layout.isNull())
        return {};
    for (const core::Id id : document.storyIds()) {
        const model::Story* story = document.story(id);
        // Other kinds of story are not started from here; nested content comes in through
        // collect().
        if (!story || story->kind != model::StoryKind::main)
            continue;
        collector.collect(id);
        // A master's text frame shows its links on every page based on that master.
        const model::PageObject* frame
            = story->frames.isEmpty() ? nullptr : document.object(story->frames.first());
        // With its first frame on a document page, the call above has covered the story; otherwise
        // it is asked for once for each exported page.
        if (!frame || document.pageIndex(frame->page) >= 0)
            continue;
        for (const SheetSetup& setup : sheets) {
            for (const int p : setup.sheet.pageIndexes) {
                if (p >= 0 && p < document.pages.size())
                    collector.collect(id, document.pages[p].id);
            }
        }
    }
    return collector.areas();
}

} // namespace

// Fills `out` only on success; a sheet without width or height returns false and leaves it
// untouched.
bool makeSheetSetup(const model::DocumentData& document, const OutputSheet& sheet,
    const PdfExportOptions& options, SheetSetup* out)
{
    if (sheet.rect.width() <= 0 || sheet.rect.height() <= 0)
        return false;
    SheetSetup s;
    s.sheet = sheet;
    s.bleed = sheetBleed(document, sheet, options.useDocumentBleed ? document.settings.bleed : options.bleed);
    s.outer = options.includeSlug ? maxMargins(s.bleed, sheetBleed(document, sheet, document.settings.slug))
                                  : s.bleed;
    const double largestBleed
        = std::max({ s.bleed.left(), s.bleed.top(), s.bleed.right(), s.bleed.bottom() });
    const double marks = options.marks.marksExtent(largestBleed);
    // Marks widen the media but neither the bleed box nor the outer box.
    const QMarginsF m = maxMargins(s.outer, QMarginsF(marks, marks, marks, marks));
    s.media = QSizeF(sheet.rect.width() + m.left() + m.right(), sheet.rect.height() + m.top() + m.bottom());
    s.trimBox = QRectF(m.left(), m.top(), sheet.rect.width(), sheet.rect.height());
    s.bleedBox = s.trimBox.marginsAdded(s.bleed);
    s.outerBox = s.trimBox.marginsAdded(s.outer);
    // Example: a 200 x 300 sheet at (500, 0) with margins of 10 gets media of 220 x 320 and a trim
    // box at (10, 10). The shift is then (-490, 10), which brings the sheet's corner onto the trim
    // box's corner.
    s.toMedia = QTransform::fromTranslate(s.trimBox.x() - sheet.rect.x(), s.trimBox.y() - sheet.rect.y());
    *out = s;
    return true;
}

std::vector<pdf::PageLabelRange> pageLabelRanges(
    const model::DocumentData& document, const std::vector<SheetSetup>& sheets)
{
    std::vector<pdf::PageLabelRange> ranges;
    for (size_t k = 0; k < sheets.size(); ++k) {
        const QList<int>& pages = sheets[k].sheet.pageIndexes;
        // A spread is labelled by its first page.
        const int p = pages.isEmpty() ? -1 : pages.first();
        const model::Section section = document.sectionAt(p);
        const pdf::PageLabelRange label { int(k), labelStyle(section.style),
            section.includePrefix ? section.prefix : QString(), document.pageNumber(p) };
        if (!ranges.empty()) {
            const pdf::PageLabelRange& last = ranges.back();
            // A sheet that continues the last range's count needs no range of its own. Spreads
            // starting at pages 1, 2 and 4 show both cases: 1 + (1 - 0) is 2, so the second
            // continues, but 1 + (2 - 0) is 3 and not 4, so the third opens a new range.
            if (last.style == label.style && last.prefix == label.prefix
                && last.start + (label.firstPage - last.firstPage) == label.start)
                continue;
        }
        ranges.push_back(label);
    }
    return ranges;
}

std::vector<OutlineEntry> outlineEntries(const model::DocumentData& document,
    const text::LayoutSnapshot& layout, const PdfExportOptions& options,
    const std::vector<SheetSetup>& sheets)
{
    std::vector<OutlineEntry> entries;
    if (!options.bookmarks)
        return entries;
    const PagePlaces places(document, sheets);
    const QList<OutlineEntry> all = collectPdfBookmarks(document, layout) + options.extraBookmarks;
    for (const OutlineEntry& e : all) {
        const int sheet = places.sheet(e.page);
        // Levels below 1 are raised to 1. The position is measured from the page's top, so a page
        // placed at 10 with a heading at 50 gives 60 on the sheet.
        if (sheet >= 0)
            entries.push_back({ e.title, std::max(1, e.level), sheet, places.topLeft.at(e.page).y() + e.y });
    }
    return entries;
}

std::vector<LinkArea> linkAreas(const model::DocumentData& document, const text::LayoutSnapshot& layout,
    const PdfExportOptions& options, const std::vector<SheetSetup>& sheets, QStringList* warnings)
{
    if (!options.hyperlinks)
        return {};
    const PagePlaces places(document, sheets);
    // Collected before the standard is looked at, so that the warning comes only when there are
    // links to leave out.
    const std::vector<LinkArea> collected = collectDocumentLinks(document, layout, sheets, places);
    if (options.extraLinks.isEmpty() && collected.empty())
        return {};
    if (options.standard != PdfStandard::None) {
        if (warnings)
            warnings->append(hyperlinksLeftOutWarning(int(options.standard)));
        return {};
    }
    std::vector<LinkArea> links;
    for (const LinkArea& extra : options.extraLinks) {
        const int sheet = places.sheet(extra.page);
        if (sheet < 0)
            continue;
        // Stays -1 for a link that names no target page.
        const int target = extra.targetPage >= 0 ? places.sheet(extra.targetPage) : -1;
        if (extra.targetPage >= 0 && target < 0)
            continue; // its destination is not exported
        // The rectangle is given relative to its page's corner, and unlike the document's own
        // links it is not cut to the outer box.
        links.push_back({ sheet, extra.rect.translated(places.topLeft.at(extra.page)), extra.uri, target });
    }
    links.insert(links.end(), collected.begin(), collected.end());
    return links;
}

} // namespace qv::io
