// The document_settings tool: without arguments the settings as they are; with any, exactly the
// settings the arguments name changed as one undo step "Document Setup". Every argument is read and
// checked before the one change is made.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Colors.h"
#include "headless/codec/Enums.h"
#include "headless/codec/Readers.h"
#include "headless/codec/StyleRefs.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/hyphenation/HyphenationExceptions.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/preflight/PreflightService.h"
#include "vocabulary/KeyVocabulary.h"

namespace qv::headless {

namespace {

// Upper bounds that readDocumentGrid(), readBaselineGrid() and readFootnotes() hand to ArgReader;
// the matching lower bounds, 1, 0 and 1, stand at the calls.
constexpr int kMaxSubdivisions = 1000;
constexpr double kMaxViewThreshold = 6400;
constexpr int kMaxFootnoteStart = 100000;

/// The settings of one call, read argument by argument onto a copy of the current ones; the
/// first failure ends the reading with its message.
class SettingsReader
{
public:
    // `settings` starts as a copy of the document's current settings, so whatever the arguments
    // leave out keeps its value when the copy is written back whole. `args` is kept by reference
    // and has to outlive the reader.
    SettingsReader(qv::model::Document& document, const QJsonObject& args)
        : settings(document.data()->settings)
        , m_document(document)
        , m_args(args)
    { }

    /// Reads every argument; false with `error` at the first that fails.
    bool read()
    {
        // The chain stops at the first step that returns false, and its order matters. checkPage()
        // needs the sizes and spacing readBasics() has merged in. The exception edits work on the
        // list readExceptionList() may just have replaced, and removals run before additions, so a
        // word named in both ends up on the list.
        return readBasics() && readGuideColors() && readDocumentGrid() && readPreflight() && checkPage()
            && readBaselineGrid() && readColorSettings() && readFootnotes() && readExceptionList()
            && readExceptionEdits(QStringLiteral("remove_hyphenation_exceptions"), false)
            && readExceptionEdits(QStringLiteral("add_hyphenation_exceptions"), true)
            && readEnum(m_args, QStringLiteral("intent"), QStringLiteral("intent"), settings.intent);
    }

    // After a failed read() this copy may be partly changed; it is meant to be written back only
    // when read() returned true.
    qv::model::DocumentSettings settings;
    // Stays empty until a step fails. The readers of nested objects depend on that to tell an
    // absent key from a refused one.
    QString error;

private:
    // Returning false lets a check end in one expression, as in `reader.ok() ||
    // fail(reader.error)`.
    bool fail(const QString& message)
    {
        error = message;
        return false;
    }

    /// The plain keys: all are read, and the first that failed is the message.
    bool readBasics()
    {
        // The current value goes along as the fallback for an absent key. Failures collect in the
        // reader, so ok() is asked once, after the last key.
        ArgReader reader(m_args);
        settings.title = reader.text(QStringLiteral("title"), settings.title);
        // Both sides are read before the size is put together, so either may be given alone: on a
        // page of 612 by 792, a width of 500 alone gives 500 by 792.
        const double height = reader.length(QStringLiteral("height"), settings.pageSize.height());
        const double width = reader.length(QStringLiteral("width"), settings.pageSize.width());
        settings.pageSize = QSizeF(width, height);
        settings.facingPages = reader.boolean(QStringLiteral("facing_pages"), settings.facingPages);
        settings.startPageNumber
            = reader.integer(QStringLiteral("start_page_number"), settings.startPageNumber, 1, 999999);
        settings.margins = reader.sides(QStringLiteral("margins"), settings.margins);
        settings.columns.count = reader.integer(QStringLiteral("columns"), settings.columns.count, 1, 216);
        settings.columns.gutter = reader.length(QStringLiteral("column_gutter"), settings.columns.gutter);
        settings.bleed = reader.sides(QStringLiteral("bleed"), settings.bleed);
        settings.slug = reader.sides(QStringLiteral("slug"), settings.slug);
        settings.defaultLanguage = reader.text(QStringLiteral("default_language"), settings.defaultLanguage);
        settings.allowShuffle = reader.boolean(QStringLiteral("allow_shuffle"), settings.allowShuffle);
        settings.guidesLocked = reader.boolean(QStringLiteral("guides_locked"), settings.guidesLocked);
        return reader.ok() || fail(reader.error);
    }

    // The helpers put their message into `error` themselves, so a false result is passed on
    // without fail().
    bool readGuideColors()
    {
        return readScreenColor(m_args, QStringLiteral("guide_color"), QStringLiteral("guide_color"), settings.guideColor)
            && readScreenColor(m_args, QStringLiteral("margin_color"), QStringLiteral("margin_color"), settings.marginColor)
            && readScreenColor(m_args, QStringLiteral("column_color"), QStringLiteral("column_color"), settings.columnColor);
    }

    bool readDocumentGrid()
    {
        QJsonObject grid;
        // nested() returns false both for an absent key and for a refused value. An empty `error`
        // means absent, which counts as success and leaves the grid as it was; a set one ends the
        // reading.
        if (!nested(QStringLiteral("document_grid"), QStringLiteral("document_grid"), grid))
            return error.isEmpty();
        qv::model::GridSettings& out = settings.grid;
        ArgReader reader(grid);
        out.gridEveryH = reader.length(QStringLiteral("every_h"), out.gridEveryH);
        out.gridEveryV = reader.length(QStringLiteral("every_v"), out.gridEveryV);
        out.subdivisionsH = reader.integer(QStringLiteral("subdivisions_h"), out.subdivisionsH, 1, kMaxSubdivisions);
        out.subdivisionsV = reader.integer(QStringLiteral("subdivisions_v"), out.subdivisionsV, 1, kMaxSubdivisions);
        if (!reader.ok())
            return fail(reader.error);
        // Written as "not greater than" so that a NaN is refused too, which a test for "at most 0"
        // would let through. The merged values are tested, after the reader's own errors, so an
        // unreadable length gets its own message first.
        if (!(out.gridEveryH > 0) || !(out.gridEveryV > 0))
            return fail(QStringLiteral("\"document_grid\": every_h and every_v must be greater than 0."));
        return readScreenColor(grid, QStringLiteral("color"), QStringLiteral("document_grid.color"), out.gridColor);
    }

    bool readPreflight()
    {
        QJsonObject preflight;
        // The vocabulary entry may be named differently from the argument: the key is "preflight",
        // while its accepted keys are listed under "preflight_settings".
        if (!nested(QStringLiteral("preflight"), QStringLiteral("preflight_settings"), preflight))
            return error.isEmpty();
        ArgReader reader(preflight);
        settings.preflight.on = reader.boolean(QStringLiteral("on"), settings.preflight.on);
        // Held apart from `settings` because the name still has to be looked up; what is stored in
        // the end is the name of the profile found.
        const QString profile = reader.text(QStringLiteral("profile"), settings.preflight.profile);
        if (!reader.ok())
            return fail(reader.error);
        // Without a profile in the call the stored name is not looked up, so {"on": false} can
        // switch preflight off even when the stored name matches no known profile.
        if (!reader.has(QStringLiteral("profile")))
            return true;
        qv::services::PreflightProfile found;
        if (!qv::services::PreflightService::findProfile(profile, &found)) {
            QStringList names;
            for (const qv::services::PreflightProfile& each : qv::services::PreflightService::profiles())
                names.append(each.name);
            return fail(QStringLiteral("There is no preflight profile \"%1\". Profiles: %2.")
                            .arg(profile, vocabulary::joinWithCommas(names)));
        }
        // The profile's own spelling: names are found whatever their letter case.
        settings.preflight.profile = found.name;
        return true;
    }

    /// The page size, and the spacing rules a new document keeps to.
    bool checkPage()
    {
        // The merged settings are judged, not just the arguments: a new gutter is checked together
        // with the margins the document already has.
        const QSizeF page = settings.pageSize;
        constexpr double kMinPageSide = qv::services::NewDocumentSpec::kMinPageSide;
        constexpr double kMaxPageSide = qv::services::NewDocumentSpec::kMaxPageSide;
        // The message below spells the limits out in words, so it has to change along with the two
        // constants.
        if (!(page.width() >= kMinPageSide && page.width() <= kMaxPageSide && page.height() >= kMinPageSide
                && page.height() <= kMaxPageSide))
            return fail(QStringLiteral("The page must be between 12 pt and 216 in wide and high."));
        // The result is the message itself; an empty one means that the spacing is accepted.
        const QString spacing = qv::services::NewDocumentSpec::validateSpacing(
            settings.columns.gutter, settings.margins, settings.bleed, settings.slug);
        return spacing.isEmpty() || fail(spacing);
    }

    bool readBaselineGrid()
    {
        QJsonObject grid;
        if (!nested(QStringLiteral("baseline_grid"), QStringLiteral("baseline_grid"), grid))
            return error.isEmpty();
        qv::model::GridSettings& out = settings.grid;
        ArgReader reader(grid);
        out.baselineStart = reader.length(QStringLiteral("start"), out.baselineStart);
        out.baselineIncrement = reader.length(QStringLiteral("increment"), out.baselineIncrement);
        // Asked before the increment is tested, so that a length that could not be read is
        // reported as such. The same reader goes on to read the view threshold, which is why ok()
        // is asked again at the end.
        if (!reader.ok())
            return fail(reader.error);
        if (!(out.baselineIncrement > 0))
            return fail(QStringLiteral("\"baseline_grid.increment\" must be greater than 0."));
        if (!readEnum(grid, QStringLiteral("relative_to"), QStringLiteral("relative_to"), out.baselineRelativeTo)
            || !readScreenColor(grid, QStringLiteral("color"), QStringLiteral("baseline_grid.color"), out.baselineColor))
            return false;
        out.baselineViewThreshold
            = reader.number(QStringLiteral("view_threshold"), out.baselineViewThreshold, 0, kMaxViewThreshold);
        return reader.ok() || fail(reader.error);
    }

    bool readColorSettings()
    {
        QJsonObject color;
        if (!nested(QStringLiteral("color"), QStringLiteral("color_settings"), color))
            return error.isEmpty();
        qv::model::ColorSettings& out = settings.color;
        ArgReader reader(color);
        out.rgbProfile = reader.text(QStringLiteral("rgb_profile"), out.rgbProfile);
        out.cmykProfile = reader.text(QStringLiteral("cmyk_profile"), out.cmykProfile);
        out.blackPointCompensation
            = reader.boolean(QStringLiteral("black_point_compensation"), out.blackPointCompensation);
        out.blackOverprints = reader.boolean(QStringLiteral("black_overprints"), out.blackOverprints);
        if (!reader.ok())
            return fail(reader.error);
        // This is the intent inside "color", a different setting from the top-level "intent" that
        // read() takes last; the label keeps the two apart in messages.
        return readEnum(color, QStringLiteral("intent"), QStringLiteral("color.intent"), out.intent);
    }

    bool readFootnotes()
    {
        QJsonObject notes;
        if (!nested(QStringLiteral("footnotes"), QStringLiteral("footnote_options"), notes))
            return error.isEmpty();
        qv::model::FootnoteOptions& out = settings.footnotes;
        ArgReader reader(notes);
        out.startAt = reader.integer(QStringLiteral("start_at"), out.startAt, 1, kMaxFootnoteStart);
        out.prefix = reader.text(QStringLiteral("prefix"), out.prefix);
        out.suffix = reader.text(QStringLiteral("suffix"), out.suffix);
        out.separator = reader.text(QStringLiteral("separator"), out.separator);
        out.spaceBeforeFirst = reader.length(QStringLiteral("space_before_first"), out.spaceBeforeFirst);
        out.spaceBetween = reader.length(QStringLiteral("space_between"), out.spaceBetween);
        out.allowSplit = reader.boolean(QStringLiteral("allow_split"), out.allowSplit);
        // The rule comes in two forms. {"weight": 2} sets the weight and turns the rule on, while
        // a plain false turns it off and leaves the weight, tint and other rule settings as they
        // were. nested() would refuse the second form, and it looks in the top-level arguments.
        const QJsonValue rule = notes.value(QLatin1String("rule"));
        if (rule.isObject()) {
            // readFootnoteRule() has already set `error`. Its failure is reported ahead of one
            // waiting in `reader`, such as a bad "start_at", because that reader is asked
            // afterwards.
            if (!readFootnoteRule(rule.toObject()))
                return false;
        } else {
            out.ruleOn = reader.boolean(QStringLiteral("rule"), out.ruleOn);
        }
        if (!reader.ok())
            return fail(reader.error);
        // Taken after the rule was read, since a rule colour may add a swatch and so change the
        // document. The reference does not keep the snapshot alive, so nothing that edits the
        // document belongs in the steps below.
        const qv::model::DocumentData& snapshot = *m_document.data();
        return readEnum(notes, QStringLiteral("marker_position"), QStringLiteral("footnotes.marker_position"),
                   out.markerPosition)
            && readStyle(notes, QStringLiteral("marker_character_style"), [&](const QJsonValue& value) {
                   // Style references are resolved against the snapshot, which the generic
                   // readStyle() does not know; the lambda brings it along, together with the
                   // target and `error`.
                   return readCharacterStyleRef(
                       snapshot, value, out.markerCharStyle, QStringLiteral("footnotes.marker_character_style"), error);
               })
            && readEnum(notes, QStringLiteral("style"), QStringLiteral("footnotes.style"), out.style)
            && readEnum(notes, QStringLiteral("restart"), QStringLiteral("footnotes.restart"), out.restart)
            && readStyle(notes, QStringLiteral("paragraph_style"), [&](const QJsonValue& value) {
                   return readParagraphStyleRef(
                       snapshot, value, out.paragraphStyle, QStringLiteral("footnotes.paragraph_style"), error);
               });
    }

    /// A rule given as an object turns the rule on unless it says otherwise.
    bool readFootnoteRule(const QJsonObject& rule)
    {
        // The rule does not pass through nested(), so its unknown keys have to be refused here.
        if (const QString unknown = vocabulary::unknownKeyErrorFor(
                rule, QStringLiteral("footnote_rule"), QStringLiteral("\"footnotes.rule\""));
            !unknown.isEmpty())
            return fail(unknown);
        qv::model::FootnoteOptions& out = settings.footnotes;
        ArgReader reader(rule);
        // The fallback is true here, not the current value as for the other keys: an object
        // without "on" turns on a rule that was off.
        out.ruleOn = reader.boolean(QStringLiteral("on"), true);
        out.ruleWeight = reader.length(QStringLiteral("weight"), out.ruleWeight);
        out.ruleTint = reader.number(QStringLiteral("tint"), out.ruleTint, kTintMin, kTintMax);
        out.ruleWidth = reader.length(QStringLiteral("width"), out.ruleWidth);
        out.ruleLeftIndent = reader.length(QStringLiteral("left_indent"), out.ruleLeftIndent);
        out.ruleOffset = reader.length(QStringLiteral("offset"), out.ruleOffset);
        if (!reader.ok())
            return fail(reader.error);
        // The colour comes last because it is the one part of the rule whose reading may change
        // the document; the plain values have been checked by then.
        if (!rule.contains(QLatin1String("color")))
            return true;
        // A colour literal may add its swatch; the edit this runs in takes it back on failure.
        const qv::core::Id swatch
            = readColor(m_document, rule.value(QLatin1String("color")), QStringLiteral("footnotes.rule.color"), error);
        // kNoId stands for a colour that could not be read, with the message already in `error`;
        // the old swatch is then kept in `settings`.
        if (swatch == qv::core::kNoId)
            return false;
        out.ruleSwatch = swatch;
        return true;
    }

    /// The whole list, given as a list of texts; anything else is refused rather than taken as
    /// an empty list, which would silently drop every word.
    bool readExceptionList()
    {
        const QString key = QStringLiteral("hyphenation_exceptions");
        // An absent key leaves the list alone, while an empty array clears it.
        if (!m_args.contains(key))
            return true;
        const QJsonValue value = m_args.value(key);
        if (!value.isArray())
            return fail(listMessage(key));
        // Gathered apart so that a bad word halfway through leaves the list in `settings`
        // untouched. The words are taken as given, without the trimming and replacing that
        // readExceptionEdits() does.
        QStringList words;
        for (const QJsonValue& word : value.toArray()) {
            if (!word.isString())
                return fail(listMessage(key));
            words.append(word.toString());
        }
        settings.hyphenationExceptions = words;
        return true;
    }

    /// Words taken off the list, or put on it in place of an entry for the same word (letter case
    /// and break marks aside).
    bool readExceptionEdits(const QString& key, bool add)
    {
        if (!m_args.contains(key))
            return true;
        // A reference into `settings`, so the edits for one word are seen by the next.
        QStringList& list = settings.hyphenationExceptions;
        for (const QJsonValue& value : toArray(m_args.value(key))) {
            const QString word = value.toString().trimmed();
            if (!value.isString() || word.isEmpty())
                return fail(listMessage(key));
            // Two spellings are the same word when their sort keys are equal. With "data~base" on
            // the list, adding "Data~base" removes the old entry and appends the new one at the
            // end. Removing a word that is not listed changes nothing and is no failure.
            const QString same = qv::services::HyphenationExceptions::sortKey(word);
            list.removeIf([&same](const QString& entry) {
                return qv::services::HyphenationExceptions::sortKey(entry) == same;
            });
            if (add)
                list.append(word);
        }
        return true;
    }

    static QString listMessage(const QString& key)
    {
        return QStringLiteral("\"%1\" is a list of words such as \"data~base\".").arg(key);
    }

    /// The object under `key` checked against the vocabulary entry `entry`; false when absent
    /// (error empty) or refused (error set). A value that is not an object is refused, so that
    /// "preflight": false does not pass as a change that was made.
    bool nested(const QString& key, const QString& entry, QJsonObject& out)
    {
        if (!m_args.contains(key))
            return false;
        const QJsonValue value = m_args.value(key);
        // An explicit null is refused here as well, since the key is present but holds no object.
        if (!value.isObject())
            return fail(QStringLiteral("\"%1\" must be an object. Keys: %2.")
                            .arg(key, vocabulary::joinWithCommas(vocabulary::acceptedKeys(entry))));
        // Filled before the keys are checked, so after a false result the callers must not use
        // `out`.
        out = value.toObject();
        if (const QString unknown
            = vocabulary::unknownKeyErrorFor(out, entry, QStringLiteral("\"%1\"").arg(key));
            !unknown.isEmpty())
            return fail(unknown);
        return true;
    }

    /// A screen colour under `key` of `object`, when present.
    bool readScreenColor(const QJsonObject& object, const QString& key, const QString& label, QColor& out)
    {
        // An absent key counts as success and leaves `out` as it is; readEnum() and readStyle()
        // below follow the same rule.
        return !object.contains(key) || readRgbColor(object.value(key), out, label, error);
    }

    /// An enum word under `key` of `object`, when present.
    template<typename E> bool readEnum(const QJsonObject& object, const QString& key, const QString& label, E& out)
    {
        return !object.contains(key) || readEnumValue(object.value(key), out, label, error);
    }

    /// A style reference under `key` of `object`, when present.
    template<typename Read> bool readStyle(const QJsonObject& object, const QString& key, Read read)
    {
        // `read` reports success as a bool and has to set `error` itself when it fails.
        return !object.contains(key) || read(object.value(key));
    }

    // Not const, because reading a rule colour may add a swatch to the document.
    qv::model::Document& m_document;
    const QJsonObject& m_args;
};

} // namespace

HeadlessSession::Result HeadlessSession::documentSettings(const QJsonObject& args)
{
    // Answered outside edit(), so merely asking for the settings opens no undo step.
    if (args.isEmpty())
        return Result::success(settingsToJson(*document()->data()));
    // Reading happens inside the edit, not just the final change, so that a swatch added for the
    // rule colour belongs to the same undo step and is taken back when a later argument fails.
    return edit(QStringLiteral("Document Setup"), [&] {
        qv::model::Document& target = *document();
        SettingsReader reader(target, args);
        if (!reader.read())
            return Result::failure(reader.error);
        // The settings are handed over as one whole; if the document refuses them, its own message
        // becomes the answer.
        if (!target.setDocumentSettings(reader.settings))
            return Result::failure(target.lastError());
        // data() is asked again after the change, so the answer shows the settings as the document
        // now holds them.
        return Result::success(settingsToJson(*target.data()));
    });
}

} // namespace qv::headless
