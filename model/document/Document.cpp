#include "model/document/Document.h"
#include "model/document/Document_p.h"

#include "core/ReleaseAway.h"
#include "model/format/DocumentEnvelope.h"
#include "model/format/DocumentFile.h"
#include "model/document/Draft.h"
#include "model/document/EditLimits.h"
#include "model/LoadReport.h"
#include "model/snapshot/NewDocument.h"
#include "model/snapshot/RecordIds.h"
#include "model/snapshot/SnapshotCaches.h"
#include "model/story/Story.h"

#include <algorithm>

namespace qv::model {

using qv::core::Id;

namespace {

/// Label of the base entry of a newly built document.
const QString kNewDocumentLabel = QStringLiteral("New Document");
/// Label of the base entry after a load or reset.
const QString kOpenLabel = QStringLiteral("Open");

/// Whether any of the three style id lists of the change is not empty.
bool anyStyleChanged(const ChangeSet& change)
{
    return !change.paragraphStyles.isEmpty() || !change.characterStyles.isEmpty()
        || !change.objectStyles.isEmpty();
}

QList<Id> changedObjectIds(const ChangeSet& change)
{
    QList<Id> ids;
    ids.reserve(change.objects.size());
    for (const ObjectChange& object : change.objects)
        ids.append(object.id);
    return ids;
}

} // namespace

// ---- Document ----

Document::Document(const NewDocumentOptions& options, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    static const bool registered = [] {
        registerChangeSetMetaTypes();
        return true;
    }();
    Q_UNUSED(registered);
    d->reset(DocumentData(options));
    d->entries.first().label = kNewDocumentLabel;
}

Document::Document(QObject* parent)
    : Document(NewDocumentOptions {}, parent)
{
}

Document::~Document() = default;

std::shared_ptr<const DocumentData> Document::data() const
{
    return d->current;
}

quint64 Document::revision() const
{
    return d->current->revision;
}

QString Document::lastError() const
{
    return d->lastError;
}

bool Document::isReadOnly() const
{
    return d->readOnly;
}

void Document::setReadOnly(bool readOnly)
{
    if (d->readOnly == readOnly)
        return;
    d->readOnly = readOnly;
    Q_EMIT readOnlyChanged(readOnly);
}

bool Document::load(const QByteArray& json, LoadReport* report, const QString& folder)
{
    LoadReport localReport;
    LoadReport& used = report ? *report : localReport;
    DocumentData snapshot;
    if (!readDocument(json, snapshot, &used, folder)) {
        d->lastError = used.message;
        return false;
    }
    reset(snapshot);
    setReadOnly(used.newerVersion);
    return true;
}

DocumentBytes Document::toJson(const QString& folder) const
{
    DocumentBytes written = writeDocument(*d->current, folder);
    if (!written.ok)
        d->lastError = written.error;
    return written;
}

bool Document::saveFile(const QString& path) const
{
    QString error;
    if (saveDocumentFile(*d->current, path, &error))
        return true;
    d->lastError = error;
    return false;
}

void Document::reset(const DocumentData& snapshot)
{
    d->reset(snapshot);
    Q_EMIT documentReset();
    Q_EMIT undoStateChanged();
    if (!d->clean) {
        d->clean = true;
        Q_EMIT cleanChanged(true);
    }
    ChangeSet change;
    change.kind = ChangeSet::reset;
    change.label = d->entries.first().label;
    change.revision = d->current->revision;
    change.settings = true;
    change.pages = true;
    change.masters = true;
    change.layers = true;
    change.guides = true;
    change.swatches = true;
    Q_EMIT changed(change);
}

// ---- Document::Private ----

Document::Private::Private(Document* document)
    : owner(document)
{
}

bool Document::Private::checkWritable()
{
    lastError.clear();
    if (readOnly) {
        lastError = QStringLiteral("The document is read-only.");
        return false;
    }
    return true;
}

bool Document::Private::refuse(const QString& message)
{
    lastError = message;
    return false;
}

bool Document::Private::commit(const QString& label, Draft& draft, const TypingKey* key)
{
    // Records made with the id counter at its end hold no id: none of the draft may be kept.
    // `newId` has set the message.
    if (draft.outOfIds)
        return false;
    draft.settle();
    ChangeSet change = computeChanges(*current, draft.data);
    if (change.isEmpty())
        return true;
    // What a save and a reopen would cut is not made in the first place.
    if (const QString refusal = editLimitRefusal(*current, draft.data, change, &nestingMemo); !refusal.isEmpty())
        return refuse(refusal);

    DocumentData& data = draft.data;
    data.revision = draft.revision;
    data.nextId = nextId;
    revision = draft.revision;
    const bool stylesChanged = anyStyleChanged(change);
    if (stylesChanged)
        data.styleRevision = draft.revision;
    if (change.swatches)
        data.swatchRevision = draft.revision;

    // Only the caches whose inputs changed are dropped; the others stay shared.
    if (change.settings || change.pages || change.masters)
        data.invalidatePageCache();
    const QList<Id> changedObjects = changedObjectIds(change);
    if (change.layers) {
        data.invalidateObjectCache();
    } else if (sameObjectOrder(*current, data, changedObjects)) {
        // A move or a restyle: the stacks of the snapshot before still hold, built or not.
        data.objectCache = current->objectCache;
    } else {
        // Objects drawn, deleted or restacked among thousands: their pages' stacks are patched,
        // not rebuilt; past the few the patch takes, the pages they leave or enter are stacked
        // again instead. When neither can be done (no order built before, its cache held by
        // another thread just now, or master overrides among them), the order is built when
        // first asked.
        data.invalidateObjectCache();
        // Inside a macro the snapshot replaced is often held by nothing but `current`.
        data.objectCache->objectOrder
            = patchedObjectOrder(*current, data, changedObjects, current.use_count() == 1);
    }
    if (stylesChanged || change.swatches)
        data.invalidateStyleCache();
    // The range still bounds the new snapshot once widened by the z of every object the draft
    // wrote (one set outside it, as a frame's pasted content at 0, included); a removed object
    // only leaves it wider than it need be.
    data.stackingRange = { draft.zRangeKnown, draft.topZ, draft.bottomZ };
    if (data.stackingRange.known) {
        for (const Id id : changedObjects) {
            if (const auto object = data.objects.value(id)) {
                data.stackingRange.top = std::max(data.stackingRange.top, object->z);
                data.stackingRange.bottom = std::min(data.stackingRange.bottom, object->z);
            }
        }
    }

    current = qv::core::makeSharedReleasedAway<const DocumentData>(data);
    nestingMemo.snapshot = current;

    if (macroDepth > 0) {
        typing = false;
        if (macroMode == immediate)
            emitChange(change, ChangeSet::edit, macroLabel);
        return true;
    }
    if (isAmending()) {
        emitChange(change, ChangeSet::edit, entries[index].label);
        return true;
    }
    const bool merges = key && typing && key->story == typingStory && index > 0
        && index == entries.size() - 1 && entries[index].snapshot == typingSnapshot
        && (key->position == typingEnd
            || (key->insertedLength == 0 && key->position + key->removedLength == typingEnd));
    if (merges) {
        entries[index].snapshot = current;
        evaluateClean();
    } else {
        pushUndo(label);
    }
    if (!key || key->finishesTyping) {
        typing = false;
        typingSnapshot.reset();
    } else {
        typing = true;
        typingStory = key->story;
        typingEnd = key->position + key->insertedLength;
        typingSnapshot = current;
    }
    emitChange(change, ChangeSet::edit, label);
    return true;
}

void Document::Private::emitChange(ChangeSet change, int kind, const QString& label)
{
    change.kind = kind;
    change.label = label;
    change.revision = current->revision;
    Q_EMIT owner->changed(change);
    if (kind == ChangeSet::reset)
        return;
    if (!change.stories.isEmpty())
        Q_EMIT owner->storiesChanged(change.stories);
    if (!change.objects.isEmpty())
        Q_EMIT owner->objectsChanged(change.objects);
    if (change.pages || change.masters)
        Q_EMIT owner->pagesChanged();
    if (change.layers)
        Q_EMIT owner->layersChanged();
    if (change.guides)
        Q_EMIT owner->guidesChanged();
    if (anyStyleChanged(change) || change.styleOrder)
        Q_EMIT owner->stylesChanged(change.paragraphStyles, change.characterStyles, change.objectStyles);
    if (change.swatches)
        Q_EMIT owner->swatchesChanged();
    if (change.settings)
        Q_EMIT owner->settingsChanged();
}

void Document::Private::reset(const DocumentData& snapshot)
{
    DocumentData copy(snapshot);
    // A stale counter in a file must never hand out an id that is in use.
    nextId = nextFreeId(copy);
    copy.nextId = nextId;
    ++revision;
    copy.revision = revision;
    copy.styleRevision = revision;
    copy.swatchRevision = revision;
    copy.invalidatePageCache();
    copy.invalidateObjectCache();
    copy.invalidateStyleCache();
    copy.stackingRange = {}; // scanned from the objects themselves when first needed
    current = qv::core::makeSharedReleasedAway<const DocumentData>(copy);

    entries.clear();
    entries.append(UndoEntry { kOpenLabel, current });
    index = 0;
    cleanSnapshot = current;
    macroDepth = 0;
    macroStart.reset();
    typing = false;
    typingSnapshot.reset();
    lastError.clear();
}

// ---- Document::Edit ----

Document::Edit::Edit(Private& owner)
    : m_owner(owner)
    , m_writable(owner.checkWritable())
{
}

Document::Edit::~Edit() = default;

Draft& Document::Edit::draft()
{
    Q_ASSERT_X(m_writable, "Document::Edit", "an operation went on after the read-only refusal");
    if (!m_draft)
        m_draft = std::make_unique<Draft>(m_owner);
    return *m_draft;
}

DocumentData& Document::Edit::data()
{
    return draft().data;
}

const Story* Document::Edit::clampedStory(Id story, int& start, int& length)
{
    const Story* record = current().story(story);
    if (!record) {
        refuse(QStringLiteral("No such story."));
        return nullptr;
    }
    const int storyLength = record->length();
    start = std::clamp(start, 0, storyLength);
    if (length < 0 || length > storyLength - start)
        length = storyLength - start;
    return record;
}

bool Document::Edit::refuse(const QString& message)
{
    Q_ASSERT_X(m_writable && !m_committed, "Document::Edit", "a refusal after the edit was decided");
    // A read-only document keeps the message that refused the edit first.
    if (!m_writable)
        return false;
    return m_owner.refuse(message);
}

bool Document::Edit::commit(const QString& label)
{
    return publish(label, nullptr);
}

bool Document::Edit::commit(const QString& label, const TypingKey& typing)
{
    return publish(label, &typing);
}

bool Document::Edit::publish(const QString& label, const TypingKey* typing)
{
    Q_ASSERT_X(m_writable && !m_committed, "Document::Edit", "a commit of a refused or committed edit");
    if (!m_writable || m_committed)
        return false;
    m_committed = true;
    // An edit that never asked for its draft changed nothing, and a commit of nothing records nothing.
    if (!m_draft)
        return true;
    return m_owner.commit(label, *m_draft, typing);
}

} // namespace qv::model
