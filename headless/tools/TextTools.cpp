// The tools that write story text: set_text replaces a story's editable text, insert_text puts
// content at an offset, at the start or end, or before or after a search text. Each is one undo
// step and answers the story's fit. get_text and format_text have files of their own.

#include "headless/session/HeadlessSession.h"

#include "headless/args/JsonHelpers.h"
#include "headless/codec/Readers.h"
#include "headless/text/StoryFit.h"
#include "headless/text/TextContent.h"
#include "headless/text/TextRanges.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

namespace qv::headless {

namespace {

const QString kInsertAtKey = QStringLiteral("at");
const QString kInsertAfterKey = QStringLiteral("after");
const QString kInsertBeforeKey = QStringLiteral("before");
const QString kInsertOccurrenceKey = QStringLiteral("occurrence");

/// The offset "at" names: "start" (after a footnote's number), "end", or a whole number within the story.
bool readInsertAt(const qv::model::DocumentData& snapshot, const qv::model::Story& story, const QJsonValue& value,
    int& offset, QString& error)
{
    const QString word = value.toString();
    if (value.isString() && word.compare(QLatin1String("start"), Qt::CaseInsensitive) == 0) {
        offset = footnoteTextStart(snapshot, story);
        return true;
    }
    if (value.isString() && word.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0) {
        offset = story.length();
        return true;
    }
    QString ignored;
    if (readWholeNumber(value, offset, kInsertAtKey, ignored, 0, story.length()))
        return true;
    error = QStringLiteral("\"at\" is an offset from 0 to %1, \"start\" or \"end\".").arg(story.length());
    return false;
}

/// The offset right before ("before") or after ("after") the chosen occurrence of the search text.
bool readInsertAround(const qv::model::Story& story, const QJsonObject& args, const QString& key, int& offset,
    QString& error)
{
    QString search;
    if (!readSearchText(args.value(key), key, search, error))
        return false;
    const QList<int> offsets = findOccurrences(story.plainText(), search);
    if (offsets.isEmpty()) {
        error = QStringLiteral("\"%1\" does not occur in the story.").arg(args.value(key).toString());
        return false;
    }
    int occurrence = 1;
    if (hasArgument(args, kInsertOccurrenceKey)
        && !readWholeNumber(args.value(kInsertOccurrenceKey), occurrence, kInsertOccurrenceKey, error, 1,
            int(offsets.size()))) {
        error += QStringLiteral(" The text occurs %1 time(s).").arg(offsets.size());
        return false;
    }
    offset = offsets.at(occurrence - 1) + (key == kInsertAfterKey ? int(search.size()) : 0);
    return true;
}

/// Where insert_text puts its content: the story end unless "at", "after" or "before" (one of
/// them) says otherwise.
bool readInsertionOffset(const qv::model::DocumentData& snapshot, const qv::model::Story& story,
    const QJsonObject& args, int& offset, QString& error)
{
    const bool at = hasArgument(args, kInsertAtKey);
    const bool after = hasArgument(args, kInsertAfterKey);
    const bool before = hasArgument(args, kInsertBeforeKey);
    if (int(at) + int(after) + int(before) > 1) {
        error = QStringLiteral("Give one of \"at\", \"after\" or \"before\".");
        return false;
    }
    offset = story.length();
    if (at)
        return readInsertAt(snapshot, story, args.value(kInsertAtKey), offset, error);
    if (after || before)
        return readInsertAround(story, args, after ? kInsertAfterKey : kInsertBeforeKey, offset, error);
    if (hasArgument(args, kInsertOccurrenceKey)) {
        error = QStringLiteral("\"occurrence\" goes with \"after\" or \"before\".");
        return false;
    }
    return true;
}

} // namespace

HeadlessSession::Result HeadlessSession::setText(const QJsonObject& args)
{
    TextTarget target;
    QString error;
    if (!resolveTextTarget(args, target, error))
        return Result::failure(error);
    const Result written = edit(QStringLiteral("Set Text"), [&] {
        QString message;
        if (!readTextContent(*this, target.story, 0, args, true, QStringLiteral("set_text"), nullptr, message))
            return Result::failure(message);
        return Result::success();
    });
    if (!written.ok())
        return written;
    return Result::success(storyFitJson(*this, target.story));
}

HeadlessSession::Result HeadlessSession::insertText(const QJsonObject& args)
{
    TextTarget target;
    QString error;
    if (!resolveTextTarget(args, target, error))
        return Result::failure(error);
    int offset = 0;
    int inserted = 0;
    const Result written = edit(QStringLiteral("Insert Text"), [&] {
        const std::shared_ptr<const qv::model::DocumentData> snapshot = document()->data();
        const qv::model::Story* const story = snapshot->story(target.story);
        QString message;
        if (!story)
            message = QStringLiteral("insert_text: there is no such story.");
        else if (readInsertionOffset(*snapshot, *story, args, offset, message)
            && readTextContent(*this, target.story, offset, args, false, QStringLiteral("insert_text"), &inserted,
                message))
            return Result::success();
        return Result::failure(message);
    });
    if (!written.ok())
        return written;
    QJsonObject answer = storyFitJson(*this, target.story);
    answer.insert(QStringLiteral("inserted_at"), offset);
    answer.insert(QStringLiteral("inserted_characters"), inserted);
    return Result::success(answer);
}

} // namespace qv::headless
