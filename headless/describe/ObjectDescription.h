#pragma once

// The JSON description of a page object that every object tool answers with, in the vocabulary an
// agent creates objects in: where it lies, its box, flags and relations, its story and thread, and
// in the detailed form its outline, its style and every object property, and its image and link.

#include "core/Id.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <functional>

namespace qv::model {
class DocumentData;
class Story;
struct PageObject;
} // namespace qv::model

namespace qv::services {
class LayoutView;
} // namespace qv::services

namespace qv::headless {

/// Characters of a story shown in a text frame's "excerpt".
inline constexpr int kExcerptLength = 60;

/// What a description reads besides the snapshot, from the open document. Both are empty when no
/// document is open; the keys they feed are then left out.
struct DocumentViews
{
    /// The open document's current layout view: the overset counts of text frames.
    const qv::services::LayoutView* layout = nullptr;
    /// The link status of a graphic frame's image (a `qv::services::LinkStatus`).
    std::function<int(qv::core::Id frame)> linkStatus;
};

/// The threads of the text frames a list of descriptions names, each story's frames once: a
/// listing of a long book's pages would otherwise repeat a whole thread with every frame of it.
class ThreadList
{
public:
    /// Records the frames of `story` unless its thread is listed already.
    void add(const qv::model::Story& story);
    /// Inserts "threads" into `data` when a thread was recorded: [{ "story", "frames" }] in the
    /// order the stories were first met.
    void insertInto(QJsonObject& data) const;

private:
    QSet<qv::core::Id> m_stories;
    QJsonArray m_threads;
};

/// The description of the object `id` of `snapshot`; an empty object when it names none. The short
/// form, for lists and tool results, leaves out the outline, the style, the object properties and
/// the image block; `detailed` adds them and writes the rotation, the flags and the thread always.
/// With `threads`, a text frame's entry keeps its "thread_index" and the frames of its story go
/// into that list instead of its "thread_frames".
QJsonObject describeObject(const qv::model::DocumentData& snapshot, const DocumentViews& views,
    qv::core::Id id, bool detailed, ThreadList* threads = nullptr);

/// True when a graphic frame holds an image: its link names a file or embeds one.
bool holdsImage(const qv::model::PageObject& object);

/// The start of a story as one line of tool text: its first `limit` characters with markers, each
/// line feed shown as " / ", and "..." when the story is longer. The cut comes first, so markers
/// can make it longer than `limit`.
QString storyExcerpt(const qv::model::Story& story, int limit);

} // namespace qv::headless
