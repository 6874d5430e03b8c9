// Finding the paragraphs a table of contents lists, and putting them in reading order.

#include "services/toc/TocService.h"

#include "core/SpecialCharacters.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/layout/LayoutService.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace qv::services {

namespace {

using qv::core::Id;

/// Tops (and lefts) of paragraphs on one page this close, in points, count as one line (column).
constexpr double kSameLineTolerance = 0.5;
/// Where entries without a known page sort: after every page.
constexpr int kUnknownPageKey = 1 << 30;

/// An entry while it is collected, with the keys it is ordered by.
struct PlacedEntry
{
    TocEntry entry;
    double top = 0; ///< points, in the coordinates of its page's spread
    double left = 0;
    int storyOrder = 0; ///< 1 for the document's first story id, counting every id
};

constexpr char16_t kLineBreak = 0x2028;
constexpr char16_t kNoBreakSpace = 0x00A0;

bool isDroppedFromEntry(char16_t c)
{
    return c == qv::core::kObjectReplacement || c == qv::core::kSoftHyphen
        || c == qv::core::kParagraphSeparator || qv::core::isPrivateUse(QChar(c));
}

/// A paragraph's text as one line: breaks, tabs and no-break spaces become spaces; anchors, soft
/// hyphens and private-use characters go; white space is simplified.
QString entryText(const QString& text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == kLineBreak || u == u'\t' || u == kNoBreakSpace)
            cleaned.append(u' ');
        else if (!isDroppedFromEntry(u))
            cleaned.append(c);
    }
    return cleaned.simplified();
}

/// The paragraph style ids the definition takes, with the index of the first level naming each.
QHash<Id, int> levelOfStyle(const qv::model::TocSpec& spec)
{
    QHash<Id, int> levels;
    for (int i = 0; i < spec.levels.size(); ++i) {
        const Id style = spec.levels.at(i).paragraphStyle;
        if (style != qv::core::kNoId && !levels.contains(style))
            levels.insert(style, i);
    }
    return levels;
}

/// The first frame of a story whose paragraphs the definition takes: a main story other than the
/// table's own, shown in a frame that is neither anchored in text nor on a master page, and
/// visible unless hidden text is wanted. Null for a story that is not scanned.
const qv::model::PageObject* scannedFrame(
    const qv::model::DocumentData& data, const qv::model::Story& story, const qv::model::TocSpec& spec)
{
    if (story.kind != qv::model::StoryKind::main || story.id == spec.story || story.frames.isEmpty())
        return nullptr;
    const qv::model::PageObject* frame = data.object(story.frames.constFirst());
    if (!frame || frame->anchorStory != qv::core::kNoId)
        return nullptr;
    const qv::model::PagePlacement placement = data.pagePlacement(frame->page);
    if (placement.page && placement.master != qv::core::kNoId)
        return nullptr;
    if (!spec.includeHiddenLayers && !data.isVisible(frame->id))
        return nullptr;
    return frame;
}

/// Sets the page and position of an entry: where the layout set its first character, or, for a
/// story not composed yet, the first frame's. Text the layout cannot find or that is overset has
/// none.
void placeEntry(PlacedEntry& placed, const qv::model::DocumentData& data, const LayoutView* composedView,
    const qv::model::PageObject& firstFrame)
{
    Id page = qv::core::kNoId;
    if (composedView) {
        const TextLocation location
            = composedView->locate(placed.entry.story, placed.entry.start, qv::core::kNoId);
        if (!location.found || location.overset)
            return;
        page = location.page;
        if (page == qv::core::kNoId) {
            const qv::model::PageObject* frame = data.object(location.frame.frame);
            page = frame ? frame->page : qv::core::kNoId;
        }
        placed.top = location.caretRect.top();
        placed.left = location.caretRect.left();
    } else {
        page = firstFrame.page;
        const QRectF bounds = data.bounds(firstFrame.id);
        placed.top = bounds.top();
        placed.left = bounds.left();
    }
    const int index = page != qv::core::kNoId ? data.pageIndex(page) : -1;
    if (index < 0)
        return;
    placed.entry.page = page;
    placed.entry.pageIndex = index;
    placed.entry.pageText = data.pageLabelAt(index);
}

/// The band of a coordinate: positions within one band count as level.
double band(double value)
{
    return std::isfinite(value) ? std::floor(value / kSameLineTolerance) : 0;
}

/// The entries in reading order. A pairwise rule that mixes paragraph order within a story with
/// positions across stories, with tolerances, is no ordering a sort may rely on; so the entries of
/// one story on one page form a group in text order, and the groups of a page are ordered by the
/// band of their first entry's top, then of its left, then by story order.
QList<TocEntry> inReadingOrder(const QList<PlacedEntry>& placed)
{
    struct Group
    {
        int pageKey = 0;
        double top = 0;
        double left = 0;
        int storyOrder = 0;
        QList<int> members; ///< indices into `placed`, in collection order
    };
    std::vector<Group> groups;
    QHash<std::pair<int, Id>, size_t> groupOf;
    for (int i = 0; i < placed.size(); ++i) {
        const PlacedEntry& entry = placed.at(i);
        const int pageKey = entry.entry.pageIndex >= 0 ? entry.entry.pageIndex : kUnknownPageKey;
        const std::pair<int, Id> key { pageKey, entry.entry.story };
        auto it = groupOf.constFind(key);
        if (it == groupOf.cend()) {
            it = groupOf.insert(key, groups.size());
            groups.push_back({ pageKey, band(entry.top), band(entry.left), entry.storyOrder, {} });
        }
        groups[*it].members.append(i);
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return std::tie(a.pageKey, a.top, a.left, a.storyOrder)
            < std::tie(b.pageKey, b.top, b.left, b.storyOrder);
    });
    QList<TocEntry> entries;
    entries.reserve(placed.size());
    for (const Group& group : groups) {
        for (const int member : group.members)
            entries.append(placed.at(member).entry);
    }
    return entries;
}

} // namespace

QList<TocEntry> TocService::collectEntries(const qv::model::TocSpec& spec) const
{
    if (!m_document)
        return {};
    const std::shared_ptr<const qv::model::DocumentData> data = m_document->data();
    const std::shared_ptr<const LayoutView> view = m_layout ? m_layout->view() : nullptr;
    const QHash<Id, int> levels = levelOfStyle(spec);
    if (levels.isEmpty())
        return {};
    QList<PlacedEntry> placed;
    int storyOrder = 0;
    for (const Id id : data->storyIds()) {
        ++storyOrder;
        const qv::model::Story* story = data->story(id);
        const qv::model::PageObject* frame = story ? scannedFrame(*data, *story, spec) : nullptr;
        if (!frame)
            continue;
        const LayoutView* composedView = view && view->isStoryComposed(id) ? view.get() : nullptr;
        const int paragraphs = story->paragraphCount();
        for (int p = 0; p < paragraphs; ++p) {
            const qv::model::StoryParagraph paragraph = story->paragraph(p);
            const auto level = levels.constFind(paragraph.attr ? paragraph.attr->style : qv::core::kNoId);
            if (level == levels.cend() || paragraph.length == 0)
                continue;
            PlacedEntry entry;
            entry.entry.text = entryText(story->text(paragraph.start, paragraph.length));
            if (entry.entry.text.isEmpty())
                continue;
            entry.entry.story = id;
            entry.entry.paragraph = p;
            entry.entry.start = paragraph.start;
            entry.entry.levelIndex = *level;
            entry.entry.level = std::max(1, spec.levels.at(*level).level);
            entry.storyOrder = storyOrder;
            placeEntry(entry, *data, composedView, *frame);
            placed.append(std::move(entry));
        }
    }
    return inReadingOrder(placed);
}

} // namespace qv::services
