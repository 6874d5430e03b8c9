// The import_text tool: a text file (plain text, Markdown, RTF, DOCX) read by the text import and
// put into a story (replacing its text, appended as new paragraphs, or inserted at an offset) or
// into a new text frame, as one undo step "Import Text". The file is read before the step opens.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/StyleRefs.h"
#include "headless/text/StoryFit.h"
#include "io/placing/PlaceText.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <QDir>
#include <QFileInfo>

namespace qv::headless {

using qv::core::Id;

namespace {

/// The keys that place a new text frame.
const QStringList& newFramePlaceKeys()
{
    // Built once on the first call and shared by reference. Two places in importTarget read it:
    // the check whether a call names a place, and the copy of the place keys into the new frame's
    // spec. A key added here takes part in both.
    static const QStringList keys { QStringLiteral("page"), QStringLiteral("x"), QStringLiteral("y"),
        QStringLiteral("width"), QStringLiteral("height") };
    return keys;
}

/// The import options and the mode of one call, read in the tool's fixed order.
struct ImportRequest
{
    // Kept as the caller wrote it, possibly relative; importText makes it absolute before the file
    // is touched.
    QString path;
    // One of replace, append or insert, with replace when the call names none. insertFragment
    // branches on these exact words.
    QString mode;
    qv::io::TextImportOptions options;
};

// Reads every option before judging any: the reads run through one reader without a check in
// between, and the reader's message and verdict are taken once at the end. Nothing is opened or
// changed here, so a bad option costs no file access.
bool readImportRequest(const QJsonObject& args, ImportRequest& request, QString& error)
{
    ArgReader reader(args);
    request.path = reader.text(QStringLiteral("path"), QString());
    request.mode = reader.choice(QStringLiteral("mode"),
        { QStringLiteral("replace"), QStringLiteral("append"), QStringLiteral("insert") }, QStringLiteral("replace"));
    const QString formatting = reader.choice(
        QStringLiteral("formatting"), { QStringLiteral("preserve"), QStringLiteral("remove") }, QStringLiteral("preserve"));
    qv::io::TextImportOptions& options = request.options;
    // The import takes a number where the tool takes a word: "remove" becomes 1, and "preserve",
    // also the default, becomes 0.
    options.formatting = formatting == QLatin1String("remove") ? 1 : 0;
    options.tablesAsText = reader.boolean(QStringLiteral("tables_as_text"), false);
    options.smartQuotes = reader.boolean(QStringLiteral("smart_quotes"), false);
    // The one switch here that is on by default, so a call has to pass false to turn footnotes
    // off; the other three booleans start as false.
    options.footnotes = reader.boolean(QStringLiteral("footnotes"), true);
    options.encoding = reader.text(QStringLiteral("encoding"), QString());
    const QString paragraphs = reader.choice(QStringLiteral("paragraphs"),
        { QStringLiteral("per_line"), QStringLiteral("blank_line") }, QStringLiteral("per_line"));
    // Same mapping from word to number as for the formatting: "blank_line" gives 1, "per_line"
    // gives 0.
    options.paragraphs = paragraphs == QLatin1String("blank_line") ? 1 : 0;
    options.stripExtraSpaces = reader.boolean(QStringLiteral("strip_extra_spaces"), false);
    error = reader.error;
    return reader.ok();
}

/// The names of the paragraph styles of the story's paragraphs, each once, in order of first use.
QJsonArray paragraphStylesUsed(const qv::model::DocumentData& snapshot, const qv::model::Story& story)
{
    QJsonArray names;
    for (int i = 0; i < story.paragraphCount(); ++i) {
        const qv::model::ParaAttrPtr attr = story.paraAttr(i);
        // A paragraph without attributes is looked up under kNoId, and a lookup that gives null
        // adds no entry. With paragraphs styled Body, Head, Body the result is Body, Head.
        const QJsonValue name = paragraphStyleNameJson(snapshot, attr ? attr->style : qv::core::kNoId);
        if (!name.isNull() && !names.contains(name))
            names.append(name);
    }
    return names;
}

/// Puts the fragment into the story as the mode says; `imported` the characters it added.
HeadlessSession::Result insertFragment(qv::model::Document& target, const QJsonObject& args, const QString& mode,
    Id story, const qv::model::StoryFragment& fragment, int& imported)
{
    using Result = HeadlessSession::Result;
    // Reads the document's last error at the moment it is called, so it has to follow the refused
    // edit directly, before another edit can change that message. The fallback text serves when
    // the document left none.
    const auto failure = [&target](const char* fallback) {
        return Result::failure(target.lastError().isEmpty() ? QLatin1String(fallback) : target.lastError());
    };
    if (mode == QLatin1String("replace")) {
        if (args.contains(QStringLiteral("at")))
            return Result::failure(QStringLiteral("\"at\" goes with mode insert."));
        if (!target.replaceStoryText(story, fragment))
            return failure("Failed.");
        // The old text is gone after a replacement, so the length of the whole story is the count
        // of what came in. The snapshot is taken anew because the edit has just changed the story.
        imported = target.data()->story(story)->length();
        return Result::success({});
    }
    const int length = target.data()->story(story)->length();
    // The end of the story is the starting assumption. Appending to an empty story keeps it, which
    // is offset 0, and adds no paragraph break, so no empty first paragraph appears.
    int offset = length;
    if (mode == QLatin1String("insert")) {
        if (!args.contains(QStringLiteral("at")))
            return Result::failure(QStringLiteral("mode insert needs \"at\": the offset."));
        ArgReader reader(args);
        // The bounds run from 0 to the length inclusive: in a story of 12 characters, 12 is still
        // a valid offset and means the very end.
        offset = reader.integer(QStringLiteral("at"), 0, 0, length);
        if (!reader.ok())
            return Result::failure(reader.error);
    } else if (length > 0) {
        // Appended text starts a paragraph of its own.
        if (!target.insertText(story, length, QStringLiteral("\n"), false, std::nullopt))
            return failure("Failed.");
        // The break just inserted has moved the end, so the length is read again: 12 characters
        // become 13, and the fragment goes in at 13, behind the break instead of in front of it.
        offset = target.data()->story(story)->length();
    }
    // importText has already turned away an empty fragment, so a count of 0 here means the paste
    // did not take place. Reporting it as a failure makes the surrounding edit take back the
    // paragraph break as well.
    imported = target.pasteText(story, offset, fragment);
    if (imported == 0)
        return failure("Nothing was imported.");
    return Result::success({});
}

} // namespace

HeadlessSession::Result HeadlessSession::importText(const QJsonObject& args)
{
    ImportRequest request;
    QString error;
    if (!readImportRequest(args, request, error))
        return Result::failure(error);
    const QString path = cleanAbsolutePath(request.path);
    // Only a regular file is read: a folder, a FIFO or a device is refused here, before any read.
    if (!QFileInfo(path).isFile())
        return Result::failure(QStringLiteral("There is no file at %1.").arg(QDir::toNativeSeparators(path)));
    QStringList warnings;
    // Failure is told by the error text, not by the fragment: a file that reads well but holds no
    // text gives an empty fragment and no error. Warnings do not stop the import; they travel on
    // to the answer.
    const qv::model::StoryFragment fragment = qv::io::placeText(path, request.options, &warnings, &error);
    if (!error.isEmpty())
        return Result::failure(QStringLiteral("%1 cannot be imported: %2").arg(QFileInfo(path).fileName(), error));

    Id story = qv::core::kNoId;
    Id createdFrame = qv::core::kNoId;
    int imported = 0;
    // Finding or creating the target and filling it share one edit, so a new frame does not stay
    // behind when the text is then refused. The lambda fills story, createdFrame and imported for
    // the answer built afterwards.
    const Result step = edit(QStringLiteral("Import Text"), [&] {
        const Result target = importTarget(args, story, createdFrame);
        // An empty file ends the step successfully before the mode is looked at: the target story
        // keeps its text, even under replace, and imported stays 0. A new frame is still created.
        if (!target.ok() || fragment.text.isEmpty())
            return target;
        return insertFragment(*document(), args, request.mode, story, fragment, imported);
    });
    if (!step.ok())
        return step;

    QJsonObject answer = storyFitJson(*this, story);
    const std::shared_ptr<const qv::model::DocumentData> snapshot = document()->data();
    answer.insert(QStringLiteral("imported_characters"), imported);
    answer.insert(QStringLiteral("file"), QDir::toNativeSeparators(path));
    if (createdFrame != qv::core::kNoId)
        answer.insert(QStringLiteral("created_frame"), idToJson(createdFrame));
    // Collected from the whole story after the import, so after an append or insert the list can
    // also hold tables that were there before. The footnotes and the paragraph styles below are
    // gathered the same way.
    if (const QList<Id> tables = snapshot->storyTables(story); !tables.isEmpty())
        answer.insert(QStringLiteral("tables"), idsToJson(tables));
    if (const QList<Id> notes = snapshot->storyFootnotes(story); !notes.isEmpty())
        answer.insert(QStringLiteral("footnotes"), idsToJson(notes));
    answer.insert(QStringLiteral("paragraph_styles_used"), paragraphStylesUsed(*snapshot, *snapshot->story(story)));
    if (!warnings.isEmpty())
        answer.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(warnings));
    return Result::success(answer);
}

// Settles where the text goes, from one of two exclusive forms: an existing story or object, or
// the place of a new frame. It runs inside the caller's edit because the second form creates an
// object. On success story is set; createdFrame is set only for a new frame.
HeadlessSession::Result HeadlessSession::importTarget(const QJsonObject& args, Id& story, Id& createdFrame)
{
    bool placed = false;
    for (const QString& key : newFramePlaceKeys())
        placed = placed || args.contains(key);
    const bool named = args.contains(QStringLiteral("story")) || args.contains(QStringLiteral("object"));
    if (!named) {
        // Only the size is demanded here; page, x and y may be missing and are then simply absent
        // from the spec.
        if (!args.contains(QStringLiteral("width")) || !args.contains(QStringLiteral("height")))
            return Result::failure(QStringLiteral("import_text needs a target: \"object\" / \"story\", or page / x / y / "
                                                  "width / height for a new text frame."));
        // The spec gets the place keys alone, so that the import's own arguments, such as "path"
        // or "mode", do not reach the object creation.
        QJsonObject spec = presentMembers(args, newFramePlaceKeys());
        spec.insert(QStringLiteral("type"), QStringLiteral("text_frame"));
        QString error;
        createdFrame = createObject(spec, qv::core::kNoId, QStringLiteral("the new frame"), &error);
        if (createdFrame == qv::core::kNoId)
            return Result::failure(error);
        // The frame's story came into being with the frame, so it is read from a snapshot taken
        // after the creation.
        story = document()->data()->object(createdFrame)->story;
        return Result::success({});
    }
    if (placed)
        return Result::failure(QStringLiteral("Give a target (\"story\" or \"object\") or the place of a new frame "
                                              "(page / x / y / width / height), not both."));
    // Only these two keys reach the resolver, so that a table cell cannot be the target.
    const QJsonObject target = presentMembers(args, { QStringLiteral("story"), QStringLiteral("object") });
    TextTarget resolved;
    QString error;
    if (!resolveTextTarget(target, resolved, error))
        return Result::failure(error);
    story = resolved.story;
    return Result::success({});
}

} // namespace qv::headless
