// The footnotes tool: lists the footnotes of a story, adds one at an offset or right after a text
// (with its content), and deletes one by its story id. Adding and deleting are one undo step each,
// "Insert Footnote" and "Delete Footnote".

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Enums.h"
#include "headless/codec/Readers.h"
#include "headless/codec/TextMarkers.h"
#include "headless/text/StoryFit.h"
#include "headless/text/TextContent.h"
#include "headless/text/TextRanges.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

namespace qv::headless {

using qv::core::Id;
using qv::model::DocumentData;

namespace footnotetool {

/// The operations in the order "op" lists them.
enum class Op { add, list, remove };

/// The keys that give a footnote its content.
constexpr const char* kContentKeys[] = { "text", "runs", "paragraphs" };

/// The footnote story `value` names, or null: only a JSON number naming a footnote story.
const qv::model::Story* footnoteStory(const DocumentData& snapshot, const QJsonValue& value)
{
    // The number test comes before the conversion, so an id written as a string is refused here
    // whatever idFromJson makes of it. A missing key arrives as an undefined value and ends as
    // null the same way.
    const std::optional<Id> id = value.isDouble() ? idFromJson(value) : std::nullopt;
    const qv::model::Story* story = id ? snapshot.story(*id) : nullptr;
    // An id that names a story of another kind also gives null, so delete cannot be pointed at an
    // ordinary story.
    return story && story->kind == qv::model::StoryKind::footnote ? story : nullptr;
}

/// Where a new footnote's reference goes: "at" (an offset or "end") or right after an occurrence
/// of "after"; false with the message.
bool referencePosition(
    const DocumentData& snapshot, Id storyId, const QJsonObject& args, int& position, QString& error)
{
    const qv::model::Story& story = *snapshot.story(storyId);
    const int length = story.length();
    const bool hasAt = args.contains(QLatin1String("at"));
    const bool hasAfter = args.contains(QLatin1String("after"));
    if (hasAt && hasAfter) {
        error = QStringLiteral("Give \"at\" or \"after\", not both.");
        return false;
    }
    if (!hasAfter) {
        // The end of the story is the default, set before "at" is looked at; the call returns with
        // it when "at" is missing or is the word "end" in upper or lower case.
        position = length;
        const QJsonValue at = args.value(QLatin1String("at"));
        if (!hasAt || (at.isString() && at.toString().toLower() == u"end"))
            return true;
        QString ignored;
        // The reader's own message is dropped because it cannot know that "end" is accepted too.
        // In a story of 12 characters the offsets 0 to 12 are valid, and 12 means the same as
        // "end".
        if (readWholeNumber(at, position, QStringLiteral("at"), ignored, 0, length))
            return true;
        error = QStringLiteral("\"at\" is an offset from 0 to %1, or \"end\".").arg(length);
        return false;
    }
    const QJsonValue after = args.value(QLatin1String("after"));
    QString search;
    if (!readSearchText(after, QStringLiteral("after"), search, error))
        return false;
    const QList<int> found = findOccurrences(story.plainText(), search);
    if (found.isEmpty()) {
        error = QStringLiteral("\"%1\" does not occur in the story.").arg(after.toString());
        return false;
    }
    // "occurrence" can be read only now, because its upper limit is the number of matches: with
    // three matches 1 to 3 are accepted. The empty case has already returned, so the limits never
    // cross.
    ArgReader reader(args);
    const int occurrence = reader.integer(QStringLiteral("occurrence"), 1, 1, int(found.size()));
    if (!reader.ok()) {
        error = reader.error;
        return false;
    }
    // Occurrences count from 1 and the list from 0. With matches at 4 and 20 for a search text of
    // 3 characters, occurrence 2 gives 20 + 3 = 23, just behind the match. The length is that of
    // the search text as read, not of the raw argument.
    position = found.at(occurrence - 1) + int(search.size());
    return true;
}

} // namespace footnotetool

namespace {

/// `base` with "story" and the story's footnotes in text order: id, number (from 1 within the
/// story), the offset of the reference and the text after the number and separator.
HeadlessSession::Result footnotesToJson(const qv::model::Document& document, Id storyId, QJsonObject base)
{
    // Holding the snapshot keeps the story pointers below valid. It is taken here, after the
    // caller's edit, so the list shows the document as that edit left it.
    const std::shared_ptr<const DocumentData> snapshot = document.data();
    const qv::model::Story* story = snapshot->story(storyId);
    QJsonArray list;
    // Raised only when an entry is written, so an id without a story is skipped and leaves no gap
    // in the numbers.
    int number = 0;
    for (const Id id : snapshot->storyFootnotes(storyId)) {
        const qv::model::Story* note = snapshot->story(id);
        if (!note)
            continue;
        // The second argument of text() is a count, not an end: a note of 20 characters whose text
        // starts at 2 is read as 18 characters from 2.
        const int start = footnoteTextStart(*snapshot, *note);
        list.append(QJsonObject {
            { QStringLiteral("footnote"), idToJson(id) },
            { QStringLiteral("number"), ++number },
            { QStringLiteral("at"), story ? story->anchorPosition(qv::model::AnchorKind::footnote, id) : -1 },
            { QStringLiteral("text"), textWithMarkers(note->text(start, note->length() - start)) },
        });
    }
    base.insert(QStringLiteral("story"), idToJson(storyId));
    base.insert(QStringLiteral("footnotes"), list);
    return HeadlessSession::Result::success(base);
}

} // namespace

// Delete is handled before a target story is resolved, because the footnote itself names the story
// it belongs to; add and list need the target from the arguments. A successful call of each kind
// ends in footnotesToJson, so the caller gets the current list back, while a refused edit is
// returned as it is.
HeadlessSession::Result HeadlessSession::footnotes(const QJsonObject& args)
{
    using footnotetool::Op;
    qv::model::Document& document = *this->document();
    QString error;
    int opIndex = 0;
    // The words must stay in the order of Op, because the index found is cast to it: "delete" is
    // index 2 and becomes Op::remove. Without "op" the index stays 0, which is add.
    if (args.contains(QLatin1String("op"))
        && !readEnum(args.value(QLatin1String("op")),
            { QStringLiteral("add"), QStringLiteral("list"), QStringLiteral("delete") }, opIndex,
            QStringLiteral("op"), error))
        return Result::failure(error);
    const Op op = Op(opIndex);

    if (op == Op::remove) {
        // Kept until the edit is over, since `note` and `host` point into it.
        const std::shared_ptr<const DocumentData> snapshot = document.data();
        const qv::model::Story* note
            = footnotetool::footnoteStory(*snapshot, args.value(QLatin1String("footnote")));
        if (!note)
            return Result::failure(
                QStringLiteral("delete needs \"footnote\": the footnote's story id (footnotes op list)."));
        const Id owner = note->owner;
        const qv::model::Story* host = snapshot->story(owner);
        // Offset 0 is a valid reference, so -1 stands for both a missing host story and a footnote
        // that is not anchored in it.
        const int reference = host ? host->anchorPosition(qv::model::AnchorKind::footnote, note->id) : -1;
        if (reference < 0)
            return Result::failure(QStringLiteral("That footnote has no reference in its story."));
        // A footnote is deleted through its reference: the edit removes the one character at that
        // offset from the owner's text, not the footnote story directly.
        const Result deleted = edit(QStringLiteral("Delete Footnote"), [&] {
            return document.deleteText(owner, reference, 1, false) ? Result::success()
                                                                   : Result::failure(document.lastError());
        });
        // The listing uses the owner's id, copied before the edit, because the footnote can no
        // longer lead to its story.
        return deleted.ok() ? footnotesToJson(document, owner, {}) : deleted;
    }

    TextTarget target;
    if (!resolveTextTarget(storyOrObjectArgs(args), target, error))
        return Result::failure(error);
    const Id story = target.story;
    if (op == Op::list)
        return footnotesToJson(document, story, {});

    // Declared outside the edit so that the answer can name the new footnote once the edit has
    // finished.
    Id created = qv::core::kNoId;
    const Result added = edit(QStringLiteral("Insert Footnote"), [&] {
        QString message;
        int position = 0;
        // The position is worked out inside the edit from the document's current data, directly
        // before the insertion that uses it.
        if (!footnotetool::referencePosition(*document.data(), story, args, position, message))
            return Result::failure(message);
        created = document.insertFootnote(story, position);
        if (created == qv::core::kNoId)
            return Result::failure(document.lastError());
        // Only the content keys are passed on, so "at", "after" and "occurrence", which concern
        // the host story, do not reach the reader that fills the footnote.
        QJsonObject content;
        for (const char* key : footnotetool::kContentKeys) {
            if (args.contains(QLatin1String(key)))
                content.insert(QLatin1String(key), args.value(QLatin1String(key)));
        }
        // A call without content keys is valid and leaves the footnote as insertFootnote made it.
        if (!content.isEmpty()
            && !readTextContent(
                *this, created, 0, content, true, QStringLiteral("the footnote"), nullptr, message))
            return Result::failure(message);
        return Result::success();
    });
    if (!added.ok())
        return added;
    // The list is built anew, so the numbers already take the new footnote into account: one
    // inserted before all the others is listed as 1.
    Result answer = footnotesToJson(document, story, { { QStringLiteral("created"), idToJson(created) } });
    // The overset count is that of the host story, not of the footnote just created.
    answer.data.insert(QStringLiteral("overset_characters"),
        storyFitJson(*this, story).value(QLatin1String("overset_characters")));
    return answer;
}

} // namespace qv::headless
