// The table_of_contents tool: definitions read from the call into the document's table-of-contents
// service, which generates and updates the text; list shows every stored definition with its entry
// count and whether its text is out of date, remove drops a definition and keeps its text. A
// generate or update is one undo step "Table of Contents" of its own, opened here because the
// service's steps nest inside it.

#include "headless/session/HeadlessSession.h"

#include "headless/additions/ServiceChecks.h"
#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Enums.h"
#include "headless/codec/StyleRefs.h"
#include "headless/codec/TextMarkers.h"
#include "headless/text/StoryFit.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "services/toc/TocService.h"
#include "vocabulary/KeyVocabulary.h"

#include <optional>

namespace qv::headless {

using qv::core::Id;

namespace toctool {

/// The operations, in the order their message lists them.
enum class Op { generate, update, list, remove };

/// Levels a definition may use: 1 is the top.
constexpr int kMaxLevel = 9;

/// The refusal of every changing operation on a read-only document.
constexpr char kReadOnly[] = "This document is read-only.";

/// The definition `value` names: a number its id, a text its exact name; the first in the list
/// that matches. Null when none does.
const qv::model::TocSpec* findDefinition(const qv::model::DocumentData& snapshot, const QJsonValue& value)
{
    const std::optional<Id> id = value.isDouble() ? idFromJson(value) : std::nullopt;
    for (const qv::model::TocSpec& spec : snapshot.settings.tocs) {
        if ((id && spec.id == *id) || (value.isString() && spec.name == value.toString()))
            return &spec;
    }
    return nullptr;
}

/// "There is no table of contents %1 (table_of_contents op list).", the value as given (nothing
/// for an absent or null one).
QString noDefinitionMessage(const QJsonValue& value)
{
    const QString given = value.isUndefined() || value.isNull() ? QString() : valueText(value);
    return QStringLiteral("There is no table of contents %1 (table_of_contents op list).").arg(given);
}

/// The levels of "levels", read in order under the labels "level 1", "level 2" …; false with the
/// first message.
bool readLevels(const qv::model::DocumentData& snapshot, const QJsonArray& list,
    QList<qv::model::TocLevel>& out, QString& error)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString label = QStringLiteral("level %1").arg(i + 1);
        const QJsonObject object = list.at(i).toObject();
        if (!list.at(i).isObject() || !object.contains(QLatin1String("paragraph_style"))) {
            error = QStringLiteral("%1 must be { paragraph_style , level , ... }.").arg(label);
            return false;
        }
        if (const QString unknown
            = vocabulary::unknownKeyErrorFor(object, QStringLiteral("toc.level"), label);
            !unknown.isEmpty()) {
            error = unknown;
            return false;
        }
        qv::model::TocLevel level;
        if (!readParagraphStyleRef(snapshot, object.value(QLatin1String("paragraph_style")),
                level.paragraphStyle, QStringLiteral("paragraph_style"), error))
            return false;
        if (level.paragraphStyle == qv::core::kNoId) {
            error = QStringLiteral("%1: \"paragraph_style\" names a paragraph style.").arg(label);
            return false;
        }
        ArgReader reader(object);
        level.level = reader.integer(
            QStringLiteral("level"), int(std::min<qsizetype>(i + 1, kMaxLevel)), 1, kMaxLevel);
        level.pageNumber = reader.boolean(QStringLiteral("page_number"), true);
        level.separator = reader.text(QStringLiteral("separator"), QStringLiteral("\t"));
        if (!reader.ok()) {
            error = reader.error;
            return false;
        }
        if (object.contains(QLatin1String("entry_style"))
            && !readParagraphStyleRef(snapshot, object.value(QLatin1String("entry_style")), level.entryStyle,
                QStringLiteral("entry_style"), error))
            return false;
        if (object.contains(QLatin1String("page_number_character_style"))
            && !readCharacterStyleRef(snapshot, object.value(QLatin1String("page_number_character_style")),
                level.pageNumberCharStyle, QStringLiteral("page_number_character_style"), error))
            return false;
        out.append(level);
    }
    return true;
}

/// The id a new definition for `story` named `name` takes over: the last stored definition that
/// has that story or that name; 0 when none.
Id reusedId(const qv::model::DocumentData& snapshot, Id story, const QString& name)
{
    Id id = qv::core::kNoId;
    for (const qv::model::TocSpec& spec : snapshot.settings.tocs) {
        if (spec.story == story || spec.name == name)
            id = spec.id;
    }
    return id;
}

} // namespace toctool

namespace {

/// `answer` with "tables_of_contents": every stored definition with its levels, its story, how
/// many entries it would have now and whether its text is out of date.
QJsonObject tocListJson(const qv::services::OpenDocument& open, QJsonObject answer)
{
    const std::shared_ptr<const qv::model::DocumentData> snapshot = open.document()->data();
    const qv::services::TocService& service = *open.tocService();
    QJsonArray list;
    for (const qv::model::TocSpec& spec : snapshot->settings.tocs) {
        QJsonArray levels;
        for (const qv::model::TocLevel& level : spec.levels) {
            levels.append(QJsonObject {
                { QStringLiteral("paragraph_style"),
                    paragraphStyleNameJson(*snapshot, level.paragraphStyle) },
                { QStringLiteral("level"), level.level },
                { QStringLiteral("entry_style"), paragraphStyleNameJson(*snapshot, level.entryStyle) },
                { QStringLiteral("page_number"), level.pageNumber },
            });
        }
        list.append(QJsonObject {
            { QStringLiteral("toc"), idToJson(spec.id) },
            { QStringLiteral("name"), spec.name },
            { QStringLiteral("title"), spec.title },
            { QStringLiteral("levels"), levels },
            { QStringLiteral("story"), spec.story != qv::core::kNoId ? idToJson(spec.story) : QJsonValue() },
            { QStringLiteral("entries"), int(service.collectEntries(spec).size()) },
            { QStringLiteral("out_of_date"), isTableOfContentsOutOfDate(open, spec.id) },
        });
    }
    answer.insert(QStringLiteral("tables_of_contents"), list);
    return answer;
}

} // namespace

HeadlessSession::Result HeadlessSession::tableOfContents(const QJsonObject& args)
{
    using toctool::Op;
    qv::services::OpenDocument& open = *current();
    qv::model::Document& document = *open.document();
    QString error;
    int opIndex = 0;
    if (!readEnum(args.value(QLatin1String("op")),
            { QStringLiteral("generate"), QStringLiteral("update"), QStringLiteral("list"),
                QStringLiteral("remove") },
            opIndex, QStringLiteral("op"), error))
        return Result::failure(error);
    const Op op = Op(opIndex);
    if (op == Op::list)
        return Result::success(tocListJson(open, {}));
    if (document.isReadOnly())
        return Result::failure(QLatin1String(toctool::kReadOnly));
    waitForLayout();

    const QJsonValue tocValue = args.value(QLatin1String("toc"));
    if (op == Op::remove) {
        const qv::model::TocSpec* spec = toctool::findDefinition(*document.data(), tocValue);
        if (!spec)
            return Result::failure(toctool::noDefinitionMessage(tocValue));
        if (!document.deleteTableOfContents(spec->id))
            return Result::failure(document.lastError());
        return Result::success(tocListJson(open, {}));
    }

    qv::services::TocService& service = *open.tocService();
    const auto run = [&]() -> Result {
        if (op == Op::update) {
            int updated = 1;
            if (!args.contains(QLatin1String("toc"))) {
                updated = service.updateAll();
            } else {
                const qv::model::TocSpec* spec = toctool::findDefinition(*document.data(), tocValue);
                if (!spec)
                    return Result::failure(toctool::noDefinitionMessage(tocValue));
                const qv::services::OpResult done = service.update(spec->id);
                if (!done.ok)
                    return Result::failure(done.message);
            }
            return Result::success(tocListJson(open, { { QStringLiteral("updated"), updated } }));
        }

        // generate
        TextTarget target;
        if (!resolveTextTarget(storyOrObjectArgs(args), target, error))
            return Result::failure(error);
        const std::shared_ptr<const qv::model::DocumentData> snapshot = document.data();
        qv::model::TocSpec spec;
        ArgReader reader(args);
        spec.name = reader.text(QStringLiteral("name"), QStringLiteral("Contents"));
        spec.title = reader.text(QStringLiteral("title"), QStringLiteral("Contents"));
        spec.includeHiddenLayers = reader.boolean(QStringLiteral("include_hidden_layers"), false);
        if (!reader.ok())
            return Result::failure(reader.error);
        spec.id = toctool::reusedId(*snapshot, target.story, spec.name);
        if (args.contains(QLatin1String("title_style"))
            && !readParagraphStyleRef(*snapshot, args.value(QLatin1String("title_style")), spec.titleStyle,
                QStringLiteral("title_style"), error))
            return Result::failure(error);
        const QJsonArray levels = args.value(QLatin1String("levels")).toArray();
        if (levels.isEmpty())
            return Result::failure(QStringLiteral("generate needs \"levels\": [{ paragraph_style , level "
                                                  "}] - which paragraph styles become entries."));
        if (!toctool::readLevels(*snapshot, levels, spec.levels, error))
            return Result::failure(error);

        Id toc = qv::core::kNoId;
        const qv::services::OpResult inserted = service.insert(spec, target.story, &toc);
        if (!inserted.ok)
            return Result::failure(inserted.message);
        // The first pass may have written page numbers that the layout of the new text moves.
        waitForLayout();
        if (isTableOfContentsOutOfDate(open, toc))
            service.update(toc);
        QJsonObject answer = storyFitJson(*this, target.story);
        answer.insert(QStringLiteral("toc"), idToJson(toc));
        const qv::model::Story* story = document.data()->story(target.story);
        answer.insert(QStringLiteral("text"), story ? textWithMarkers(story->plainText()) : QString());
        return Result::success(tocListJson(open, answer));
    };
    // One step of its own, rolled back whole when it fails; its changes are signalled as they are
    // made, so that the layout the page numbers are read from follows the new text.
    return edit(QString::fromLatin1(qv::services::TocService::kInsertLabel), run, EditSignals::asMade);
}

} // namespace qv::headless
