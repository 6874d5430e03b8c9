#include "text/layout/DocumentLayout.h"

#include "core/CheckedLists.h"
#include "core/FreedMemory.h"
#include "core/MemoryReserve.h"
#include "core/ReleaseAway.h"
#include "core/SpecialCharacters.h"
#include "model/PageObject.h"
#include "model/Table.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/FrameResults.h"
#include "text/compose/ListLabels.h"
#include "text/compose/ShapingAhead_p.h"
#include "text/compose/StoryComposer.h"
#include "text/compose/StoryRoots.h"
#include "text/layout/DocumentLayout_p.h"
#include "text/layout/ObjectReach.h"
#include "text/shaping/ShapeCache.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <optional>

namespace qv::text {

using qv::core::Id;
using qv::model::ChangeSet;
using qv::model::DocumentData;

namespace {

using detail::ComposedStory;
using detail::ComposerContext;
using detail::FrameArea;
using detail::StoryJob;
using detail::StoryLayout;
using detail::StoryLink;
using detail::StoryLinkKind;
using detail::StoryRecord;

/// The hyphenation languages whose pattern sets take the document's exception words.
const QString kExceptionLanguages[] = { QStringLiteral("en-US"), QStringLiteral("en-GB") };

/// What a run found changed since the previous layout.
struct ChangeFlags
{
    bool fullLayout = false; ///< compose everything afresh
    bool styleChanged = false; ///< the style revision moved
    bool swatchChanged = false; ///< the swatch revision moved
    bool settingsChanged = false; ///< the document settings differ
    bool structureChanged = false; ///< pages, masters, layers, objects or threads changed
    bool rebuildPlan = false; ///< the story plan must be made again
};

/// `settings` with what no layout reads put back to its default: the title and the units, guide
/// colours and preflight profile are the document's and the desktop's, and a table-of-contents
/// definition only says how to write a story's text again, so changing one lays nothing out.
qv::model::DocumentSettings settingsLayoutReads(const qv::model::DocumentSettings& settings)
{
    const qv::model::DocumentSettings defaults;
    qv::model::DocumentSettings read = settings;
    read.title = defaults.title;
    read.tocs = defaults.tocs;
    read.horizontalUnit = defaults.horizontalUnit;
    read.verticalUnit = defaults.verticalUnit;
    read.preflight = defaults.preflight;
    read.displayQuality = defaults.displayQuality;
    read.guidesLocked = defaults.guidesLocked;
    read.marginColor = defaults.marginColor;
    read.columnColor = defaults.columnColor;
    read.guideColor = defaults.guideColor;
    return read;
}

/// Whether two settings differ in what composition reads.
bool layoutSettingsDiffer(const qv::model::DocumentSettings& older, const qv::model::DocumentSettings& newer)
{
    return !(settingsLayoutReads(older) == settingsLayoutReads(newer));
}

/// Whether `change` touches what the story plan is made of everywhere; `settingsChanged` says
/// whether the settings differ in what composition reads. Changed objects reach only some
/// stories, and a story given other frames lays out only itself: the run finds which.
bool changesStructure(const ChangeSet& change, bool settingsChanged)
{
    return settingsChanged || change.pages || change.masters || change.layers || !change.objectStyles.isEmpty();
}

/// Whether `change` adds or removes a story or gives one other frames: the plan, which lists
/// every story with its frames, is made again, while the other stories' layouts stay.
bool rethreadsStories(const ChangeSet& change)
{
    return std::any_of(change.stories.cbegin(), change.stories.cend(), [](const qv::model::StoryChange& story) {
        return story.added || story.removed || story.framesChanged;
    });
}

ChangeFlags analyseChange(
    const DocumentData* previous, const DocumentData& document, const ChangeSet* change, bool planValid)
{
    ChangeFlags flags;
    if (!previous) {
        flags.fullLayout = true;
        flags.rebuildPlan = true;
        return flags;
    }
    if (previous == &document) {
        flags.rebuildPlan = !planValid;
        return flags;
    }
    flags.styleChanged = previous->styleRevision != document.styleRevision;
    flags.swatchChanged = previous->swatchRevision != document.swatchRevision;
    if (change) {
        flags.settingsChanged
            = change->settings && layoutSettingsDiffer(previous->settings, document.settings);
        flags.structureChanged = changesStructure(*change, flags.settingsChanged);
        flags.rebuildPlan = flags.structureChanged || rethreadsStories(*change) || !planValid;
    } else {
        flags.settingsChanged = layoutSettingsDiffer(previous->settings, document.settings);
        flags.structureChanged = true;
        flags.rebuildPlan = true;
    }
    return flags;
}

/// The layout roots of every story for which `follows` is true.
template<typename Follows> QSet<Id> rootsOfStories(const DocumentData& document, Follows follows)
{
    QSet<Id> roots;
    for (const Id id : document.storyIds()) {
        const qv::model::Story* story = document.story(id);
        if (story && follows(*story))
            roots.insert(outermostStory(document, id));
    }
    return roots;
}

/// The layout roots of every story whose text shows the document's name.
QSet<Id> storiesShowingName(const DocumentData& document)
{
    return rootsOfStories(document, [](const qv::model::Story& story) {
        return story.plainText().contains(QChar(qv::core::kMarkerFileName));
    });
}

/// Whether a character's text or place comes from the page numbers: a page marker, or a break
/// to an odd or even page.
bool followsPageNumbers(QChar c)
{
    switch (c.unicode()) {
    case qv::core::kMarkerPageNumber:
    case qv::core::kMarkerNextPageNumber:
    case qv::core::kMarkerPreviousPageNumber:
    case qv::core::kMarkerSection:
    case qv::core::kMarkerLastPageNumber:
    case qv::core::kOddPageBreak:
    case qv::core::kEvenPageBreak:
        return true;
    default:
        return false;
    }
}

/// The layout roots of every story whose text or placement the page numbers decide: one that
/// shows a page marker, breaks to an odd or even page or starts a paragraph on one, or holds
/// footnotes numbered anew in each section.
QSet<Id> storiesFollowingPageNumbers(const DocumentData& document)
{
    using qv::core::ParagraphStart;
    const bool notesBySection
        = document.settings.footnotes.restart == qv::model::FootnoteRestart::eachSection;
    return rootsOfStories(document, [&document, notesBySection](const qv::model::Story& story) {
        const QString text = story.plainText();
        if (std::any_of(text.cbegin(), text.cend(), followsPageNumbers))
            return true;
        if (notesBySection && story.hasAnchors() && !document.storyFootnotes(story.id).isEmpty())
            return true;
        for (int i = 0; i < story.paragraphCount(); ++i) {
            const ParagraphStart start = document.paraFormat(story.paraAttr(i)).start;
            if (start == ParagraphStart::nextOddPage || start == ParagraphStart::nextEvenPage)
                return true;
        }
        return false;
    });
}

/// What a page's markers show and its parity follow: its number and label, the page its section
/// starts on and the section's marker.
struct PageFacts
{
    int number = 0; ///< page number
    QString label; ///< page label, prefix and number style applied
    Id sectionStart = qv::core::kNoId; ///< the page its section starts on
    QString sectionMarker; ///< text of the section marker

    /// Member by member.
    friend bool operator==(const PageFacts&, const PageFacts&) = default;
};

/// The facts of the page at `index` of `document`.
PageFacts pageFactsAt(const DocumentData& document, int index)
{
    const int start = document.sectionStartIndex(index);
    return { document.pageNumber(index), document.pageLabelAt(index),
        start >= 0 && start < document.pages.size() ? document.pages.at(start).id : qv::core::kNoId,
        document.sectionAt(index).marker };
}

/// Whether some page has other facts than before, the page count changed or another label
/// stands last (what last-page markers show). Pages are matched by id: frames stay on their
/// pages, so a moved page takes its frames to another number.
bool pageNumberingChanged(const DocumentData& previous, const DocumentData& document)
{
    const qsizetype count = document.pages.size();
    if (previous.pages.size() != count)
        return true;
    if (count > 0 && previous.pageLabelAt(int(count) - 1) != document.pageLabelAt(int(count) - 1))
        return true;
    QHash<Id, PageFacts> before;
    before.reserve(count);
    for (int i = 0; i < int(count); ++i)
        before.insert(previous.pages.at(i).id, pageFactsAt(previous, i));
    for (int i = 0; i < int(count); ++i) {
        const auto found = before.constFind(document.pages.at(i).id);
        if (found == before.cend() || *found != pageFactsAt(document, i))
            return true;
    }
    return false;
}

/// Whether `frame` is null or was laid out for the story instance `key`: another story or
/// instance may have taken a frame over (a frame threaded into another story, a master frame
/// on a page moved to another spread), and its layout then stays.
bool madeFor(const FrameLayout* frame, const StoryKey& key)
{
    return !frame || (frame->story == key.story && (key.instance < 0 || frame->spread == key.instance));
}

/// Puts `layout` into the frame table of `data` as FrameTable::insert does, noting whether it
/// resizes its frame; whether a layout was there already.
bool publishFrame(LayoutData& data, const FrameKey& key, std::shared_ptr<const FrameLayout> layout,
    const StoryKey& owner, int ordinal)
{
    if (layout && layout->autoSizeChanged)
        data.autoSizedFrames.insert(key, true);
    else
        data.autoSizedFrames.remove(key);
    return data.frames.insert(key, std::move(layout), owner, ordinal);
}

/// Takes the layout of `key` out of the frame table of `data`.
void unpublishFrame(LayoutData& data, const FrameKey& key)
{
    data.autoSizedFrames.remove(key);
    data.frames.remove(key);
}

/// Removes the frames of `layout`, the layout of instance `key`, from the frame tables of `data`.
void dropFrames(LayoutData& data, const StoryKey& key, const StoryLayout& layout)
{
    for (const FrameArea& area : layout.frames) {
        if (!madeFor(data.frames.stored(area.key()), key))
            continue;
        unpublishFrame(data, area.key());
    }
    data.frames.dropShifts(key);
}

/// 1-based index of the last placement on a visible spread; 0 when none is.
int lastVisibleFrame(const StoryRecord& record, const QList<int>& visibleSpreads)
{
    int last = 0;
    for (qsizetype j = 0; j < record.frames.size(); ++j) {
        const int spread = record.frames.at(j).spread;
        if (spread >= 0 && visibleSpreads.contains(spread))
            last = static_cast<int>(j) + 1;
    }
    return last;
}

} // namespace

void DocumentLayout::Private::sendExceptions(const DocumentData& document)
{
    const QStringList& words = document.settings.hyphenationExceptions;
    if (exceptionsSent && sentExceptions == words)
        return;
    // Stored words mark their breaks with "~"; the hyphenator reads "-".
    QStringList marked = words;
    for (QString& word : marked)
        word.replace(QLatin1Char('~'), QLatin1Char('-'));
    for (const QString& language : kExceptionLanguages)
        hyphenator.setExceptions(language, marked);
    sentExceptions = words;
    exceptionsSent = true;
}

namespace {

/// Shifts a story's frames gather before they are taken into the frames: each read of a frame
/// adds up those recorded after it was stored, and taking them in writes every frame moved, so a
/// keystroke pays for a sixty-fourth of that.
constexpr qsizetype kMaxPendingShifts = 64;

/// One layout run: the state its phases share, from the change analysis to the published layout.
class LayoutRun
{
public:
    /// A run for `owner`, timed from `timer`.
    LayoutRun(DocumentLayout::Private& owner, const std::shared_ptr<const DocumentData>& document,
        const ChangeSet* change, const UpdateOptions& options, bool continuing, const QElapsedTimer& timer)
        : m_owner(owner)
        , m_document(document)
        , m_change(change)
        , m_options(options)
        , m_continuing(continuing)
        , m_previous(owner.current)
        , m_timer(timer)
    { }

    /// Runs the phases in order and publishes the new layout.
    UpdateResult run()
    {
        // Between the phases, memory that ran out stops the run before the next phase's tables.
        using qv::core::MemoryReserve;
        startLayoutData();
        MemoryReserve::throwIfSpent();
        planStories();
        MemoryReserve::throwIfSpent();
        if (!m_continuing)
            markDirtyStories();
        pruneDeadStories();
        MemoryReserve::throwIfSpent();
        const QList<const StoryRecord*> work = orderWork();
        composeWork(work);
        MemoryReserve::throwIfSpent();
        UpdateResult published = publish();
        countComposingSoFar(); // the whole run counts, its publishing too
        return published;
    }

private:
    /// Whether the run's time budget is spent, or the layout's work was cancelled; throws
    /// std::bad_alloc once memory ran out, so that the run lets go of what it holds.
    bool timeUp() const
    {
        qv::core::MemoryReserve::throwIfSpent();
        return m_owner.cancelled.load(std::memory_order_relaxed) || yielding() || visibleOnly()
            || (m_options.budgetMs >= 0 && m_timer.elapsed() >= m_options.budgetMs);
    }
    /// Whether the run composes the visible spreads alone: its time is up wherever the composer
    /// asks once those are composed.
    bool visibleOnly() const
    {
        return m_options.visibleFirst && m_options.budgetMs >= 0 && !m_options.visibleSpreads.isEmpty();
    }
    /// Whether another thread asked for the layout.
    bool yielding() const { return m_options.yield && m_options.yield->load(std::memory_order_relaxed); }
    /// Whether the share of the budget a story's paragraphs may take is spent; summing the story
    /// up and building its frames cost about half as much again as composing what they show.
    bool paragraphsTimeUp() const
    {
        constexpr double kParagraphsShare = 0.5;
        constexpr double kNanosecondsPerMs = 1e6;
        return m_owner.cancelled.load(std::memory_order_relaxed) || yielding() || visibleOnly()
            || (m_options.budgetMs >= 0
                && double(m_timer.nsecsElapsed()) >= m_options.budgetMs * kParagraphsShare * kNanosecondsPerMs);
    }

    /// The previous layout's story layout of `key`; null when none.
    std::shared_ptr<const StoryLayout> previousStory(const StoryKey& key) const
    {
        return m_previous ? m_previous->stories.value(key) : nullptr;
    }

    /// Starts the new layout data as a copy of the previous one, with the snapshot and name.
    void startLayoutData()
    {
        // Every member is shared with the previous layout and detaches on the first write.
        // Freed away from the GUI thread: a superseded layout of a long story takes milliseconds.
        m_next = m_previous ? core::makeSharedReleasedAway<LayoutData>(*m_previous)
                            : core::makeSharedReleasedAway<LayoutData>();
        if (!m_next->oversetKept) {
            m_next->oversetKeys.clear();
            for (auto it = m_next->stories.cbegin(); it != m_next->stories.cend(); ++it) {
                if (*it && detail::leavesOverset(**it))
                    m_next->oversetKeys.insert(it.key(), true);
            }
            m_next->oversetKept = true;
        }
        if (!m_next->autoSizedKept) {
            m_next->autoSizedFrames.clear();
            m_next->frames.forEachStored([this](const FrameKey& key, const FrameLayout& layout) {
                if (layout.autoSizeChanged)
                    m_next->autoSizedFrames.insert(key, true);
            });
            m_next->autoSizedKept = true;
        }
        m_next->document = m_document;
        m_next->documentName = m_owner.documentName;
    }

    /// Decides what changed and rebuilds the story plan when the structure did.
    void planStories()
    {
        const DocumentData* previousDocument = m_previous ? m_previous->document.get() : nullptr;
        m_flags = analyseChange(previousDocument, *m_document, m_change, m_owner.planValid);
        if (m_change && previousDocument && previousDocument != m_document.get() && !m_flags.fullLayout
            && !m_flags.structureChanged && !m_change->objects.isEmpty()) {
            m_objectReach = detail::objectReach(*previousDocument, *m_document, *m_change);
            m_flags.structureChanged = m_objectReach.everything;
            m_objectsAnalysed = !m_objectReach.everything;
            m_flags.rebuildPlan = m_flags.rebuildPlan || m_objectReach.everything || m_objectReach.planChanged;
        }
        // Frames prepared before pages, masters, layers or settings changed are not those of now.
        // Objects and threads that changed reach some stories only, which prepare their frames
        // anew (`m_framesStale`) while every other story keeps its own.
        if (m_flags.fullLayout || m_flags.structureChanged || m_flags.settingsChanged || !m_change) {
            ++m_owner.frameStamp;
            m_framesStale.clear();
        }
        if (!m_flags.rebuildPlan)
            return;
        if (!patchPlan()) {
            // The plan replaced lists every frame of the document: freed away from the run.
            qv::core::releaseAway(std::exchange(m_owner.plan, detail::buildStoryPlan(*m_document)));
            m_planRebuilt = true;
        }
        m_owner.planValid = true;
        m_next->framesBySpread = m_owner.plan.framesBySpread;
        m_next->framesByMaster = m_owner.plan.framesByMaster;
    }

    /// Patches the story plan for the objects and stories the change reaches, when the plan is
    /// that of the previous snapshot and the change leads from it; false when it must be built.
    bool patchPlan()
    {
        const DocumentData* previousDocument = m_previous ? m_previous->document.get() : nullptr;
        if (!m_owner.planValid || !m_change || !previousDocument || previousDocument == m_document.get()
            || m_flags.fullLayout || m_flags.structureChanged
            || (!m_change->objects.isEmpty() && !m_objectsAnalysed))
            return false;
        m_planPatched = detail::patchStoryPlan(m_owner.plan, *previousDocument, *m_document, *m_change, m_planPatch);
        if (!m_planPatched)
            m_planPatch = {};
        return m_planPatched;
    }

    /// Files the stories, tables and anchored objects of `change` under the root stories they
    /// live in.
    void collectChangedRoots(const ChangeSet& change)
    {
        const DocumentData& document = *m_document;
        m_changeKnown = change.objects.isEmpty();
        for (const qv::model::StoryChange& story : change.stories) {
            m_changedStories.insert(story.id);
            if (story.removed || !document.story(story.id))
                continue;
            if (detail::rootStoryOf(document, story.id, m_links) == story.id)
                m_changedRoots.insert(story.id, &story);
        }
        for (const Id id : change.tables) {
            const qv::model::Table* table = document.table(id);
            if (!table)
                continue;
            if (outermostStory(document, table->story) == table->story)
                m_links[table->story].append({ StoryLinkKind::table, id });
            else
                detail::rootStoryOf(document, table->story, m_links);
        }
        for (const qv::model::ObjectChange& changed : change.objects) {
            const qv::model::PageObject* object = document.object(changed.id);
            if (!object || object->anchorStory == qv::core::kNoId)
                continue;
            // Renamed, locked or coloured, it lays nothing out again.
            if (m_objectsAnalysed && !m_objectReach.objects.contains(changed.id))
                continue;
            if (outermostStory(document, object->anchorStory) == object->anchorStory)
                m_links[object->anchorStory].append({ StoryLinkKind::anchoredObject, changed.id });
            else
                detail::rootStoryOf(document, object->anchorStory, m_links);
        }
    }

    /// Adds every plan record the change makes dirty to the dirty set, with its reuse flag.
    void markDirtyStories()
    {
        if (m_change && !m_flags.fullLayout) {
            collectChangedRoots(*m_change);
        } else if (!m_flags.fullLayout && m_previous->document != m_document) {
            // Every story is composed again, but only a change names the cells, notes, tables
            // and anchored objects edited inside a story whose own text stayed: the snapshots
            // are compared for it.
            m_comparedChange = qv::model::computeChanges(*m_previous->document, *m_document);
            collectChangedRoots(*m_comparedChange);
        }
        QSet<Id> affected;
        if (m_flags.styleChanged && m_change) {
            for (const Id story : m_change->affectedStories(*m_document))
                affected.insert(outermostStory(*m_document, story));
        }
        // A new name changes the text of file-name markers, and new page numbers page markers and
        // odd or even pages, though no story changed: those stories are set again from scratch.
        QSet<Id> markersMoved = m_previous && m_previous->documentName != m_owner.documentName
            ? storiesShowingName(*m_document)
            : QSet<Id>();
        const bool pagesMayRenumber = !m_change || m_change->pages || m_change->settings || m_change->masters;
        if (m_previous && !m_flags.fullLayout && pagesMayRenumber
            && pageNumberingChanged(*m_previous->document, *m_document))
            markersMoved.unite(storiesFollowingPageNumbers(*m_document));
        // Stories added or given other frames: the frames they had are not theirs now.
        QSet<Id> rethreaded;
        if (m_change) {
            for (const qv::model::StoryChange& change : m_change->stories) {
                if (change.added || change.framesChanged)
                    rethreaded.insert(change.id);
            }
        }
        const auto mark = [&](const StoryRecord& record) {
            const std::shared_ptr<const StoryLayout> old = previousStory(record.key);
            const std::shared_ptr<const qv::model::Story> story = m_document->stories.value(record.key.story);
            bool isDirty = m_flags.fullLayout || !old || m_flags.structureChanged || old->story != story
                || m_flags.settingsChanged || m_links.contains(record.key.story) || reachedByObjects(record);
            bool reuse = !m_flags.fullLayout && !m_flags.settingsChanged;
            if ((m_flags.styleChanged && (!m_change || affected.contains(record.key.story)))
                || markersMoved.contains(record.key.story)) {
                isDirty = true;
                reuse = false;
            }
            if (!m_flags.swatchChanged && !isDirty)
                return;
            // New colours may be laid over the old geometry only when nothing else changed since
            // the layout the key has: in this change, nor in one it still waits for.
            const bool waitsForMore = m_dirty.contains(record.key) && !m_recolourable.contains(record.key);
            if (isDirty || waitsForMore)
                m_recolourable.remove(record.key);
            else
                m_recolourable.insert(record.key);
            m_dirty.insert(record.key, reuse && m_dirty.value(record.key, true));
            if (isDirty && (reachedByObjects(record) || rethreaded.contains(record.key.story)))
                m_framesStale.insert(record.key);
        };
        if (!marksEveryRecord()) {
            for (const qsizetype index : reachedRecords(affected, markersMoved))
                mark(m_owner.plan.records.at(index));
            return;
        }
        for (const StoryRecord& record : std::as_const(m_owner.plan.records))
            mark(record);
    }

    /// Whether the change can make any record dirty: every story is laid out again, gets new
    /// colours, or shows on a spread where text wrap changed, or the plan was made anew, whose
    /// records may all be new. Otherwise only the records `reachedRecords` names can be.
    bool marksEveryRecord() const
    {
        return !m_change || m_flags.fullLayout || m_flags.structureChanged || m_flags.settingsChanged
            || m_flags.swatchChanged || m_planRebuilt || !m_objectReach.spreads.isEmpty();
    }

    /// The plan indices of the records a change that does not mark every record can make dirty:
    /// those of the stories it names, links, reaches with objects or restyles (`affected`),
    /// whose markers moved, those the plan patch made, and those that wait or have no layout.
    QList<qsizetype> reachedRecords(const QSet<Id>& affected, const QSet<Id>& markersMoved) const
    {
        const detail::StoryPlan& plan = m_owner.plan;
        QSet<StoryKey> keys = m_planPatch.placed;
        const auto addStory = [&plan, &keys](Id story) {
            for (const StoryKey& key : plan.keysOfStory.value(story))
                keys.insert(key);
        };
        for (const qv::model::StoryChange& story : m_change->stories)
            addStory(story.id);
        for (auto it = m_links.cbegin(); it != m_links.cend(); ++it)
            addStory(it.key());
        for (const QSet<Id>* stories : { &m_objectReach.stories, &affected, &markersMoved }) {
            for (const Id story : *stories)
                addStory(story);
        }
        for (auto it = m_dirty.cbegin(); it != m_dirty.cend(); ++it)
            keys.insert(it.key());
        keys.unite(m_owner.unlaid);
        QList<qsizetype> indices;
        indices.reserve(keys.size());
        for (const StoryKey& key : std::as_const(keys)) {
            if (const qsizetype index = plan.indexOf(key); index >= 0)
                indices.append(index);
        }
        return indices;
    }

    /// Whether a changed object can lay out `record`'s story otherwise: it is or holds one of
    /// its frames, is anchored in it, or wraps text on a spread the story shows on.
    bool reachedByObjects(const StoryRecord& record) const
    {
        if (m_objectReach.stories.contains(record.key.story))
            return true;
        if (m_objectReach.spreads.isEmpty())
            return false;
        return std::any_of(record.frames.cbegin(), record.frames.cend(), [this](const detail::FramePlacement& frame) {
            return frame.master == qv::core::kNoId && m_objectReach.spreads.contains(frame.spread);
        });
    }

    /// Drops the story layouts and dirty keys the plan no longer holds: those a patch took out
    /// and did not put back, or, after the plan was built, any.
    void pruneDeadStories()
    {
        if (!m_planRebuilt) {
            for (const StoryKey& key : std::as_const(m_planPatch.removed)) {
                if (!m_planPatch.placed.contains(key))
                    dropStory(key);
            }
            return;
        }
        QSet<StoryKey> live;
        for (const StoryRecord& record : std::as_const(m_owner.plan.records))
            live.insert(record.key);
        const qsizetype dropped = m_next->stories.removeIf(
            [this, &live](const StoryKey& key, const std::shared_ptr<const StoryLayout>& layout) {
                if (live.contains(key))
                    return false;
                if (layout)
                    dropFrames(*m_next, key, *layout);
                m_keysDropped.append(key);
                m_next->oversetKeys.remove(key);
                return true;
            });
        if (dropped > 0)
            m_storyKeysChanged = true;
        for (auto it = m_dirty.begin(); it != m_dirty.end();)
            it = live.contains(it.key()) ? std::next(it) : m_dirty.erase(it);
        for (auto it = m_owner.unlaid.begin(); it != m_owner.unlaid.end();)
            it = live.contains(*it) ? std::next(it) : m_owner.unlaid.erase(it);
    }

    /// Drops the layout, frames and dirty entry of `key`, which the plan no longer holds.
    void dropStory(const StoryKey& key)
    {
        m_dirty.remove(key);
        m_owner.unlaid.remove(key);
        if (!m_next->stories.contains(key))
            return;
        if (const std::shared_ptr<const StoryLayout> layout = m_next->stories.value(key))
            dropFrames(*m_next, key, *layout);
        m_next->stories.remove(key);
        m_next->oversetKeys.remove(key);
        m_keysDropped.append(key);
        m_storyKeysChanged = true;
    }

    /// The dirty records, priority and visible stories first, each group in plan order; sets
    /// how many must run whatever the budget.
    QList<const StoryRecord*> orderWork()
    {
        QList<const StoryRecord*> work;
        QList<const StoryRecord*> others;
        // An edit that made many stories names them all: each record is looked up in a set.
        const QSet<qv::core::Id> priorityStories(
            m_options.priorityStories.cbegin(), m_options.priorityStories.cend());
        for (const StoryRecord* dirty : dirtyRecords()) {
            const StoryRecord& record = *dirty;
            const bool priority = priorityStories.contains(record.key.story)
                || lastVisibleFrame(record, m_options.visibleSpreads) > 0;
            (priority ? work : others).append(&record);
        }
        m_mustRun = std::max<qsizetype>(work.size(), 1);
        work.append(others);
        return work;
    }

    /// The dirty records in plan order: a few are found by their keys, many by a pass over the plan.
    QList<const StoryRecord*> dirtyRecords() const
    {
        const QList<StoryRecord>& records = m_owner.plan.records;
        QList<const StoryRecord*> dirty;
        // A search of the plan costs about as much as this many records of a pass over it.
        constexpr qsizetype kSearchCost = 32;
        if (m_dirty.size() * kSearchCost >= records.size()) {
            for (const StoryRecord& record : records) {
                if (m_dirty.contains(record.key))
                    dirty.append(&record);
            }
            return dirty;
        }
        QList<qsizetype> indices;
        indices.reserve(m_dirty.size());
        for (auto it = m_dirty.cbegin(); it != m_dirty.cend(); ++it) {
            if (const qsizetype index = m_owner.plan.indexOf(it.key()); index >= 0)
                indices.append(index);
        }
        std::sort(indices.begin(), indices.end());
        for (const qsizetype index : std::as_const(indices))
            dirty.append(&records.at(index));
        return dirty;
    }

    /// Composes or recolours the work list in order until the budget cuts it; the rest waits.
    void composeWork(const QList<const StoryRecord*>& work)
    {
        ComposerContext context;
        context.document = m_document.get();
        context.hyphenator = &m_owner.hyphenator;
        context.documentName = m_owner.documentName;
        if (!m_owner.blockCache)
            m_owner.blockCache = std::make_shared<detail::BlockCache>();
        context.blockCache = m_owner.blockCache.get();
        context.timeUp = [this] { return timeUp(); };
        // Asked between paragraphs: where a long run hands back what it freed.
        context.paragraphsTimeUp = [this] {
            countComposingSoFar();
            return paragraphsTimeUp();
        };
        m_last = m_previous ? m_previous->sequence : 0;
        bool cut = false;
        for (qsizetype i = 0; i < work.size(); ++i) {
            qv::core::MemoryReserve::throwIfSpent();
            const StoryRecord& record = *work.at(i);
            const bool reuseFlag = m_dirty.value(record.key);
            if (cut || (i >= m_mustRun && timeUp())) {
                cut = true;
                m_nextPending.insert(record.key, reuseFlag);
                m_deferred.insert(record.key.story);
                continue;
            }
            if (!recolour(context, record, reuseFlag))
                compose(context, record, reuseFlag);
        }
    }

    /// Only colours changed: recolours the old layout keeping its geometry; false when it declines.
    bool recolour(const ComposerContext& context, const StoryRecord& record, bool reuseFlag)
    {
        const std::shared_ptr<const StoryLayout> old = previousStory(record.key);
        if (!old || !reuseFlag || old->swatchRevision == m_document->swatchRevision
            || old->story != m_document->stories.value(record.key.story)
            || old->styleRevision != m_document->styleRevision || !m_recolourable.contains(record.key))
            return false;
        const std::shared_ptr<const StoryLayout> recoloured = detail::recolourStoryLayout(context, *old);
        if (!recoloured)
            return false;
        ++m_last;
        std::vector<std::shared_ptr<const FrameLayout>> built;
        detail::buildFrameLayouts(built, context, *recoloured, 0);
        settleShifts(record.key, *recoloured);
        for (qsizetype j = 0; j < recoloured->frames.size(); ++j) {
            const FrameKey key = recoloured->frames.at(j).key();
            publishFrame(*m_next, key, built.at(static_cast<size_t>(j)), record.key, int(j));
            m_next->frames.setSequence(key, m_last);
            m_result.changedFrames.append(key);
        }
        storeStory(record.key, recoloured);
        m_result.changedStories.append(record.key.story);
        return true;
    }

    /// Composes one story and stores its layout and changed frames in the new layout data.
    void compose(ComposerContext& context, const StoryRecord& record, bool reuseFlag)
    {
        const std::shared_ptr<const StoryLayout> old = previousStory(record.key);
        StoryJob job;
        job.key = record.key;
        job.pathText = record.pathText;
        job.frames = record.frames;
        job.previous = old.get();
        job.previousHeld = old;
        // The change's span says where the text differs from the snapshot the change started from;
        // a story left to compose by the last run has an older layout, which the composer compares
        // with the story itself.
        if (!m_pendingBefore.contains(record.key))
            job.textChange = m_changedRoots.value(record.key.story);
        job.reuseAllowed = reuseFlag;
        job.minimumFrames = lastVisibleFrame(record, m_options.visibleSpreads);
        job.changedLinks = m_links.value(record.key.story);
        // Only a layout made from the snapshot the change started from differs from it by the change.
        if (m_changeKnown && !m_pendingBefore.contains(record.key)) {
            job.changedStories = &m_changedStories;
            job.changedTables = m_change ? &m_change->tables : &m_comparedChange->tables;
        }
        job.previousFrames = m_previous ? &m_previous->frames : nullptr;
        job.frameStamp = m_owner.frameStamp;
        job.framesStale = m_framesStale.contains(record.key);
        const ComposedStory composed
            = m_owner.storyStep ? m_owner.storyStep(context, job) : detail::composeStory(context, job);
        if (!composed.layout) {
            m_owner.unlaid.insert(record.key);
            return;
        }

        bool stepChanged = false;
        bool stamped = false;
        const QList<FrameArea>& areas = composed.layout->frames;
        // Frames threaded in or out renumber the story's frames, which its shifts count in.
        if (!old || !areas.isSharedWith(old->frames))
            settleShifts(record.key, *composed.layout);
        for (qsizetype j = 0; j < areas.size() && j < composed.frames.size(); ++j) {
            const std::shared_ptr<const FrameLayout>& frame = composed.frames.at(j);
            if (!frame)
                continue;
            const FrameKey key = areas.at(j).key();
            const bool published = publishFrame(*m_next, key, frame, record.key, int(j));
            if (composed.changed.value(j) || !published) {
                if (!stamped) {
                    ++m_last;
                    stamped = true;
                }
                m_next->frames.setSequence(key, m_last);
                m_result.changedFrames.append(key);
                stepChanged = true;
            }
        }
        const detail::FrameShift& shift = composed.shifted;
        m_next->frames.shiftFrames(record.key, shift.first, shift.last, shift.positionDelta, shift.paragraphDelta);
        if (m_next->frames.pendingShifts(record.key) > kMaxPendingShifts)
            settleShifts(record.key, *composed.layout);
        // Frames taken over as they were are all still live.
        if (old && !areas.isSharedWith(old->frames)) {
            QSet<FrameKey> liveFrames;
            for (const FrameArea& area : areas)
                liveFrames.insert(area.key());
            for (const FrameArea& area : old->frames) {
                const FrameKey key = area.key();
                if (liveFrames.contains(key))
                    continue;
                if (!madeFor(m_next->frames.stored(key), record.key))
                    continue;
                unpublishFrame(*m_next, key);
                stepChanged = true;
            }
        }
        storeStory(record.key, composed.layout);
        // Prepared anew under the stamp of now, which later runs take them over by.
        m_framesStale.remove(record.key);
        if (composed.layout->aborted)
            m_nextPending.insert(record.key, true);
        if (stepChanged || !old)
            m_result.changedStories.append(record.key.story);
    }

    /// Puts `layout` into the new layout under `key`, noting when the key is new.
    void storeStory(const StoryKey& key, std::shared_ptr<const StoryLayout> layout)
    {
        m_owner.unlaid.remove(key);
        if (layout && detail::leavesOverset(*layout))
            m_next->oversetKeys.insert(key, true);
        else
            m_next->oversetKeys.remove(key);
        if (!m_next->stories.contains(key)) {
            m_storyKeysChanged = true;
            m_keysAdded.append(key);
        }
        m_next->stories.insert(key, std::move(layout));
    }

    /// Takes the shifts pending on the frames of instance `key` into them, numbering them as
    /// `layout` threads them.
    void settleShifts(const StoryKey& key, const StoryLayout& layout)
    {
        QList<FrameKey> keys;
        keys.reserve(layout.frames.size());
        for (const FrameArea& area : layout.frames)
            keys.append(area.key());
        m_next->frames.settle(key, keys);
    }

    /// Stores what waits, the sequence and the story instances, and publishes the new layout.
    /// Everything that allocates comes first: memory that runs out midway leaves the layout last
    /// published and what it waits for as they were, not half of each.
    UpdateResult publish()
    {
        QSet<StoryKey> framesStale;
        for (const StoryKey& key : std::as_const(m_framesStale)) {
            if (m_nextPending.contains(key))
                framesStale.insert(key);
        }
        QSet<StoryKey> recolourable;
        for (auto it = m_nextPending.cbegin(); it != m_nextPending.cend(); ++it) {
            if (m_recolourable.contains(it.key()))
                recolourable.insert(it.key());
        }
        // A story put off has not taken in the nested changes reported so far: it gets them when
        // it is composed. One cut short took them in and goes on from where it stopped.
        QHash<Id, QList<StoryLink>> pendingLinks;
        for (const Id story : std::as_const(m_deferred)) {
            const auto links = m_links.constFind(story);
            if (links != m_links.cend())
                pendingLinks.insert(story, *links);
        }
        m_next->pendingStories = qv::core::listFromRange(m_nextPending.keyBegin(), m_nextPending.keyEnd());
        m_next->sequence = m_last;
        if (m_storyKeysChanged)
            updateStoryInstances();
        m_result.layout = LayoutSnapshot(m_next);
        for (const StoryKey& key : std::as_const(m_next->pendingStories)) {
            if (!m_result.pendingStories.contains(key.story))
                m_result.pendingStories.append(key.story);
        }
        m_result.complete = m_nextPending.isEmpty();

        m_owner.pending = m_nextPending;
        m_owner.framesStale = std::move(framesStale);
        m_owner.recolourable = std::move(recolourable);
        m_owner.pendingLinks = std::move(pendingLinks);
        m_owner.current = m_next;
        return m_result;
    }

    /// Brings the instances of each story, in instance order, in line with the story layouts:
    /// made again when many keys came or went, else changed for those alone.
    void updateStoryInstances()
    {
        auto& instances = m_next->storyInstances;
        // Past this share of the layouts, one pass over them all costs less than the changes.
        constexpr qsizetype kPatchShare = 8;
        if (!m_previous || (m_keysAdded.size() + m_keysDropped.size()) * kPatchShare > m_next->stories.size()) {
            // The table replaced may be this run's alone: freed away from the run.
            qv::core::releaseAway(std::exchange(instances, {}));
            for (auto it = m_next->stories.cbegin(); it != m_next->stories.cend(); ++it)
                addInstance(instances[it.key().story], it.key());
            return;
        }
        for (const StoryKey& key : std::as_const(m_keysDropped)) {
            if (!instances.contains(key.story))
                continue;
            QList<StoryKey>& keys = instances[key.story];
            keys.removeOne(key);
            if (keys.isEmpty())
                instances.remove(key.story);
        }
        for (const StoryKey& key : std::as_const(m_keysAdded)) {
            QList<StoryKey>& keys = instances[key.story];
            if (!keys.contains(key))
                addInstance(keys, key);
        }
    }

    /// Puts `key` among `keys`, one story's keys, in instance order.
    static void addInstance(QList<StoryKey>& keys, const StoryKey& key)
    {
        const auto at = std::lower_bound(keys.begin(), keys.end(), key,
            [](const StoryKey& a, const StoryKey& b) { return a.instance < b.instance; });
        keys.insert(at, key);
    }

    /// Counts the time this run took since it was last counted (see Private::countComposing).
    void countComposingSoFar()
    {
        const qint64 now = m_timer.nsecsElapsed();
        m_owner.countComposing(now - m_countedNs);
        m_countedNs = now;
    }

    DocumentLayout::Private& m_owner;
    const std::shared_ptr<const DocumentData>& m_document;
    const ChangeSet* m_change;
    std::optional<ChangeSet> m_comparedChange; ///< what the snapshots differ by, when no change was given
    const UpdateOptions& m_options;
    const bool m_continuing;
    const std::shared_ptr<const LayoutData> m_previous; ///< the layout last published
    const QElapsedTimer m_timer; ///< started when the run was asked for
    std::shared_ptr<LayoutData> m_next; ///< the layout being made
    ChangeFlags m_flags;
    detail::ObjectReach m_objectReach; ///< where the changed objects reach, when analysed
    bool m_planRebuilt = false; ///< the story plan was built from every object in this run
    bool m_planPatched = false; ///< the story plan was patched for the change in this run
    detail::PlanPatch m_planPatch; ///< the records the patch took out and made again
    QList<StoryKey> m_keysAdded; ///< story keys new in the layout
    QList<StoryKey> m_keysDropped; ///< story keys the layout dropped
    bool m_objectsAnalysed = false; ///< `m_objectReach` says which stories objects reach
    /// Root story -> nested things that changed, those a waiting story still has to take in first.
    QHash<Id, QList<StoryLink>> m_links = m_owner.pendingLinks;
    QHash<Id, const qv::model::StoryChange*> m_changedRoots; ///< root story -> its text change
    const QHash<StoryKey, bool> m_pendingBefore = m_owner.pending; ///< keys left to compose by the last run
    QHash<StoryKey, bool> m_dirty = m_owner.pending; ///< keys to compose, with their reuse flag
    QSet<StoryKey> m_recolourable = m_owner.recolourable; ///< dirty keys whose colours alone changed
    /// Dirty keys whose frames objects or threads changed: they prepare them anew.
    QSet<StoryKey> m_framesStale = m_owner.framesStale;
    bool m_changeKnown = false; ///< the change was analysed and moved no page object
    QSet<Id> m_changedStories; ///< every story the change touched, once analysed
    QHash<StoryKey, bool> m_nextPending; ///< keys left for a later run
    QSet<Id> m_deferred; ///< stories with keys the budget left for a later run before composing them
    qsizetype m_mustRun = 1; ///< work-list records that run whatever the budget
    qint64 m_last = 0; ///< last sequence number handed out
    bool m_storyKeysChanged = false; ///< a story key was added to or dropped from the new layout
    UpdateResult m_result;
    qint64 m_countedNs = 0; ///< time of this run already counted as composing
};

} // namespace

UpdateResult DocumentLayout::Private::run(const std::shared_ptr<const DocumentData>& document,
    const ChangeSet* change, const UpdateOptions& options, bool continuing)
{
    if (!document)
        return {};
    QElapsedTimer timer;
    timer.start();
    if (!continuing)
        documentName = options.documentName;
    sendExceptions(*document);
    return LayoutRun(*this, document, change, options, continuing, timer).run();
}

void DocumentLayout::Private::countComposing(qint64 ns)
{
    // Composing frees most of what it allocates (the full shaping of every paragraph, earlier
    // records), much of it in the arenas of the threads that shaped ahead: a book laid out from
    // nothing would otherwise keep a fifth more resident than its layout holds. An edit's run
    // takes a few milliseconds, so typing hands memory back about once in every fifteen keys.
    constexpr qint64 kComposingNsBetweenReturns = 250'000'000;
    composingSinceReturnNs += ns;
    if (composingSinceReturnNs < kComposingNsBetweenReturns)
        return;
    composingSinceReturnNs = 0;
    qv::core::returnFreedMemory();
}

DocumentLayout::DocumentLayout()
    : d(std::make_unique<Private>())
{ }

DocumentLayout::~DocumentLayout() = default;

void DocumentLayout::releaseEditCaches()
{
    detail::ShapingAhead::endHelperThreads();
    ShapeCache::forThread().clear();
    ShapeCache::clearShared();
    d->hyphenator.releaseSharedAnswers();
    qv::core::returnFreedMemory();
}

UpdateResult DocumentLayout::update(const std::shared_ptr<const DocumentData>& document,
    const ChangeSet* change, const UpdateOptions& options)
{
    return d->run(document, change, options, false);
}

UpdateResult DocumentLayout::resume(int budgetMs, const std::atomic<bool>* yield)
{
    if (!d->current || !d->current->document)
        return {};
    UpdateOptions options;
    options.budgetMs = budgetMs;
    options.yield = yield;
    options.documentName = d->documentName;
    // Copied first: the run replaces `current`.
    const std::shared_ptr<const DocumentData> document = d->current->document;
    return d->run(document, nullptr, options, true);
}

void DocumentLayout::reset()
{
    d->current.reset();
    d->blockCache.reset();
    d->pending.clear();
    d->recolourable.clear();
    d->framesStale.clear();
    d->unlaid.clear();
    d->pendingLinks.clear();
    d->planValid = false;
}

void DocumentLayout::cancel()
{
    d->cancelled.store(true, std::memory_order_relaxed);
}

void DocumentLayout::setStoryStep(StoryStep step)
{
    d->storyStep = std::move(step);
}

Hyphenator& DocumentLayout::hyphenator()
{
    return d->hyphenator;
}

QStringList listLabels(const DocumentData& document, Id story)
{
    QStringList labels;
    if (const qv::model::Story* record = document.story(story))
        detail::listLabels(document, *record, &labels, nullptr, nullptr);
    return labels;
}

} // namespace qv::text
