// The swatches tool: the document's colour swatches listed, created and changed (process, spot,
// tint and gradient), deleted with a replacement for their users, moved in the list, and loaded
// from an Adobe Swatch Exchange file. Every change is one undo step; a failed step takes back the
// swatches colour literals added on the way.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Colors.h"
#include "headless/codec/Enums.h"
#include "headless/codec/GradientJson.h"
#include "headless/codec/SwatchJson.h"
#include "io/swatches/AseImport.h"
#include "model/document/Document.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace qv::headless {

using qv::core::Id;
using qv::model::Swatch;
using qv::model::SwatchKind;

namespace {

/// The swatch users get when theirs is deleted and no replacement is named.
constexpr Id kDeletedSwatchReplacement = qv::model::kBlackSwatch;
/// The tint of a new tint swatch unless one is given, in percent.
constexpr double kDefaultNewTint = 50;

// The index readEnum finds for "op" is turned back into a name through this same list, so the
// order here is free, unlike that of creatableKinds().
const QStringList& swatchOps()
{
    static const QStringList ops { QStringLiteral("list"), QStringLiteral("create"), QStringLiteral("modify"),
        QStringLiteral("delete"), QStringLiteral("move"), QStringLiteral("import") };
    return ops;
}

/// The kinds a user swatch can be created as, by their names.
const QStringList& creatableKinds()
{
    // The order matters: startNew() casts the index of the matched name straight to SwatchKind, so
    // "gradient" at index 3 becomes the kind with the value 3. A name added or moved here has to
    // stay in step with the enum.
    static const QStringList kinds { QStringLiteral("process"), QStringLiteral("spot"), QStringLiteral("tint"),
        QStringLiteral("gradient") };
    return kinds;
}

// For these kinds build() stops after the name, so the colour, tint and gradient readers with
// their rules for user swatches never see them.
bool isBuiltInKind(SwatchKind kind)
{
    return kind == SwatchKind::none || kind == SwatchKind::paper || kind == SwatchKind::black
        || kind == SwatchKind::registration;
}

/// The swatches' names in list order.
QJsonArray swatchNames(const qv::model::DocumentData& snapshot)
{
    // Reads the snapshot it is handed, so a caller that wants the order after a move has to pass
    // data fetched after that move.
    QJsonArray names;
    for (const Swatch& swatch : snapshot.swatches)
        names.append(swatch.name);
    return names;
}

/// Builds the working swatch of a create or modify from the arguments: the kind rules, the colour,
/// base and tint or gradient, and the automatic name. False with `error` at the first bad value.
class SwatchBuilder
{
public:
    // The document and the arguments are held by reference and must outlive the builder;
    // swatches() keeps it as a local inside one edit.
    SwatchBuilder(qv::model::Document& document, const QJsonObject& args, bool creating)
        : m_document(document)
        , m_args(args)
        , m_creating(creating)
    { }

    // Ready for the document once build() has returned true. On modify it begins as a full copy of
    // the stored swatch, id included, so whatever the arguments leave out goes back unchanged.
    Swatch swatch;
    QString error;

    /// Reads the kind (create) or the swatch to change (modify), then the rest onto it.
    bool build()
    {
        // The start has to come first because it settles the kind that the switch below goes by.
        // The name follows before the readers, since they make up a name just when it is still
        // empty.
        if (!(m_creating ? startNew() : startFromExisting()))
            return false;
        if (has("name")) {
            QString name;
            if (!readText(m_args.value(QStringLiteral("name")), name, QStringLiteral("name"), error))
                return false;
            // A name of blanks becomes empty here, so for a user swatch it counts as no name and
            // the automatic one takes its place, on modify as well.
            swatch.name = name.trimmed();
        }
        // The built-in swatches are refused by the document operation with its own message.
        if (isBuiltInKind(swatch.kind))
            return true;
        switch (swatch.kind) {
        case SwatchKind::tint:
            return readTint();
        case SwatchKind::gradient:
            return readGradientSwatch();
        // Process and spot swatches share this reader; spot differs later, when swatches() builds
        // the new swatch.
        default:
            return readColorSwatch();
        }
    }

private:
    // Tests for presence, not for a usable value: a key given as null counts as given and is then
    // judged by its reader.
    bool has(const char* key) const { return m_args.contains(QLatin1String(key)); }
    bool fail(const QString& message)
    {
        error = message;
        return false;
    }

    bool startNew()
    {
        swatch = Swatch();
        swatch.color = qv::core::ColorValue();
        // Without "kind" the keys decide, and "gradient" goes before "base". Both together
        // therefore start a gradient swatch, which readGradientSwatch() then refuses because of
        // "base". With neither key the swatch is a process colour.
        swatch.kind = has("gradient") ? SwatchKind::gradient : has("base") ? SwatchKind::tint : SwatchKind::process;
        if (has("kind")) {
            int kind = 0;
            if (!readEnum(m_args.value(QStringLiteral("kind")), creatableKinds(), kind, QStringLiteral("kind"), error))
                return false;
            swatch.kind = static_cast<SwatchKind>(kind);
        }
        return true;
    }

    bool startFromExisting()
    {
        if (!has("swatch"))
            return fail(QStringLiteral("modify needs \"swatch\"."));
        // "swatch" goes through findSwatch, the wider lookup, while moveSwatch() resolves its own
        // argument more strictly.
        const Swatch* const found
            = findSwatch(*m_document.data(), m_args.value(QStringLiteral("swatch")), QStringLiteral("swatch"), error);
        if (!found)
            return false;
        swatch = *found;
        // The mere presence of "kind" is refused, even when it names the kind the swatch already
        // has.
        if (has("kind"))
            return fail(QStringLiteral("The kind of a swatch cannot be changed: create another one."));
        return true;
    }

    bool readColorSwatch()
    {
        // Refusing foreign keys, instead of passing over them, tells the caller that a "tint" on a
        // process swatch would have had no effect.
        for (const char* key : { "base", "gradient", "tint" }) {
            if (has(key))
                return fail(QStringLiteral("A %1 swatch takes \"color\"; \"base\" / \"tint\" belong to tint swatches, "
                                           "\"gradient\" to gradient swatches.")
                                .arg(enumValueName(swatch.kind)));
        }
        if (has("color")) {
            const QJsonValue value = m_args.value(QStringLiteral("color"));
            qv::core::ColorValue color;
            QString spotName;
            // Text that does not parse as a literal is refused, so the name of another swatch
            // cannot stand in for a colour here.
            if (!value.isString() || !parseColorLiteral(value.toString(), color, &spotName))
                return fail(QStringLiteral("\"color\" must be a literal: \"cmyk(0,100,0,0)\", \"rgb(255,0,0)\", "
                                           "\"#ff0000\", \"lab(50,10,-3)\"."));
            // A literal can carry a spot name. On create it makes the swatch a spot; on modify the
            // kind stays as it is. The name is used if the swatch has none yet, then cleared from
            // the colour, so the swatch's own name is the one that remains.
            if (!spotName.isEmpty()) {
                if (m_creating)
                    swatch.kind = SwatchKind::spot;
                if (swatch.name.isEmpty())
                    swatch.name = spotName;
                color.spot.clear();
            }
            swatch.color = color;
        } else if (m_creating) {
            // On modify a missing "color" is fine: the copied colour stays, and a call with just
            // "name" is a plain rename.
            return fail(QStringLiteral("create needs \"color\" (or \"base\" + \"tint\", or \"gradient\")."));
        }
        if (swatch.name.isEmpty())
            swatch.name = colorLabel(swatch.color);
        return true;
    }

    bool readTint()
    {
        if (has("color") || has("gradient"))
            return fail(QStringLiteral("A tint swatch takes \"base\" and \"tint\"."));
        // On modify this keeps the current tint when "tint" is absent, even if "base" changes. On
        // create it is replaced below by kDefaultNewTint, since no new tint swatch gets past the
        // "base" check without one.
        double defaultTint = swatch.tint;
        if (has("base")) {
            const Swatch* const base
                = findSwatch(*m_document.data(), m_args.value(QStringLiteral("base")), QStringLiteral("base"), error);
            if (!base)
                return false;
            // The link to the base is its id, not its name.
            swatch.base = base->id;
            if (m_creating)
                defaultTint = kDefaultNewTint;
        } else if (m_creating) {
            return fail(QStringLiteral("A tint swatch needs \"base\": the swatch it is a tint of."));
        }
        ArgReader reader(m_args);
        swatch.tint = reader.number(QStringLiteral("tint"), defaultTint, kTintMin, kTintMax);
        if (!reader.ok())
            return fail(reader.error);
        // Both parts go into one arg() call, so a "%2" inside the base's name is not taken for a
        // placeholder. A base labelled "Cyan" at 33.5 gives "Cyan 33.5%"; the last percent sign is
        // plain text.
        if (swatch.name.isEmpty())
            swatch.name = QStringLiteral("%1 %2%").arg(swatchLabel(*m_document.data(), swatch.base),
                QString::number(roundForJson(swatch.tint), 'g', QLocale::FloatingPointShortest));
        return true;
    }

    bool readGradientSwatch()
    {
        if (has("color") || has("base") || has("tint"))
            return fail(QStringLiteral("A gradient swatch takes \"gradient\"."));
        if (has("gradient")) {
            // Type and stops are written straight into the working swatch. If reading fails
            // halfway, build() returns false and the caller drops the swatch.
            if (!readGradient(m_args, m_document, swatch.gradient.type, swatch.gradient.stops, error))
                return false;
        } else if (m_creating) {
            return fail(QStringLiteral("A gradient swatch needs \"gradient\": { type , stops }."));
        }
        // Checked after both ways in, so it covers stops just read as well as those copied from an
        // existing swatch.
        if (swatch.gradient.stops.size() < 2)
            return fail(QStringLiteral("A gradient needs at least two stops."));
        // The fixed name serves once per document: a second unnamed create finds "Gradient" taken
        // and is refused by swatches().
        if (swatch.name.isEmpty())
            swatch.name = QStringLiteral("Gradient");
        return true;
    }

    qv::model::Document& m_document;
    const QJsonObject& m_args;
    // Decides between demanding the main key of a kind and keeping the stored value when that key
    // is absent.
    const bool m_creating;
};

} // namespace

// Import and move leave early because they open edits with undo labels of their own. List reads
// without an edit, and delete, create and modify share the label "Swatches".
HeadlessSession::Result HeadlessSession::swatches(const QJsonObject& args)
{
    int opIndex = 0;
    QString error;
    if (!readEnum(args.value(QStringLiteral("op")), swatchOps(), opIndex, QStringLiteral("op"), error))
        return Result::failure(error);
    const QString op = swatchOps().at(opIndex);
    if (op == QLatin1String("import"))
        return importSwatches(args);
    if (op == QLatin1String("move"))
        return moveSwatch(args);
    if (op == QLatin1String("list")) {
        const std::shared_ptr<const qv::model::DocumentData> snapshot = document()->data();
        QJsonArray list;
        // The set of used swatches is gathered once before the loop and then asked for each entry.
        const QSet<qv::core::Id> used = snapshot->usedSwatches();
        for (const Swatch& swatch : snapshot->swatches)
            list.append(swatchToJson(*snapshot, swatch, used.contains(swatch.id)));
        return Result::success({ { QStringLiteral("swatches"), list } });
    }
    if (op == QLatin1String("delete"))
        return edit(QStringLiteral("Swatches"), [&] { return deleteSwatch(args); });
    return edit(QStringLiteral("Swatches"), [&] {
        qv::model::Document& target = *document();
        const bool creating = op == QLatin1String("create");
        SwatchBuilder builder(target, args, creating);
        if (!builder.build())
            return Result::failure(builder.error);
        Swatch& swatch = builder.swatch;
        Id id = swatch.id;
        if (creating) {
            // This can be tested only after build(), because an automatic name is not known
            // earlier. A modify does not pass through here; its name goes to setSwatch as it is.
            if (target.data()->swatchByName(swatch.name))
                return Result::failure(
                    QStringLiteral("There already is a swatch named \"%1\" (use op modify).").arg(swatch.name));
            // The spot is built anew from name and colour, so a field set on the working swatch
            // beyond these two would not carry over.
            if (swatch.kind == SwatchKind::spot)
                swatch = qv::model::makeSpotSwatch(swatch.name, swatch.color);
            id = target.addSwatch(swatch);
            if (id == qv::core::kNoId)
                return Result::failure(target.lastError());
        } else if (!target.setSwatch(swatch) && !target.lastError().isEmpty()) {
            // Reached when setSwatch returned false and left an error text. False without a text
            // passes as success, and the answer then shows the swatch as it stands.
            return Result::failure(target.lastError());
        }
        // Fetched again because the answer must show the swatch as the document now holds it, and
        // a new one is found by the id addSwatch returned.
        const std::shared_ptr<const qv::model::DocumentData> after = target.data();
        return Result::success(swatchToJson(*after, *after->swatch(id)));
    });
}

// Opens no edit of its own: swatches() calls it inside one, which covers both a swatch added by
// the replacement literal and the deletion itself.
HeadlessSession::Result HeadlessSession::deleteSwatch(const QJsonObject& args)
{
    qv::model::Document& target = *document();
    if (!args.contains(QStringLiteral("swatch")))
        return Result::failure(QStringLiteral("delete needs \"swatch\"."));
    QString error;
    const Swatch* const found = findSwatch(*target.data(), args.value(QStringLiteral("swatch")), QStringLiteral("swatch"), error);
    if (!found)
        return Result::failure(error);
    // Id and name are copied out before readColor, which may add a swatch to the document, and
    // before the deletion, after which the answer still needs the name.
    const Id swatch = found->id;
    const QString name = found->name;
    Id replacement = kDeletedSwatchReplacement;
    if (args.contains(QStringLiteral("replacement"))) {
        // The replacement may be a colour literal, not just an existing swatch. It is read after
        // the swatch to delete is found, so a wrong "swatch" fails before anything is added.
        replacement = readColor(target, args.value(QStringLiteral("replacement")), QStringLiteral("replacement"), error);
        if (replacement == qv::core::kNoId)
            return Result::failure(error);
    }
    // A false result is a failure here whatever lastError() holds, unlike with setSwatch and
    // moveSwatch.
    if (!target.deleteSwatch(swatch, replacement))
        return Result::failure(target.lastError());
    return Result::success({ { QStringLiteral("deleted"), name },
        { QStringLiteral("replaced_by"), swatchLabel(*target.data(), replacement) } });
}

HeadlessSession::Result HeadlessSession::moveSwatch(const QJsonObject& args)
{
    return edit(QStringLiteral("Move Swatch"), [&] {
        qv::model::Document& target = *document();
        // Held to the end of the step, which keeps `found` valid while the document changes.
        const std::shared_ptr<const qv::model::DocumentData> snapshot = target.data();
        // Moving takes a swatch only by id or exact name: the bracket rule would let "black" name a
        // built-in swatch here, which no move may shift.
        const QJsonValue value = args.value(QStringLiteral("swatch"));
        const Swatch* found = nullptr;
        // A value that reads as an id is looked up as an id alone. If no swatch has it, the call
        // fails without trying the value as a name.
        if (const std::optional<Id> id = idFromJson(value))
            found = snapshot->swatch(*id);
        else if (value.isString())
            found = snapshot->swatchByName(value.toString());
        if (!found)
            return Result::failure(QStringLiteral("move needs \"swatch\": an existing swatch."));
        if (!args.contains(QStringLiteral("index")))
            return Result::failure(QStringLiteral("move needs \"index\": the new position (0 = first)."));
        int index = 0;
        QString error;
        // The last valid position is one below the count: with 8 swatches the index runs from 0 to
        // 7.
        if (!readWholeNumber(args.value(QStringLiteral("index")), index, QStringLiteral("index"), error, 0,
                int(snapshot->swatches.size()) - 1))
            return Result::failure(error);
        // False without an error text is no failure; the call then still answers with the order.
        if (!target.moveSwatch(found->id, index) && !target.lastError().isEmpty())
            return Result::failure(target.lastError());
        return Result::success({ { QStringLiteral("order"), swatchNames(*target.data()) } });
    });
}

HeadlessSession::Result HeadlessSession::importSwatches(const QJsonObject& args)
{
    QString text;
    QString error;
    // False both for a missing "path" and for one that is no text. Either way the message below
    // answers, together with the case of a path that is no regular file.
    const bool read = args.contains(QStringLiteral("path"))
        && readText(args.value(QStringLiteral("path")), text, QStringLiteral("path"), error);
    const QString path = cleanAbsolutePath(text);
    // Only a regular file: a FIFO or a device would hold the reader, and is refused here at once.
    if (!read || !QFileInfo(path).isFile())
        return Result::failure(
            QStringLiteral("import needs \"path\": an Adobe Swatch Exchange (.ase) file (%1).").arg(QDir::toNativeSeparators(path)));
    // The path is checked before this point, so a bad one never opens an undo step.
    return edit(QStringLiteral("Load Swatches"), [&] {
        qv::model::Document& target = *document();
        qv::io::AseImportOptions options;
        options.useGroupNames = false;
        options.groupSeparator = QStringLiteral(" / ");
        const qv::io::AseImportResult imported = qv::io::importAseSwatches(target, path, options);
        if (!imported.ok)
            return Result::failure(
                QStringLiteral("%1 cannot be loaded: %2").arg(QFileInfo(path).fileName(), imported.message));
        // Labels are looked up in data fetched after the import, since an older snapshot would not
        // hold the new swatches.
        const std::shared_ptr<const qv::model::DocumentData> after = target.data();
        QJsonArray labels;
        for (const Id id : imported.swatches)
            labels.append(swatchLabel(*after, id));
        QJsonObject answer { { QStringLiteral("swatches"), labels }, { QStringLiteral("added"), imported.added } };
        // The key is left out when there are no warnings.
        if (!imported.warnings.isEmpty())
            answer.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(imported.warnings));
        return Result::success(answer);
    });
}

} // namespace qv::headless
