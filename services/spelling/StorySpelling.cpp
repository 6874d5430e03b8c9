#include "services/spelling/StorySpelling.h"

#include "model/document/Document.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/PostBack.h"
#include "services/spelling/SpellService_p.h"

#include <QHash>
#include <QPointer>
#include <QThreadPool>

namespace qv::services {

namespace {

/// Priority of the background checks on the global pool: as any other pool task.
constexpr int kSpellCheckPriority = 0;

/// The revision a story's misspellings depend on: its own edits and the style changes that may
/// change its language.
quint64 storyRevisionOf(const model::DocumentData& data, const model::Story& story)
{
    return std::max(story.revision, data.styleRevision);
}

} // namespace

struct StorySpelling::Private
{
    /// The cached answer for one story.
    struct StoryResult
    {
        quint64 revision = 0; ///< the story revision `misspellings` holds for
        qint64 dictionaryRevision = 0; ///< the service revision `misspellings` holds for
        QList<Misspelling> misspellings;
        bool valid = false; ///< a result has been stored
        quint64 pendingRevision = 0; ///< the pair of the check started last and not back yet; (0, 0): none
        qint64 pendingDictionaryRevision = 0;
    };

    QPointer<SpellService> spell;
    model::Document* document = nullptr;
    QHash<core::Id, StoryResult> results;
};

StorySpelling::StorySpelling(SpellService* spell, model::Document* document, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->spell = spell;
    d->document = document;
    if (spell)
        connect(spell, &SpellService::userDictionaryChanged, this, &StorySpelling::onUserDictionaryChanged);
    if (document)
        connect(document, &model::Document::changed, this, &StorySpelling::onDocumentChanged);
}

StorySpelling::~StorySpelling() = default;

QList<Misspelling> StorySpelling::misspellingsOf(core::Id story, bool* upToDate)
{
    if (upToDate)
        *upToDate = false;
    if (!d->spell || !d->document)
        return {};
    std::shared_ptr<const model::DocumentData> data = d->document->data();
    const model::Story* s = data->story(story);
    if (!s)
        return {};
    const quint64 r = storyRevisionOf(*data, *s);
    const std::shared_ptr<SpellService::Private> spell = d->spell->privateData();
    const qint64 dictionary = spell->revision.load();
    Private::StoryResult& entry = d->results[story];
    if (entry.valid && entry.revision == r && entry.dictionaryRevision == dictionary) {
        if (upToDate)
            *upToDate = true;
        return entry.misspellings;
    }
    if (entry.pendingRevision != r || entry.pendingDictionaryRevision != dictionary) {
        entry.pendingRevision = r;
        entry.pendingDictionaryRevision = dictionary;
        QThreadPool::globalInstance()->start(
            [spell, data = std::move(data), story, r, dictionary, self = QPointer<StorySpelling>(this)] {
                QList<Misspelling> found;
                if (const model::Story* held = data->story(story)) {
                    for (int i = 0; i < held->paragraphCount(); ++i)
                        spell->checkParagraph(*data, *held, i, &found);
                }
                postBack(self, [story, r, dictionary, found = std::move(found)](StorySpelling& spelling) {
                    spelling.completeCheck(story, r, dictionary, found);
                });
            },
            kSpellCheckPriority);
    }
    return entry.valid ? entry.misspellings : QList<Misspelling> {};
}

void StorySpelling::completeCheck(
    core::Id story, quint64 storyRevision, qint64 dictionaryRevision, const QList<Misspelling>& misspellings)
{
    const auto it = d->results.find(story);
    if (it == d->results.end())
        return;
    Private::StoryResult& entry = *it;
    if (entry.pendingRevision == storyRevision && entry.pendingDictionaryRevision == dictionaryRevision) {
        entry.pendingRevision = 0;
        entry.pendingDictionaryRevision = 0;
    }
    // A check of an older story revision than the one stored came back late: keep the newer.
    if (!entry.valid || storyRevision >= entry.revision) {
        entry.revision = storyRevision;
        entry.dictionaryRevision = dictionaryRevision;
        entry.misspellings = misspellings;
        entry.valid = true;
    }
    Q_EMIT storyChecked(story);
}

void StorySpelling::onDocumentChanged(const model::ChangeSet& change)
{
    if (change.kind == model::ChangeSet::reset)
        d->results.clear();
    for (const model::StoryChange& story : change.stories) {
        if (story.removed)
            d->results.remove(story.id);
    }
}

void StorySpelling::onUserDictionaryChanged()
{
    const QList<core::Id> stories = d->results.keys();
    for (const core::Id story : stories)
        Q_EMIT storyChecked(story);
}

} // namespace qv::services
