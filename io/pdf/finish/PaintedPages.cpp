#include "io/pdf/finish/PaintedPages.h"

#include "io/pdf/finish/Finisher_p.h"
#include "io/pdf/paint/PaintedContent.h"
#include "io/pdf/pool/PagePool.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <new>
#include <optional>

namespace qv::io::pdf {

namespace {

/// Threads of its own that finish pages, beside the one that hands them over: the export paints
/// with two (see PdfExport.cpp), whose pages two finish as fast as they come (a page's rewrite and
/// deflate take a fraction of its painting), and every thread more kept a heap and a deflater
/// resident (the ten of fifteen cores held 3 MiB more at the 1 000-page book's peak).
constexpr size_t kFinishingThreads = 2;

/// Whether RGB is written in the tagged RGB space, whose profile the state then records.
bool rgbSpaceUsable(ExportState& state)
{
    if (!state.tagsRgb())
        return false;
    const QString key = state.rgbProfileKey();
    return !key.isEmpty() && state.iccProfiles.count(key) > 0;
}

} // namespace

std::shared_ptr<const ContentTables> contentTables(
    ExportState& state, const std::shared_ptr<const ContentTables>& earlier)
{
    if (earlier && earlier->colors.size() == state.colors.size()
        && earlier->placements.size() == state.placements.size() && earlier->groups.size() == state.groups.size())
        return earlier;
    auto tables = earlier ? std::make_shared<ContentTables>(*earlier) : std::make_shared<ContentTables>();
    if (!earlier) {
        tables->standard = state.options.standard;
        tables->rgbSpaceUsable = rgbSpaceUsable(state);
    }
    tables->colors.insert(tables->colors.end(), state.colors.begin() + qsizetype(tables->colors.size()),
        state.colors.end());
    tables->placements.insert(tables->placements.end(),
        state.placements.begin() + qsizetype(tables->placements.size()), state.placements.end());
    for (size_t i = tables->groups.size(); i < state.groups.size(); ++i) {
        const PdfGroup& group = state.groups[i];
        tables->groups.push_back({ group.size, group.opacity, group.blendMode, int(i) });
    }
    return tables;
}

std::shared_ptr<const ContentTables> takeInTables(ExportState& state, ExportState& painting)
{
    auto tables = std::make_shared<ContentTables>();
    tables->standard = state.options.standard;
    state.iccProfiles.insert(painting.iccProfiles.begin(), painting.iccProfiles.end());
    tables->rgbSpaceUsable = rgbSpaceUsable(state);

    // A spot's first use, in page order, fixes its alternate.
    std::vector<int> spots;
    for (const SpotEntry& spot : painting.spots) {
        const auto known = std::find_if(
            state.spots.begin(), state.spots.end(), [&spot](const SpotEntry& entry) { return entry.name == spot.name; });
        spots.push_back(int(known - state.spots.begin()));
        if (known == state.spots.end())
            state.spots.push_back(spot);
    }
    const auto spotNumber = [&spots](int index) { return index >= 0 && size_t(index) < spots.size() ? spots[size_t(index)] : index; };

    // An image the export has from another painting, by the content and output size it was encoded
    // for, is the one it has; the others are added, then their masks named by their new numbers.
    std::vector<QByteArray> keys(painting.images.size());
    for (const auto& [key, id] : painting.imageIndex) {
        if (id >= 0 && size_t(id) < keys.size())
            keys[size_t(id)] = key;
    }
    std::vector<int> images(painting.images.size(), -1);
    std::vector<size_t> added;
    for (size_t i = 0; i < painting.images.size(); ++i) {
        if (!keys[i].isEmpty()) {
            if (const auto known = state.imageIndex.find(keys[i]); known != state.imageIndex.end()) {
                images[i] = known->second;
                continue;
            }
        }
        ImageEntry entry = std::move(painting.images[i]);
        entry.spotIndex = spotNumber(entry.spotIndex);
        images[i] = state.appendImage(std::move(entry));
        if (!keys[i].isEmpty())
            state.imageIndex.emplace(keys[i], images[i]);
        added.push_back(i);
    }
    const auto imageNumber = [&images](int id) { return id >= 0 && size_t(id) < images.size() ? images[size_t(id)] : id; };
    for (const size_t i : added) {
        ImageEntry& entry = state.images[size_t(images[i])];
        entry.smaskId = imageNumber(entry.smaskId);
    }

    tables->colors = painting.colors;
    for (OutputColor& color : tables->colors)
        color.spotIndex = spotNumber(color.spotIndex);
    tables->placements = painting.placements;
    for (ImagePlacement& placement : tables->placements)
        placement.imageId = imageNumber(placement.imageId);
    for (PdfGroup& group : painting.groups) {
        tables->groups.push_back({ group.size, group.opacity, group.blendMode, int(state.groups.size()) });
        state.groups.push_back(std::move(group));
    }
    painting.images.clear();
    painting.groups.clear();
    return tables;
}

PaintedPage finishPaintedPage(TakenContent content, const ContentTables& tables)
{
    PaintedPage page;
    // Rewritten as the finish rewrites the page: its content start followed by what the page's stream
    // holds, which the finish checks.
    const qsizetype painted = content.bytes.size();
    content.bytes.append(kWriterPageClosing);
    QByteArray rewritten;
    ResourceUse use;
    switch (rewriteContentWith({ tables, nullptr, nullptr }, content, &rewritten, use, &page.error)) {
    case ContentRewrite::NeedsPatterns:
        page = PaintedPage();
        content.bytes.truncate(painted);
        page.contentStart = std::move(content);
        return page;
    case ContentRewrite::Failed:
        use = ResourceUse();
        break;
    case ContentRewrite::Done:
        page.stream = flateCompress(rewritten);
        break;
    }
    page.use = std::make_shared<const ResourceUse>(std::move(use));
    page.finished = true;
    return page;
}

/// The resources of the pages finished so far, each distinct one kept once: a book's pages nearly all
/// name the same, and a page's own copy, made on a pool thread between the large buffers painting
/// frees, would keep a page of that thread's heap resident to the end of the export.
class PaintedPages::SharedUses
{
public:
    /// The one kept that equals `use`, which it becomes when none does.
    std::shared_ptr<const ResourceUse> shared(std::shared_ptr<const ResourceUse> use)
    {
        if (!use)
            return use;
        const std::lock_guard lock(m_mutex);
        for (const std::shared_ptr<const ResourceUse>& kept : m_kept) {
            if (*kept == *use)
                return kept;
        }
        if (m_kept.size() == kMaxKept)
            m_kept.erase(m_kept.begin());
        m_kept.push_back(use);
        return use;
    }

private:
    /// Distinct uses compared with: the last few, which the next pages most likely repeat.
    static constexpr size_t kMaxKept = 16;

    std::mutex m_mutex;
    std::vector<std::shared_ptr<const ResourceUse>> m_kept;
};

PaintedPages::PaintedPages(size_t pagesInFlight, std::shared_ptr<StreamSpill> spill)
    : m_pages(std::make_shared<std::deque<PaintedPage>>())
    , m_uses(std::make_shared<SharedUses>())
    , m_spill(std::move(spill))
    , m_queue(std::make_unique<PoolQueue>(
          pagesInFlight > 0 ? pagesInFlight : itemsInFlight(kPageInFlightBytes, kQueuedItemsPerWorker * poolWorkers()),
          kFinishingThreads))
{ }

PaintedPages::~PaintedPages() = default;

void PaintedPages::add(TakenContent content, std::shared_ptr<const ContentTables> tables)
{
    // A deque keeps its elements in place as it grows, so work in flight writes to its own page.
    PaintedPage* page = &m_pages->emplace_back();
    m_queue->add([pages = m_pages, uses = m_uses, page, spill = m_spill, content = std::move(content),
                     tables = std::move(tables)]() mutable {
        try {
            *page = finishPaintedPage(std::move(content), *tables);
            page->use = uses->shared(std::move(page->use));
            if (spill && !page->stream.isEmpty()) {
                if (std::optional<SpilledStream> spilled = spill->store(page->stream)) {
                    page->spilled = std::move(*spilled);
                    page->stream = QByteArray();
                }
            }
        } catch (const std::bad_alloc&) {
            *page = PaintedPage();
            page->finished = true;
            page->error = QStringLiteral("There is not enough memory to finish the PDF.");
        }
    });
}

std::vector<PaintedPage> PaintedPages::take()
{
    m_queue->finish();
    std::vector<PaintedPage> pages(std::make_move_iterator(m_pages->begin()), std::make_move_iterator(m_pages->end()));
    m_pages->clear();
    return pages;
}

} // namespace qv::io::pdf
