#pragma once

// The misspelled words of one open document's stories, checked in the background.

#include "core/Id.h"
#include "services/spelling/SpellService.h"

#include <QObject>

#include <memory>

namespace qv::model {
class Document;
struct ChangeSet;
}

namespace qv::services {

/// Keeps the misspellings of the stories of one document, as the canvas asks for them: a question
/// answers at once from a cache, starts a background check when the answer is missing or out of
/// date, and `storyChecked` tells when a fresh answer is there. Lives on the GUI thread.
class StorySpelling : public QObject
{
    Q_OBJECT

public:
    /// Checks the stories of `document` (which outlives this object) through `spell`.
    StorySpelling(SpellService* spell, qv::model::Document* document, QObject* parent = nullptr);
    /// Frees the cache; checks still running finish on their own and their results are dropped.
    ~StorySpelling() override;

    /// The cached misspellings of a story, possibly out of date (`*upToDate` says which); starts a
    /// background check when needed. Empty without a service or for a story the document lacks.
    QList<Misspelling> misspellingsOf(qv::core::Id story, bool* upToDate = nullptr);

Q_SIGNALS:
    /// A fresh answer for the story arrived, or the user's words changed: ask again.
    void storyChecked(qv::core::Id story);

private:
    struct Private;

    void onDocumentChanged(const qv::model::ChangeSet& change);
    void onUserDictionaryChanged();
    /// Takes the result of a background check back on the GUI thread.
    void completeCheck(qv::core::Id story, quint64 storyRevision, qint64 dictionaryRevision,
        const QList<Misspelling>& misspellings);

    std::unique_ptr<Private> d;
};

} // namespace qv::services
