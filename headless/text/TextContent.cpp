/*
 * Turns the text arguments of a tool call into edits of one story. The entry point accepts one of
 * three forms, clears the old text when replacing, and passes the form down until each piece
 * reaches the document through one insertion routine. A shared insertion record carries the write
 * position, which moves with each piece, and the first error, which is handed back to the caller.
 * Reading and writing alternate, so a late refusal leaves earlier pieces in the story; nothing
 * here takes them back, while HeadlessSession::edit cancels its macro when the operation fails.
 */
#include "headless/text/TextContent.h"

#include "core/SpecialCharacters.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/CharPropsJson.h"
#include "headless/codec/ParaPropsJson.h"
#include "headless/codec/StyleRefs.h"
#include "headless/codec/TextMarkers.h"
#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "vocabulary/KeyVocabulary.h"

#include <QJsonArray>

namespace qv::headless {

using qv::core::Id;
using qv::model::CharAttr;

namespace {

const QString kContentTextKey = QStringLiteral("text");
const QString kContentRunsKey = QStringLiteral("runs");
const QString kContentParagraphsKey = QStringLiteral("paragraphs");
const QString kContentStyleKey = QStringLiteral("style");

/// The length of a story of the document's current snapshot; -1 when it is gone.
int contentStoryLength(const qv::model::Document& document, Id story)
{
    // The snapshot is fetched anew on each call, so a length taken after an insertion includes it.
    const qv::model::Story* const found = document.data()->story(story);
    return found ? found->length() : -1;
}

/// "<path>: <message>".
QString contentMessage(const QString& path, const QString& message)
{
    return QStringLiteral("%1: %2").arg(path, message);
}

/// One element of "paragraphs" written as a paragraph: its break (after the first), its content,
/// its style and its paragraph keys. `defaultStyle` is the style of a paragraph that names none.
bool writeParagraph(TextInsertion& insertion, const QJsonValue& element, int index, bool replace,
    Id defaultStyle, const QString& path)
{
    // Messages count from 1: index 0 is reported as "paragraph 1".
    const QString paragraphPath = QStringLiteral("%1, paragraph %2").arg(path).arg(index + 1);
    QJsonObject paragraph;
    // Plain text is wrapped as an object with only "text", so both shapes share the steps below.
    if (element.isString())
        paragraph.insert(kContentTextKey, element);
    else if (element.isObject())
        paragraph = element.toObject();
    else {
        insertion.error = QStringLiteral("%1 must be { text | runs , style , ...paragraph keys } or plain text.")
                              .arg(paragraphPath);
        return false;
    }
    // Checked before this paragraph writes anything; the paragraphs before it are already in the
    // story.
    if (const QString unknown
        = vocabulary::unknownKeyErrorFor(paragraph, QStringLiteral("text.paragraph"), paragraphPath);
        !unknown.isEmpty()) {
        insertion.error = unknown;
        return false;
    }
    const bool hasText = hasArgument(paragraph, kContentTextKey);
    const bool hasRuns = hasArgument(paragraph, kContentRunsKey);
    if (hasText && hasRuns) {
        insertion.error = QStringLiteral("%1: give \"text\" or \"runs\", not both.").arg(paragraphPath);
        return false;
    }
    // The break goes in front of each later paragraph, so "A", "B", "C" become "A\nB\nC" without a
    // trailing break.
    if (index >= 1 && !insertion.insertPiece(QStringLiteral("\n"), CharAttr {}, paragraphPath))
        return false;
    // Taken after the break, so the style and keys below start at this paragraph and not at the
    // one before it.
    const int contentStart = insertion.position;

    qv::model::Document& document = insertion.document;
    // The paragraph's character keys become the base of its text. Only the properties are filled:
    // "style" here names a paragraph style and is read further down.
    CharAttr base;
    QString message;
    if (!readCharProps(document, paragraph, base.props, nullptr, message)) {
        insertion.error = contentMessage(paragraphPath, message);
        return false;
    }
    // With neither form the paragraph stays empty, and only its break, if it has one, is written.
    if (hasRuns) {
        if (!readRuns(insertion, paragraph.value(kContentRunsKey), base, paragraphPath))
            return false;
    } else if (hasText) {
        const QJsonValue text = paragraph.value(kContentTextKey);
        if (!text.isString()) {
            insertion.error = QStringLiteral("%1: \"text\" must be text.").arg(paragraphPath);
            return false;
        }
        if (!insertion.insertPiece(text.toString(), base, paragraphPath))
            return false;
    }

    const bool hasStyle = hasArgument(paragraph, kContentStyleKey);
    Id style = defaultStyle;
    if (hasStyle
        && !readParagraphStyleRef(*document.data(), paragraph.value(kContentStyleKey), style, kContentStyleKey, message)) {
        insertion.error = contentMessage(paragraphPath, message);
        return false;
    }
    qv::model::ParaProps props;
    if (!readParaProps(document, paragraph, props, nullptr, message)) {
        insertion.error = contentMessage(paragraphPath, message);
        return false;
    }

    // Measured by how far the position moved, so it counts what the story took in, not the length
    // of the JSON text.
    const int length = insertion.position - contentStart;
    // A first paragraph inserted without a style of its own continues the paragraph it joins, style
    // and overrides; every other one gets its style without the overrides it found.
    if ((replace || hasStyle || index >= 1)
        && !insertion.operationDone(document.applyParagraphStyle(
            insertion.story, contentStart, length, style, qv::model::ClearOverrides::paragraph)))
        return false;
    // Must follow the style: applying that clears paragraph overrides, and would wipe these keys
    // if they were set first.
    if (!props.isEmpty()
        && !insertion.operationDone(document.applyParaProps(insertion.story, contentStart, length, props)))
        return false;
    return true;
}

bool writeParagraphs(TextInsertion& insertion, const QJsonValue& value, bool replace, Id defaultStyle,
    const QString& path)
{
    // An empty list is refused like a value that is no list.
    const QJsonArray paragraphs = value.toArray();
    if (!value.isArray() || paragraphs.isEmpty()) {
        insertion.error = QStringLiteral("%1: \"paragraphs\" is a list of { text | runs , style , ...paragraph keys }.")
                              .arg(path);
        return false;
    }
    for (int index = 0; index < paragraphs.size(); ++index) {
        if (!writeParagraph(insertion, paragraphs.at(index), index, replace, defaultStyle, path))
            return false;
    }
    return true;
}

/// Removes the story's text from its editable start to its end; the start, or -1 when refused.
int clearEditableText(TextInsertion& insertion, const qv::model::Story& story)
{
    // A footnote keeps its number and separator: with a start of 2 in a story of 10 characters,
    // the last 8 are deleted.
    const int start = footnoteTextStart(*insertion.document.data(), story);
    if (start < story.length()
        && !insertion.operationDone(
            insertion.document.deleteText(insertion.story, start, story.length() - start, false)))
        return -1;
    return start;
}

} // namespace

// Turns a document operation's result into go on or stop. A false result without an error text
// counts as done; only one with a message stops the writing, and that message is prefixed with the
// caller's path rather than the paragraph's or run's.
bool TextInsertion::operationDone(bool done)
{
    if (done || document.lastError().isEmpty())
        return true;
    error = contentMessage(callerPath, document.lastError());
    return false;
}

// Converts the tool's markers to story characters, inserts them at the current position and moves
// the position past them. `attr` is handed on as it is, so an empty optional reaches the document
// as no attributes given.
bool TextInsertion::insertPiece(const QString& toolText, const std::optional<CharAttr>& attr, const QString& path)
{
    QString storyText;
    QString message;
    if (!textFromMarkers(toolText, storyText, message)) {
        error = contentMessage(path, message);
        return false;
    }
    // Empty text succeeds without touching the document or the position.
    if (storyText.isEmpty())
        return true;
    const int before = contentStoryLength(document, story);
    if (!operationDone(document.insertText(story, position, storyText, false, attr)))
        return false;
    // The document may clean what it inserts, so the story itself says how much it grew.
    const int after = contentStoryLength(document, story);
    // If a story of 10 characters is 14 long after a piece of 5, the position moves by 4. It stays
    // put when the story did not grow or can't be found.
    if (before >= 0 && after > before)
        position += after - before;
    return true;
}

// Inserts the runs in list order, each where the one before ended. Stops at the first bad run,
// with the earlier ones already inserted.
bool readRuns(TextInsertion& insertion, const QJsonValue& runs, const CharAttr& base, const QString& path)
{
    if (!runs.isArray()) {
        insertion.error = QStringLiteral("%1: \"runs\" is a list of { text , style , ...character keys }.").arg(path);
        return false;
    }
    const QJsonArray list = runs.toArray();
    for (int index = 0; index < list.size(); ++index) {
        const QString runPath = QStringLiteral("%1, run %2").arg(path).arg(index + 1);
        const QJsonValue run = list.at(index);
        // A plain string takes the base formatting unchanged.
        if (run.isString()) {
            if (!insertion.insertPiece(run.toString(), base, runPath))
                return false;
            continue;
        }
        const QJsonObject object = run.toObject();
        // Unlike a paragraph, a run must have "text", though it may be empty.
        if (!run.isObject() || !object.value(kContentTextKey).isString()) {
            insertion.error = QStringLiteral("%1 must be { text , style , ...character keys }.").arg(runPath);
            return false;
        }
        if (const QString unknown
            = vocabulary::unknownKeyErrorFor(object, QStringLiteral("text.run"), runPath);
            !unknown.isEmpty()) {
            insertion.error = unknown;
            return false;
        }
        // Each run starts from a fresh copy of the base, so one run's formatting does not carry
        // over to the next.
        CharAttr attr = base;
        QString message;
        if (hasArgument(object, kContentStyleKey)
            && !readCharacterStyleRef(*insertion.document.data(), object.value(kContentStyleKey), attr.style,
                kContentStyleKey, message)) {
            insertion.error = contentMessage(runPath, message);
            return false;
        }
        qv::model::CharProps own;
        if (!readCharProps(insertion.document, object, own, nullptr, message)) {
            insertion.error = contentMessage(runPath, message);
            return false;
        }
        // The run's own keys are laid over the base's, which is how a run refines its paragraph's
        // formatting.
        attr.props.overlay(own);
        if (!insertion.insertPiece(object.value(kContentTextKey).toString(), attr, runPath))
            return false;
    }
    return true;
}

// Checks the form and the story before changing anything, then clears if asked, and writes.
// `offset` counts only when inserting; a replacement starts at the story's editable start.
// `inserted` may be null and is set only on success.
bool readTextContent(HeadlessSession& session, Id story, int offset, const QJsonObject& args, bool replace,
    const QString& path, int* inserted, QString& error)
{
    // "text" with "runs" gives 2 and no form gives 0; both are refused.
    const int forms = int(hasArgument(args, kContentTextKey)) + int(hasArgument(args, kContentRunsKey))
        + int(hasArgument(args, kContentParagraphsKey));
    if (forms != 1) {
        error = QStringLiteral("%1: give the text as exactly one of \"text\" (plain), \"runs\" (formatted pieces) "
                               "or \"paragraphs\".")
                    .arg(path);
        return false;
    }
    qv::model::Document* const document = session.document();
    const qv::model::Story* const found = document ? document->data()->story(story) : nullptr;
    if (!found) {
        error = QStringLiteral("%1: there is no such story.").arg(path);
        return false;
    }

    TextInsertion insertion { *document, story, offset, path, {} };
    if (replace) {
        // The story record is copied: the deletion replaces the snapshot that holds `found`.
        const qv::model::Story before = *found;
        insertion.position = clearEditableText(insertion, before);
        if (insertion.position < 0) {
            error = insertion.error;
            return false;
        }
    }
    // Taken after the clearing, so the count reported at the end covers new text only and ignores
    // what was deleted.
    const int start = insertion.position;
    Id defaultStyle = qv::core::kNoId;
    // Read between clearing and writing: the style of the paragraph at the start becomes the one
    // for paragraphs that name none.
    if (const qv::model::Story* const now = document->data()->story(story)) {
        if (const qv::model::ParaAttrPtr attr = now->paraAttr(now->paragraphAt(start)))
            defaultStyle = attr->style;
    }

    bool written = false;
    // Replacing passes default character attributes, so the old formatting is not asked for;
    // inserting passes none and leaves the choice to the document.
    if (hasArgument(args, kContentTextKey)) {
        const QJsonValue text = args.value(kContentTextKey);
        if (!text.isString())
            insertion.error = QStringLiteral("%1: \"text\" must be text.").arg(path);
        else
            written = insertion.insertPiece(
                text.toString(), replace ? std::optional<CharAttr>(CharAttr {}) : std::nullopt, path);
    } else if (hasArgument(args, kContentRunsKey)) {
        // Runs start from default attributes in both modes, unlike plain text that is inserted.
        written = readRuns(insertion, args.value(kContentRunsKey), CharAttr {}, path);
    } else {
        written = writeParagraphs(insertion, args.value(kContentParagraphsKey), replace, defaultStyle, path);
    }
    if (!written) {
        error = insertion.error;
        return false;
    }
    // Breaks count too: paragraphs "A" and "B" give 3.
    if (inserted)
        *inserted = insertion.position - start;
    return true;
}

// Finds the first position after a footnote's number and separator. Other stories, empty ones and
// footnotes that do not begin with the number marker start at 0.
int footnoteTextStart(const qv::model::DocumentData& snapshot, const qv::model::Story& story)
{
    if (story.kind != qv::model::StoryKind::footnote || story.length() == 0
        || story.charAt(0) != QChar(qv::core::kMarkerFootnoteNumber))
        return 0;
    const QString& separator = snapshot.settings.footnotes.separator;
    // With a separator of 2 characters, the marker is at 0, the separator at 1 and 2, and the text
    // starts at 3. When the story's text does not match the current setting, only the marker is
    // skipped.
    if (!separator.isEmpty() && story.text(1, int(separator.size())) == separator)
        return 1 + int(separator.size());
    return 1;
}

} // namespace qv::headless
