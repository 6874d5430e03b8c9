// The format_text tool: styles, removal of local overrides, character and paragraph keys (null
// removes an override) and list labels made literal, over one range, an occurrence, every
// occurrence or paragraphs of a story, as one undo step that answers the story's fit.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/CharPropsJson.h"
#include "headless/codec/ParaPropsJson.h"
#include "headless/codec/StyleRefs.h"
#include "headless/text/StoryFit.h"
#include "headless/text/TextContent.h"
#include "headless/text/TextRanges.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/layout/DocumentLayout.h"
#include "vocabulary/KeyVocabulary.h"

#include <optional>

namespace qv::headless {

using qv::core::Id;
using qv::model::Document;

namespace {

// Turns one format_text call into a sequence of document operations inside a single edit. The
// arguments are first read into a TextFormatting, which formatRange then applies to the ranges one
// after another. Turning list labels into text comes last, because it changes the length of the
// text and would move the offsets that the formatting relies on. A shared flag records whether the
// call asked for an operation at all, and a call that asked for none is refused.
const QString kFormatParagraphStyleKey = QStringLiteral("paragraph_style");
const QString kFormatCharacterStyleKey = QStringLiteral("character_style");
const QString kFormatClearKey = QStringLiteral("clear_overrides");
const QString kFormatCharKey = QStringLiteral("char");
const QString kFormatParaKey = QStringLiteral("para");
const QString kFormatListToTextKey = QStringLiteral("list_to_text");

/// The words of "clear_overrides" in the order of `qv::model::ClearOverrides`.
const QStringList& clearOverridesNames()
{
    // readTextFormatting casts a word's position to the enum, so the order must not change; the
    // first word is also the default.
    static const QStringList names { QStringLiteral("none"), QStringLiteral("character"),
        QStringLiteral("paragraph"), QStringLiteral("all") };
    return names;
}

/// Everything format_text applies to each range, read before anything changes.
struct TextFormatting
{
    // With `none` formatRange skips the clearing step altogether.
    qv::model::ClearOverrides clear = qv::model::ClearOverrides::none;
    // An empty optional leaves the style alone. One that holds an id is applied whatever the id
    // is, so "not asked" is never confused with a style value.
    std::optional<Id> paragraphStyle;
    std::optional<Id> characterStyle;
    // Keys with a value are collected in the set half and keys given as null in the clear half. An
    // empty half causes no operation.
    qv::model::CharProps charSet;
    qv::model::CharProps charClear;
    qv::model::ParaProps paraSet;
    qv::model::ParaProps paraClear;
};

/// Reads "char" or "para" (an object of the entry's keys, null removing) with `read`.
template<typename Props, typename Read>
bool readFormatKeys(const QJsonObject& args, const QString& key, const QString& entry, const QString& mustBe,
    Props& set, Props& clear, Read read, QString& error)
{
    // A group that was not given is no error: both halves stay empty and formatRange passes over
    // them.
    if (!hasArgument(args, key))
        return true;
    const QJsonValue value = args.value(key);
    if (!value.isObject()) {
        error = mustBe;
        return false;
    }
    const QJsonObject keys = value.toObject();
    // Unknown keys are refused before `read` sees the object, so a misspelt key gives a message
    // instead of being ignored. An empty string means that the keys are all known.
    error = vocabulary::unknownKeyErrorFor(keys, entry, QStringLiteral("\"%1\"").arg(key));
    return error.isEmpty() && read(keys, set, clear, error);
}

// Fills `formatting` from the arguments and stops at the first one that cannot be read, with its
// message in `error`. Style references are looked up in one snapshot, while character and
// paragraph keys go through readers that take the document itself.
bool readTextFormatting(Document& document, const QJsonObject& args, TextFormatting& formatting, QString& error)
{
    ArgReader reader(args);
    const QString clear = reader.choice(kFormatClearKey, clearOverridesNames(), clearOverridesNames().constFirst());
    if (!reader.ok()) {
        error = reader.error;
        return false;
    }
    // The word is certain to be in the list, since choice() has checked it: "paragraph" is at
    // index 2 and becomes the enum value 2.
    formatting.clear = qv::model::ClearOverrides(clearOverridesNames().indexOf(clear));
    const std::shared_ptr<const qv::model::DocumentData> snapshot = document.data();
    // Both style lookups write to this variable, so each result is copied into the formatting
    // before the next lookup can replace it.
    Id style = qv::core::kNoId;
    if (hasArgument(args, kFormatParagraphStyleKey)) {
        if (!readParagraphStyleRef(*snapshot, args.value(kFormatParagraphStyleKey), style, kFormatParagraphStyleKey, error))
            return false;
        formatting.paragraphStyle = style;
    }
    if (hasArgument(args, kFormatCharacterStyleKey)) {
        if (!readCharacterStyleRef(*snapshot, args.value(kFormatCharacterStyleKey), style, kFormatCharacterStyleKey, error))
            return false;
        formatting.characterStyle = style;
    }
    // The adapters give both property readers the same signature, so that readFormatKeys can serve
    // "char" and "para" alike.
    const auto readChars = [&](const QJsonObject& keys, qv::model::CharProps& set, qv::model::CharProps& clearSet,
                               QString& message) { return readCharProps(document, keys, set, &clearSet, message); };
    const auto readParas = [&](const QJsonObject& keys, qv::model::ParaProps& set, qv::model::ParaProps& clearSet,
                               QString& message) { return readParaProps(document, keys, set, &clearSet, message); };
    return readFormatKeys(args, kFormatCharKey, QStringLiteral("char"),
               QStringLiteral("\"char\" must be an object of character keys."), formatting.charSet,
               formatting.charClear, readChars, error)
        && readFormatKeys(args, kFormatParaKey, QStringLiteral("para"),
            QStringLiteral("\"para\" must be an object of paragraph keys."), formatting.paraSet, formatting.paraClear,
            readParas, error);
}

/// Applies the formatting to one range; false with the message of a refused operation. `applied`
/// is set when any operation ran (one that changed nothing counts).
bool formatRange(Document& document, Id story, const TextRange& range, const TextFormatting& formatting,
    bool& applied, QString& error)
{
    // Judges the result of one operation. A false result with an empty lastError() means nothing
    // had to change and counts as success; only a message stops the range. `applied` is set in
    // either case, because it records that something was asked for.
    const auto done = [&](bool ok) {
        applied = true;
        if (ok || document.lastError().isEmpty())
            return true;
        error = document.lastError();
        return false;
    };
    const int start = range.start;
    const int length = range.length;
    // Clearing runs before the styles and keys are applied. In the reverse order, clear_overrides
    // "all" together with "char" would wipe out the character keys the same call had just set.
    if (formatting.clear != qv::model::ClearOverrides::none
        && !done(document.clearOverrides(story, start, length, formatting.clear)))
        return false;
    // The style is applied without clearing, because the step above has already removed what the
    // call wanted removed.
    if (formatting.paragraphStyle
        && !done(document.applyParagraphStyle(
            story, start, length, *formatting.paragraphStyle, qv::model::ClearOverrides::none)))
        return false;
    if (formatting.characterStyle
        && !done(document.applyCharacterStyle(story, start, length, *formatting.characterStyle, false)))
        return false;
    // Local keys come after the styles, so they are set on top of the style that the same call
    // applies.
    if (!formatting.charSet.isEmpty() && !done(document.applyCharProps(story, start, length, formatting.charSet)))
        return false;
    if (!formatting.charClear.isEmpty() && !done(document.clearCharProps(story, start, length, formatting.charClear)))
        return false;
    if (!formatting.paraSet.isEmpty() && !done(document.applyParaProps(story, start, length, formatting.paraSet)))
        return false;
    if (!formatting.paraClear.isEmpty() && !done(document.clearParaProps(story, start, length, formatting.paraClear)))
        return false;
    return true;
}

/// The literal labels of the paragraphs `first` to `last`: a list's label as shown, with the tab
/// that follows it where the list puts one.
QList<QString> literalListLabels(const qv::model::DocumentData& snapshot, Id story, int first, int last)
{
    // The labels are fetched for the whole story and indexed by paragraph number in the story, not
    // by position in the span.
    const QStringList shown = qv::text::listLabels(snapshot, story);
    QList<QString> labels;
    labels.reserve(last - first + 1);
    for (int paragraph = first; paragraph <= last; ++paragraph) {
        const qv::core::ParaFormat format = snapshot.paraFormatAt(story, paragraph);
        QString label;
        // A paragraph outside a list keeps an empty label. value() also gives an empty string for
        // an index beyond the labels, where at() would not allow one.
        if (format.listType != qv::core::ListType::none)
            label = shown.value(paragraph);
        // Bullets count as tabbed in every case, numbers only if their format contains "^t".
        const bool tabbed = format.listType == qv::core::ListType::bullets
            || (format.listType == qv::core::ListType::numbers && format.numberFormat.contains(QLatin1String("^t")));
        // A label that already ends in a tab gets no second one, and an empty label stays empty.
        if (!label.isEmpty() && !label.endsWith(QLatin1Char('\t')) && tabbed)
            label.append(QLatin1Char('\t'));
        // An entry is added even when it is empty, so that entry i belongs to paragraph first + i.
        // With first 4 and last 6 there are three entries, and the one at index 2 is for paragraph
        // 6.
        labels.append(label);
    }
    return labels;
}

/// Turns the list labels of every range's paragraphs into text, the last range first so that the
/// earlier ranges' offsets still hold.
bool convertRangesListToText(Document& document, Id story, const QList<TextRange>& ranges, QString& error)
{
    // The index is signed, so the loop ends when it drops below 0 and does not run at all for an
    // empty list.
    for (qsizetype i = ranges.size() - 1; i >= 0; --i) {
        // Fetched anew in each round, because the previous conversion may have changed the story.
        const std::shared_ptr<const qv::model::DocumentData> snapshot = document.data();
        const qv::model::Story* const text = snapshot->story(story);
        if (!text)
            return true;
        // Both ends are inclusive, and the paragraphs are converted whole even if the range covers
        // only part of them.
        const auto [first, last] = text->paragraphSpan(ranges.at(i).start, ranges.at(i).length);
        const QList<QString> labels = literalListLabels(*snapshot, story, first, last);
        // As in formatRange, a refusal without a message means there was nothing to do and the
        // loop goes on.
        if (!document.convertListToText(story, first, last, labels) && !document.lastError().isEmpty()) {
            error = document.lastError();
            return false;
        }
    }
    return true;
}

} // namespace

// The target story is settled before the edit opens, so a bad target fails without starting one.
// Ranges, formatting and the list switch are read inside the edit, and the fit is measured only
// after it has succeeded.
HeadlessSession::Result HeadlessSession::formatText(const QJsonObject& args)
{
    TextTarget target;
    QString error;
    if (!resolveTextTarget(args, target, error))
        return Result::failure(error);
    qsizetype rangeCount = 0;
    const Result formatted = edit(QStringLiteral("Format Text"), [&] {
        Document& doc = *document();
        // The ranges are read from this snapshot, and holding it keeps `story` valid while the
        // document changes below.
        const std::shared_ptr<const qv::model::DocumentData> snapshot = doc.data();
        const qv::model::Story* const story = snapshot->story(target.story);
        QString message;
        QList<TextRange> ranges;
        TextFormatting formatting;
        if (!story)
            return Result::failure(QStringLiteral("There is no story %1 (document_info lists the stories).").arg(target.story));
        // In a footnote story the start handed over lies behind the number and separator; get_text
        // passes 0 here instead.
        if (!readTextRange(*story, footnoteTextStart(*snapshot, *story), args, true, ranges, message)
            || !readTextFormatting(doc, args, formatting, message))
            return Result::failure(message);
        rangeCount = ranges.size();

        bool applied = false;
        // The same formatting is applied to each range, and the first refusal with a message ends
        // the whole call.
        for (const TextRange& range : ranges) {
            if (!formatRange(doc, target.story, range, formatting, applied, message))
                return Result::failure(message);
        }
        ArgReader reader(args);
        const bool listToText = reader.boolean(kFormatListToTextKey, false);
        if (!reader.ok())
            return Result::failure(reader.error);
        if (listToText) {
            // Set before the conversion, so list_to_text counts as something to apply even if none
            // of the paragraphs is in a list.
            applied = true;
            if (!convertRangesListToText(doc, target.story, ranges, message))
                return Result::failure(message);
        }
        if (!applied)
            return Result::failure(QStringLiteral("format_text needs something to apply: character_style, "
                                                  "paragraph_style, clear_overrides, char, para or list_to_text."));
        return Result::success();
    });
    if (!formatted.ok())
        return formatted;
    QJsonObject answer = storyFitJson(*this, target.story);
    answer.insert(QStringLiteral("ranges"), int(rangeCount));
    return Result::success(answer);
}

} // namespace qv::headless
