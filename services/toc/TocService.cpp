/*
 * Stores table of contents definitions in a document's settings and writes their text into main
 * stories. Inserting and updating both end in the same generation routine, which saves the
 * definition, collects the matching paragraphs, builds the styled text and replaces the story.
 * Updating first looks the definition up by id in the current snapshot, and updating all tables
 * repeats that under one outer macro. Failures come back as results with a translated message.
 */
#include "services/toc/TocService.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/UndoMacro.h"
#include "services/layout/LayoutService.h"

#include <QCoreApplication>

namespace qv::services {

namespace {

using qv::core::Id;

QString tocText(const char* text)
{
    // The context is spelled out because a free function has no class context of its own.
    return QCoreApplication::translate("qv::services::TocService", text);
}

/// The stored definition with that id; null when none.
const qv::model::TocSpec* storedToc(const qv::model::DocumentData& data, Id toc)
{
    for (const qv::model::TocSpec& spec : data.settings.tocs) {
        if (spec.id == toc)
            return &spec;
    }
    return nullptr;
}

bool isMainStory(const qv::model::DocumentData& data, Id story)
{
    const qv::model::Story* record = data.story(story);
    return record && record->kind == qv::model::StoryKind::main;
}

/// True when writing `fragment` into `story` changes anything: other text, or styles to add.
bool changesStory(const qv::model::DocumentData& data, Id story, const qv::model::StoryFragment& fragment)
{
    const qv::model::Story* record = data.story(story);
    // Added styles count as a change even when the text is equal, since replacing the story is
    // what brings them into the document.
    return !record || record->plainText() != fragment.text || !fragment.styles.isEmpty();
}

} // namespace

TocService::TocService(qv::model::Document* document, LayoutService* layout)
    : m_document(document)
    , m_layout(layout)
{ }

OpResult TocService::insert(qv::model::TocSpec spec, Id story, Id* tocId)
{
    return generate(std::move(spec), story, QString::fromLatin1(kInsertLabel), tocId);
}

OpResult TocService::generate(qv::model::TocSpec spec, Id story, const QString& undoLabel, Id* tocId)
{
    // These refusals come before the macro is opened and before anything is stored, so they leave
    // the document untouched.
    if (!m_document || !isMainStory(*m_document->data(), story))
        return OpResult::failure(tocText("Choose a text frame for the table of contents."));
    if (spec.levels.isEmpty())
        return OpResult::failure(tocText("Choose at least one paragraph style to include."));
    if (m_document->isReadOnly())
        return OpResult::failure(tocText("The document is read-only."));
    // Set before collecting, because the scan skips the story named here; otherwise the table
    // could list its own paragraphs.
    spec.story = story;
    const double tab = tabPosition(story);
    // Immediate signals: the layout service sees the new text at once, for the second pass.
    UndoMacro macro(*m_document, undoLabel, UndoMacro::kImmediate);
    spec.id = m_document->setTableOfContents(spec);
    if (spec.id == qv::core::kNoId)
        return macro.finish(OpResult::failure(m_document->lastError()));

    const QList<TocEntry> entries = collectEntries(spec);
    const qv::model::StoryFragment first = buildFragment(spec, entries, tab);
    if (changesStory(*m_document->data(), story, first) && !m_document->replaceStoryText(story, first))
        return macro.finish(OpResult::failure(m_document->lastError()));
    // Page numbers of the layout with the new text in: it may move what the first pass placed.
    if (m_layout && m_layout->isComplete()) {
        // Say the first text pushes a heading from page 3 to page 4: the entry now reads 4, the
        // texts differ and the story is written again. There is no third pass, so numbers shifted
        // by this second write stay until the next update.
        const qv::model::StoryFragment second = buildFragment(spec, collectEntries(spec), tab);
        if (second.text != first.text && !m_document->replaceStoryText(story, second))
            return macro.finish(OpResult::failure(m_document->lastError()));
    }
    macro.commit();
    if (tocId)
        *tocId = spec.id;
    return OpResult::success(
        entries.isEmpty() ? tocText("No paragraphs with the chosen styles were found.") : QString());
}

OpResult TocService::update(Id toc)
{
    if (!m_document)
        return OpResult::failure(tocText("There is no such table of contents."));
    const std::shared_ptr<const qv::model::DocumentData> data = m_document->data();
    // Points into the snapshot, so `data` has to stay in scope while it is used; `generate`
    // receives its own copy.
    const qv::model::TocSpec* spec = storedToc(*data, toc);
    if (!spec)
        return OpResult::failure(tocText("There is no such table of contents."));
    if (!data->story(spec->story))
        return OpResult::failure(
            tocText("The table of contents \"%1\" has no text frame any more.").arg(spec->name));
    return generate(*spec, spec->story, QString::fromLatin1(kUpdateLabel), nullptr);
}

int TocService::updateAll()
{
    if (!m_document)
        return 0;
    // A copy of the list, as each update stores its definition again while the loop runs.
    const QList<qv::model::TocSpec> tocs = m_document->data()->settings.tocs;
    UndoMacro macro(*m_document, QString::fromLatin1(kUpdateAllLabel), UndoMacro::kImmediate);
    int updated = 0;
    // A failed update does not stop the rest: with three tables, one of them without its story,
    // the result is 2.
    for (const qv::model::TocSpec& spec : tocs)
        updated += update(spec.id).ok ? 1 : 0;
    macro.commit();
    return updated;
}

Id TocService::tocForStory(Id story) const
{
    if (!m_document)
        return qv::core::kNoId;
    const std::shared_ptr<const qv::model::DocumentData> data = m_document->data();
    const Id main = data->rootStory(story);
    for (const qv::model::TocSpec& spec : data->settings.tocs) {
        // Without the first test, a definition that has no story would match a lookup for `kNoId`.
        if (spec.story != qv::core::kNoId && (spec.story == story || spec.story == main))
            return spec.id;
    }
    return qv::core::kNoId;
}

} // namespace qv::services
