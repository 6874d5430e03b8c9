#pragma once

// Pages finished while the export paints on: each page's content, as soon as it is taken from Qt's
// writer, is rewritten and deflated on the thread pool as the finish would rewrite it, so deflating
// overlaps painting and the raw content of the whole document is never held. What the rewrite reads
// of the export's tables is copied as far as painting has filled them; the one thing known only once
// painting ends, the paint of the patterns Qt writes, leaves a page that names one to the finish.

#include "io/pdf/objects/StreamSpill.h"
#include "io/pdf/options/PdfExportOptions.h"
#include "io/pdf/paint/PaintedContent.h"
#include "io/pdf/state/ExportState.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace qv::io::pdf {

class PoolQueue;

/// The resources new content names, gathered over the content streams of one page.
struct ResourceUse
{
    std::set<int> overprintKeys; ///< keys of the overprint graphics states set
    std::set<int> spots; ///< indices of the spot colours painted in
    std::set<int> images; ///< ids of the images placed
    std::set<int> groups; ///< indices of the transparency groups placed
    std::set<int> transparencyKeys; ///< keys of the graphics states the groups are placed with
    bool usesAll = false; ///< registration colour, painted in the "All" separation
    bool usesRgb = false; ///< RGB colours in the output's RGB colour space
    bool usesLab = false; ///< Lab colours
    std::set<int> fonts; ///< numbers of the export's fonts text is shown in

    friend bool operator==(const ResourceUse&, const ResourceUse&) = default;
};

/// A transparency group as content that places it reads it.
struct GroupPlacement
{
    QSizeF size; ///< its page size in points
    double opacity = 1;
    quint8 blendMode = 0;
    int number = 0; ///< its index in the export's groups, which names its form
};

/// What rewriting content reads of the export's tables. Entries never change once added, so a copy
/// stays true for every index it holds while painting appends more.
struct ContentTables
{
    PdfStandard standard = PdfStandard::None;
    bool rgbSpaceUsable = false; ///< RGB is written in the tagged RGB space
    std::vector<OutputColor> colors;
    std::vector<ImagePlacement> placements;
    std::vector<GroupPlacement> groups;
};

/// The tables as far as `state` holds them: `earlier` itself when nothing was added since it was
/// made from the same state, else a copy with what was added.
std::shared_ptr<const ContentTables> contentTables(
    ExportState& state, const std::shared_ptr<const ContentTables>& earlier = nullptr);

/// Takes the tables of one painting of the export (a window of pages, painted with tables of its own)
/// into the export's `state`, in their order: its spots, images and groups each get the export's
/// number, a spot or an image the export knows the one it has. The painting's content names its own
/// entries: the tables it reads them through, which name the export's spots, images and groups.
std::shared_ptr<const ContentTables> takeInTables(ExportState& state, ExportState& painting);

/// One painted page's content as the export hands it to the finisher.
struct PaintedPage
{
    /// Whether `stream` holds the page's whole content, the writer's closing operators included,
    /// rewritten and deflated, naming the resources in `use` (or why it failed in `error`).
    bool finished = false;
    /// The start of the content as painted when the page is left to the finish (the page's content
    /// stream in the painted file holds the rest), its text still pending.
    TakenContent contentStart;
    QByteArray stream;
    /// Where the finished stream's bytes wait when they were spilled (`stream` is then empty).
    SpilledStream spilled;
    /// The resources a finished page names; pages that name the same share one (null for none).
    std::shared_ptr<const ResourceUse> use;
    QString error; ///< why the content could not be rewritten; empty when it was
};

/// The page whose content as taken from the writer is `content` (its glyphs numbered), finished with
/// `tables` as the finish would finish it; left to the finish, with the content as its start, when
/// it names a pattern.
PaintedPage finishPaintedPage(TakenContent content, const ContentTables& tables);

/// The pages of one export, finished on the thread pool while the export paints the next ones. A
/// bounded window of pages is in flight: adding a page when it is full finishes a waiting one on the
/// calling thread.
class PaintedPages
{
public:
    /// `pagesInFlight` 0 for as many as the memory in flight holds. With a `spill`, each page's finished stream waits there
    /// rather than in memory (in memory still where the spill cannot take it).
    explicit PaintedPages(size_t pagesInFlight = 0, std::shared_ptr<StreamSpill> spill = nullptr);
    /// Drops the pages not started yet.
    ~PaintedPages();
    PaintedPages(const PaintedPages&) = delete;
    PaintedPages& operator=(const PaintedPages&) = delete;

    /// Hands over the content of the next page as taken from the writer, its glyphs numbered, to be
    /// finished with `tables`, which hold every entry the content names.
    void add(TakenContent content, std::shared_ptr<const ContentTables> tables);
    /// The number of pages handed over.
    size_t count() const { return m_pages->size(); }
    /// Waits for every page handed over and returns them in order; the pages are then empty.
    std::vector<PaintedPage> take();

private:
    class SharedUses;

    std::shared_ptr<std::deque<PaintedPage>> m_pages; ///< shared with the work in flight
    std::shared_ptr<SharedUses> m_uses; ///< what the pages name, shared by equal pages
    std::shared_ptr<StreamSpill> m_spill;
    std::unique_ptr<PoolQueue> m_queue;
};

} // namespace qv::io::pdf
