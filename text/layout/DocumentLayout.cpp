#include "text/layout/DocumentLayout.h"

#include "core/SpecialCharacters.h"
#include "model/PageObject.h"
#include "model/Table.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/ListLabels.h"
#include "text/layout/DocumentLayout_p.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>

namespace qv::text {

using qv::core::Id;
using qv::model::ChangeSet;
using qv::model::DocumentData;

namespace detail {

namespace {

/// Steps a climb from a nested story to the story it lives in may take; guards against cycles.
constexpr int kMaxRootSteps = 16;

/// Adds the frames of one spread's items to the plan.
class StoryPlanBuilder
{
public:
    StoryPlanBuilder(const DocumentData& document, StoryPlan& plan)
        : m_document(document)
        , m_plan(plan)
    { }

    /// Files the text frames and text paths among `items` under their story keys and lists their
    /// instances in `keys`; `master` is 0 for a document spread.
    void addSpread(const QList<qv::model::DrawItem>& items, int spread, Id master, QList<FrameKey>& keys)
    {
        for (qsizetype a = 0; a < items.size(); ++a) {
            const qv::model::DrawItem& item = items.at(a);
            // A master item shown on a document spread gets a layout of its own per spread:
            // page numbers and other page-dependent text differ.
            const int instance = item.fromMaster && master == qv::core::kNoId ? spread : -1;
            for (const Id leaf : m_document.leafObjects(item.object)) {
                const qv::model::PageObject* object = m_document.object(leaf);
                if (!object)
                    continue;
                FramePlacement placement;
                placement.frame = leaf;
                placement.page = item.page;
                placement.offset = item.offset;
                placement.spread = spread;
                placement.master = master;
                const FrameKey key { leaf, item.page };
                if (object->kind == qv::model::ObjectKind::textFrame && m_document.story(object->story)) {
                    FramePlacement framed = placement;
                    framed.itemsAbove = items.mid(a + 1);
                    record({ object->story, instance }, false).frames.append(framed);
                    keys.append(key);
                }
                if (m_document.story(object->textPath.story)) {
                    record({ object->textPath.story, instance }, true).frames.append(placement);
                    if (!keys.contains(key))
                        keys.append(key);
                }
            }
        }
    }

private:
    /// The plan's record of `key`, appended with `pathText` when new.
    StoryRecord& record(StoryKey key, bool pathText)
    {
        const auto found = m_index.constFind(key);
        if (found != m_index.constEnd())
            return m_plan.records[*found];
        m_index.insert(key, m_plan.records.size());
        m_plan.records.append(StoryRecord { key, pathText, {} });
        return m_plan.records.last();
    }

    const DocumentData& m_document;
    StoryPlan& m_plan;
    QHash<StoryKey, qsizetype> m_index;
};

} // namespace

StoryPlan buildStoryPlan(const DocumentData& document)
{
    StoryPlan plan;
    StoryPlanBuilder builder(document, plan);
    const int spreads = document.spreadCount();
    plan.framesBySpread.resize(spreads);
    for (int s = 0; s < spreads; ++s)
        builder.addSpread(document.spreadItems(s), s, qv::core::kNoId, plan.framesBySpread[s]);
    for (const qv::model::Master& master : document.masters) {
        QList<FrameKey>& keys = plan.framesByMaster[master.id];
        builder.addSpread(document.masterSpreadItems(master.id), -1, master.id, keys);
    }
    for (StoryRecord& record : plan.records) {
        const qv::model::Story* story = document.story(record.key.story);
        if (!story || record.pathText)
            continue;
        const auto rank = [story](const FramePlacement& placement) {
            const qsizetype at = story->frames.indexOf(placement.frame);
            return at < 0 ? story->frames.size() : at;
        };
        std::stable_sort(record.frames.begin(), record.frames.end(),
            [&rank](const FramePlacement& a, const FramePlacement& b) { return rank(a) < rank(b); });
    }
    return plan;
}

Id rootStoryOf(const DocumentData& document, Id story, QHash<Id, QList<StoryLink>>& links)
{
    Id current = story;
    bool stepped = false;
    StoryLink last;
    for (int step = 0; step < kMaxRootSteps; ++step) {
        const qv::model::Story* record = document.story(current);
        if (!record)
            break;
        Id next = qv::core::kNoId;
        StoryLink link;
        if (record->kind == qv::model::StoryKind::cell) {
            const qv::model::Table* table = document.table(record->owner);
            if (table) {
                next = table->story;
                link = { StoryLinkKind::table, record->owner };
            }
        } else if (record->kind == qv::model::StoryKind::footnote) {
            next = record->owner;
            link = { StoryLinkKind::footnote, current };
        } else if (!record->frames.isEmpty()) {
            const qv::model::PageObject* frame = document.object(record->frames.constFirst());
            if (frame && frame->anchorStory != qv::core::kNoId) {
                next = frame->anchorStory;
                link = { StoryLinkKind::anchoredObject, frame->id };
            }
        }
        if (next == qv::core::kNoId || !document.story(next))
            break;
        current = next;
        last = link;
        stepped = true;
    }
    if (stepped)
        links[current].append(last);
    return current;
}

} // namespace detail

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

/// Whether `change` touches what the story plan is made of.
bool changesStructure(const ChangeSet& change)
{
    if (change.settings || change.pages || change.masters || change.layers || !change.objects.isEmpty()
        || !change.objectStyles.isEmpty())
        return true;
    return std::any_of(
        change.stories.cbegin(), change.stories.cend(), [](const qv::model::StoryChange& story) {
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
        flags.settingsChanged = change->settings;
        flags.structureChanged = changesStructure(*change);
        flags.rebuildPlan = flags.structureChanged || !planValid;
    } else {
        flags.settingsChanged = !(previous->settings == document.settings);
        flags.structureChanged = true;
        flags.rebuildPlan = true;
    }
    return flags;
}

/// The layout roots of every story whose text shows the document's name.
QSet<Id> storiesShowingName(const DocumentData& document)
{
    QSet<Id> roots;
    for (const Id id : document.storyIds()) {
        const qv::model::Story* story = document.story(id);
        if (story && story->plainText().contains(QChar(qv::core::kMarkerFileName)))
            roots.insert(outermostStory(document, id));
    }
    return roots;
}

/// Removes every frame of `layout` from the frame tables of `data`.
void dropFrames(LayoutData& data, const StoryLayout& layout)
{
    for (const FrameArea& area : layout.frames) {
        data.frames.remove(area.key());
        data.frameSequence.remove(area.key());
    }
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

UpdateResult DocumentLayout::Private::run(const std::shared_ptr<const DocumentData>& document,
    const ChangeSet* change, const UpdateOptions& options, bool continuing)
{
    UpdateResult result;
    if (!document)
        return result;
    QElapsedTimer timer;
    timer.start();
    const int budgetMs = options.budgetMs;
    const auto timeUp = [timer, budgetMs] { return budgetMs >= 0 && timer.elapsed() >= budgetMs; };

    const std::shared_ptr<const LayoutData> previous = current;
    const DocumentData* previousDocument = previous ? previous->document.get() : nullptr;
    if (!continuing)
        documentName = options.documentName;

    // Every member is shared with the previous layout and detaches on the first write.
    auto next = previous ? std::make_shared<LayoutData>(*previous) : std::make_shared<LayoutData>();
    next->document = document;
    next->documentName = documentName;

    sendExceptions(*document);

    const ChangeFlags flags = analyseChange(previousDocument, *document, change, planValid);
    if (flags.rebuildPlan) {
        plan = detail::buildStoryPlan(*document);
        planValid = true;
        next->framesBySpread = plan.framesBySpread;
        next->framesByMaster = plan.framesByMaster;
    }

    QHash<Id, QList<StoryLink>> links;
    QHash<Id, const qv::model::StoryChange*> changedRoots;
    QHash<StoryKey, bool> dirty = pending;
    if (!continuing) {
        if (change && !flags.fullLayout) {
            for (const qv::model::StoryChange& story : change->stories) {
                if (story.removed || !document->story(story.id))
                    continue;
                if (detail::rootStoryOf(*document, story.id, links) == story.id)
                    changedRoots.insert(story.id, &story);
            }
            for (const Id id : change->tables) {
                const qv::model::Table* table = document->table(id);
                if (!table)
                    continue;
                if (outermostStory(*document, table->story) == table->story)
                    links[table->story].append({ StoryLinkKind::table, id });
                else
                    detail::rootStoryOf(*document, table->story, links);
            }
            for (const qv::model::ObjectChange& changed : change->objects) {
                const qv::model::PageObject* object = document->object(changed.id);
                if (!object || object->anchorStory == qv::core::kNoId)
                    continue;
                if (outermostStory(*document, object->anchorStory) == object->anchorStory)
                    links[object->anchorStory].append({ StoryLinkKind::anchoredObject, changed.id });
                else
                    detail::rootStoryOf(*document, object->anchorStory, links);
            }
        }
        QSet<Id> affected;
        if (flags.styleChanged && change) {
            for (const Id story : change->affectedStories(*document))
                affected.insert(outermostStory(*document, story));
        }
        // A new name changes the text of file-name markers, though no story changed.
        const QSet<Id> named
            = previous && previous->documentName != documentName ? storiesShowingName(*document) : QSet<Id>();
        for (const StoryRecord& record : std::as_const(plan.records)) {
            const std::shared_ptr<const StoryLayout> old
                = previous ? previous->stories.value(record.key) : nullptr;
            const std::shared_ptr<const qv::model::Story> story = document->stories.value(record.key.story);
            bool isDirty = flags.fullLayout || !old || flags.structureChanged || old->story != story
                || flags.settingsChanged || links.contains(record.key.story);
            bool reuse = !flags.fullLayout && !flags.settingsChanged;
            if ((flags.styleChanged && (!change || affected.contains(record.key.story)))
                || named.contains(record.key.story)) {
                isDirty = true;
                reuse = false;
            }
            if (flags.swatchChanged || isDirty)
                dirty.insert(record.key, reuse && dirty.value(record.key, true));
        }
    }

    // Drop what the plan no longer holds.
    QSet<StoryKey> live;
    for (const StoryRecord& record : std::as_const(plan.records))
        live.insert(record.key);
    for (auto it = next->stories.begin(); it != next->stories.end();) {
        if (live.contains(it.key())) {
            ++it;
            continue;
        }
        dropFrames(*next, **it);
        it = next->stories.erase(it);
    }
    for (auto it = dirty.begin(); it != dirty.end();)
        it = live.contains(it.key()) ? std::next(it) : dirty.erase(it);

    // Priority and visible stories first, each group in plan order.
    QList<const detail::StoryRecord*> work;
    QList<const detail::StoryRecord*> others;
    for (const StoryRecord& record : std::as_const(plan.records)) {
        if (!dirty.contains(record.key))
            continue;
        const bool priority = options.priorityStories.contains(record.key.story)
            || lastVisibleFrame(record, options.visibleSpreads) > 0;
        (priority ? work : others).append(&record);
    }
    const qsizetype mustRun = std::max<qsizetype>(work.size(), 1);
    work.append(others);

    ComposerContext context;
    context.document = document.get();
    context.hyphenator = &hyphenator;
    context.documentName = documentName;
    if (!blockCache)
        blockCache = std::make_shared<detail::BlockCache>();
    context.blockCache = blockCache.get();
    context.timeUp = timeUp;
    qint64 last = previous ? previous->sequence : 0;
    QHash<StoryKey, bool> nextPending;
    bool cut = false;

    for (qsizetype i = 0; i < work.size(); ++i) {
        const StoryRecord& record = *work.at(i);
        const bool reuseFlag = dirty.value(record.key);
        if (cut || (i >= mustRun && timeUp())) {
            cut = true;
            nextPending.insert(record.key, reuseFlag);
            continue;
        }
        const std::shared_ptr<const StoryLayout> old
            = previous ? previous->stories.value(record.key) : nullptr;
        context.sequence = last + 1;

        // Only colours changed: recolour the old layout and keep its geometry.
        if (old && reuseFlag && old->swatchRevision != document->swatchRevision
            && old->story == document->stories.value(record.key.story)
            && old->styleRevision == document->styleRevision && !flags.structureChanged) {
            if (const std::shared_ptr<const StoryLayout> recoloured
                = detail::recolourStoryLayout(context, *old)) {
                ++last;
                std::vector<std::shared_ptr<const FrameLayout>> built;
                detail::buildFrameLayouts(built, context, *recoloured, 0);
                for (qsizetype j = 0; j < recoloured->frames.size(); ++j) {
                    const FrameKey key = recoloured->frames.at(j).key();
                    next->frames.insert(key, built.at(static_cast<size_t>(j)));
                    next->frameSequence.insert(key, last);
                    result.changedFrames.append(key);
                }
                next->stories.insert(record.key, recoloured);
                result.changedStories.append(record.key.story);
                continue;
            }
        }

        StoryJob job;
        job.key = record.key;
        job.pathText = record.pathText;
        job.frames = record.frames;
        job.previous = old.get();
        job.textChange = changedRoots.value(record.key.story);
        job.reuseAllowed = reuseFlag;
        job.minimumFrames = lastVisibleFrame(record, options.visibleSpreads);
        job.changedLinks = links.value(record.key.story);
        const ComposedStory composed
            = storyStep ? storyStep(context, job) : detail::composeStory(context, job);
        if (!composed.layout)
            continue;

        bool stepChanged = false;
        bool stamped = false;
        QSet<FrameKey> liveFrames;
        const QList<FrameArea>& areas = composed.layout->frames;
        for (qsizetype j = 0; j < areas.size(); ++j) {
            const FrameKey key = areas.at(j).key();
            liveFrames.insert(key);
            const std::shared_ptr<const FrameLayout> frame = composed.frames.value(j);
            if (!frame)
                continue;
            next->frames.insert(key, frame);
            if (composed.changed.value(j) || !next->frameSequence.contains(key)) {
                if (!stamped) {
                    ++last;
                    stamped = true;
                }
                next->frameSequence.insert(key, last);
                result.changedFrames.append(key);
                stepChanged = true;
            }
        }
        if (old) {
            for (const FrameArea& area : old->frames) {
                const FrameKey key = area.key();
                if (liveFrames.contains(key))
                    continue;
                next->frames.remove(key);
                next->frameSequence.remove(key);
                stepChanged = true;
            }
        }
        next->stories.insert(record.key, composed.layout);
        if (composed.layout->aborted)
            nextPending.insert(record.key, true);
        if (stepChanged || !old)
            result.changedStories.append(record.key.story);
    }

    pending = nextPending;
    next->pendingStories = nextPending.keys();
    next->sequence = last;
    next->storyInstances.clear();
    for (auto it = next->stories.cbegin(); it != next->stories.cend(); ++it)
        next->storyInstances[it.key().story].append(it.key());
    current = next;
    result.layout = LayoutSnapshot(next);
    for (const StoryKey& key : std::as_const(next->pendingStories)) {
        if (!result.pendingStories.contains(key.story))
            result.pendingStories.append(key.story);
    }
    result.complete = nextPending.isEmpty();
    return result;
}

DocumentLayout::DocumentLayout()
    : d(std::make_unique<Private>())
{ }

DocumentLayout::~DocumentLayout() = default;

UpdateResult DocumentLayout::update(const std::shared_ptr<const DocumentData>& document,
    const ChangeSet* change, const UpdateOptions& options)
{
    return d->run(document, change, options, false);
}

UpdateResult DocumentLayout::resume(int budgetMs)
{
    if (!d->current || !d->current->document)
        return {};
    UpdateOptions options;
    options.budgetMs = budgetMs;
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
    d->planValid = false;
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
