// The layout engine over the text composer, and its views.

#include "services/layout/LayoutEngine.h"

#include "model/snapshot/DocumentData.h"
#include "text/layout/DocumentLayout.h"
#include "text/query/CaretGeometry.h"
#include "text/query/StoryQueries.h"

#include <algorithm>

namespace qv::services {

namespace {

using qv::core::Id;

/// A view forwarding to the composer's snapshot.
class TextView final : public LayoutView
{
public:
    explicit TextView(qv::text::LayoutSnapshot snapshot)
        : m_snapshot(std::move(snapshot))
    { }

    quint64 revision() const override
    {
        // The snapshot may hold no document, and then the revision is 0.
        const qv::model::DocumentData* document = m_snapshot.document();
        return document ? document->revision : 0;
    }
    QList<Id> pendingStories() const override { return qv::text::pendingStoryIds(m_snapshot); }
    bool isStoryComposed(Id story) const override { return qv::text::isComposed(m_snapshot, story); }
    int composedPageIndex(Id story) const override { return qv::text::composedPageIndex(m_snapshot, story); }
    int oversetCharacters(Id story) const override { return qv::text::oversetCount(m_snapshot, story); }
    QList<Id> oversetStories() const override { return qv::text::oversetStories(m_snapshot); }

    TextLocation locate(Id story, int index, Id page) const override
    {
        const qv::text::TextPosition position { story, index };
        const qv::text::CaretGeometry caret = qv::text::locate(m_snapshot, position, false, page);
        TextLocation location;
        // A position past the frames of the page asked for may still lie in overset text.
        location.overset = caret.overset || qv::text::isOverset(m_snapshot, position);
        // Overset wins over found, so the two are never both true: a caret found in a frame whose
        // position also counts as overset gives found false and overset true. The frame, page and
        // rectangle below are copied in either case, so a caller has to look at the flags before
        // using them.
        location.found = caret.found && !location.overset;
        location.frame = caret.frame;
        location.page = caret.page;
        location.caretRect = caret.bounds;
        return location;
    }

    QList<AutoSizeRequest> autoSizeRequests() const override
    {
        QList<AutoSizeRequest> requests;
        for (const qv::text::AutoSizeChange& change : qv::text::autoSizeChanges(m_snapshot))
            requests.append({ change.frame, change.bounds });
        return requests;
    }

    QList<std::pair<QString, QString>> usedFonts() const override
    {
        QList<std::pair<QString, QString>> fonts;
        for (const qv::text::FaceKey& face : qv::text::usedFonts(m_snapshot))
            fonts.append({ face.family, face.style });
        return fonts;
    }

    QList<qv::text::FontUse> fontsUsed() const override { return qv::text::fontsUsed(m_snapshot, 0); }

    QList<FrameKey> unjustifiedFrames(const qv::model::DocumentData& data) const override
    {
        QList<FrameKey> frames;
        // The spreads are counted in `data` but their frames are read from this view's snapshot,
        // so the answer describes the layout as composed, limited to the spread indices `data`
        // has. Walking them upwards gives the spread order the interface promises.
        for (int spread = 0; spread < data.spreadCount(); ++spread) {
            for (const FrameKey& key : m_snapshot.framesOnSpread(spread)) {
                const QList<qv::text::FrameOverlay> overlays = qv::text::frameOverlays(m_snapshot, key);
                // One vertical alignment overlay is enough to list the frame; overlays of other
                // kinds are ignored.
                const bool unjustified
                    = std::any_of(overlays.begin(), overlays.end(), [](const auto& overlay) {
                          return overlay.kind == qv::text::FrameOverlayKind::verticalAlignment;
                      });
                // A key met again keeps its first place in the list.
                if (unjustified && !frames.contains(key))
                    frames.append(key);
            }
        }
        return frames;
    }

    // Points into this view, so it is valid only while the view lives; copy the snapshot to keep
    // it longer.
    const qv::text::LayoutSnapshot* snapshot() const override { return &m_snapshot; }

private:
    const qv::text::LayoutSnapshot m_snapshot;
};

/// Drives the document layout of the text composer.
class TextEngine final : public LayoutEngine
{
public:
    Result update(const std::shared_ptr<const qv::model::DocumentData>& snapshot,
        const qv::model::ChangeSet* changes, const Options& options) override
    {
        qv::text::UpdateOptions run;
        // Turning pages into spreads needs the document's page list, so without a snapshot the
        // visible spreads stay at their default.
        if (snapshot)
            run.visibleSpreads = visibleSpreads(*snapshot, options.visiblePages);
        run.priorityStories = options.priorityStories;
        run.budgetMs = options.budgetMs;
        run.documentName = options.documentName;
        return converted(m_layout.update(snapshot, changes, run));
    }

    // Takes no snapshot: it goes on with the work the last update left in m_layout. The yield flag
    // is passed here and not in update(), so it has a say in resumed slices only.
    Result resume(int budgetMs) override { return converted(m_layout.resume(budgetMs, m_yield)); }
    // Stores the pointer without owning it: the flag has to outlive the resumes that use it, or be
    // replaced by null first.
    void setYieldFlag(const std::atomic<bool>* flag) override { m_yield = flag; }
    void reset() override { m_layout.reset(); }
    void cancel() override { m_layout.cancel(); }
    void releaseEditCaches() override { m_layout.releaseEditCaches(); }

private:
    /// The composer lays out by spread: the spreads of the pages on screen, each once.
    static QList<int> visibleSpreads(const qv::model::DocumentData& snapshot, const QList<int>& pages)
    {
        QList<int> spreads;
        for (const int page : pages) {
            // The page indices come from the caller and may not fit this snapshot, for example
            // after pages were deleted; those out of range are skipped, as `at` requires a valid
            // index.
            if (page < 0 || page >= snapshot.pages.size())
                continue;
            const int spread = snapshot.spreadIndexOf(snapshot.pages.at(page).id);
            // Facing pages share a spread, so with pages 1 and 2 on spread 1 and page 3 on spread
            // 2, the input 3, 1, 2 gives 2, 1. The order of first appearance is kept.
            if (spread >= 0 && !spreads.contains(spread))
                spreads.append(spread);
        }
        return spreads;
    }

    static Result converted(qv::text::UpdateResult result)
    {
        Result converted;
        // The result is taken by value so its parts can be moved out. Each run gets a view of its
        // own, and views already published are left untouched.
        converted.view = std::make_shared<TextView>(std::move(result.layout));
        converted.stories = std::move(result.changedStories);
        converted.frames = std::move(result.changedFrames);
        converted.complete = result.complete;
        return converted;
    }

    // Carries the layout state from one call to the next, which is why update, resume and reset
    // have to work on the same engine object.
    qv::text::DocumentLayout m_layout;
    const std::atomic<bool>* m_yield = nullptr;
};

} // namespace

std::unique_ptr<LayoutEngine> makeTextEngine()
{
    return std::make_unique<TextEngine>();
}

} // namespace qv::services
