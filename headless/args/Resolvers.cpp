/*
 * Turns the names that tools receive as JSON into ids looked up in one snapshot. Single-item
 * resolvers try an id, number, name or label and write a message that helps the caller correct the
 * input. The list resolvers run them for each element, and the page-or-master and text target
 * resolvers first check which keys may stand together before handing over to them. `kNoId` signals
 * failure between these functions, so whoever returns it has to set `error` first.
 */
#include "headless/args/Resolvers.h"

#include "headless/args/JsonHelpers.h"
#include "headless/codec/Readers.h"
#include "model/snapshot/DocumentData.h"
#include "vocabulary/KeyVocabulary.h"

#include <QSet>
#include <QStringList>

#include <cmath>

namespace qv::headless {

using qv::core::Id;
using qv::model::DocumentData;

namespace {

/// The id a text of ASCII digits names by the same rule as a JSON number, or nothing.
std::optional<Id> idFromDigits(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // `toULongLong` alone would also accept "+7" or " 7 " as 7. Such texts are left to be names.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok, 10);
    // `ok` is false when the digits overflow 64 bits; the second test applies the lower ceiling
    // for ids.
    if (!ok || number > qv::core::kMaxExactId)
        return std::nullopt;
    // The text "0" gives an id of 0 rather than nothing, so callers still have to check the result
    // against the snapshot or a range.
    return Id(number);
}

/// The 1-based number of a page a text of digits names, or 0.
int pageNumberFromDigits(const QString& text, int pageCount)
{
    const std::optional<Id> number = idFromDigits(text);
    // The range is tested on the full-width id before narrowing to `int`. Narrowed first,
    // "4294967297" could wrap to 1 and name the first page.
    return number && *number >= 1 && *number <= Id(pageCount) ? int(*number) : 0;
}

/// Ids without repeats, in the order of their first mention, each resolved by `resolve`; empty with
/// the first failure's message.
template<typename Resolve>
QList<Id> resolveList(const QJsonValue& value, const QString& emptyMessage, QString& error, Resolve resolve)
{
    // A single value becomes a list of one, so the loop below serves both forms; null and `[]`
    // both end in `emptyMessage`.
    const QJsonArray list = toArray(value);
    if (list.isEmpty()) {
        error = emptyMessage;
        return {};
    }
    QList<Id> ids;
    // A set keeps a long list with repeats linear.
    QSet<Id> seen;
    for (const QJsonValue element : list) {
        const Id id = resolve(element);
        // One failure discards the ids found so far, so a tool never works on part of a list.
        // `resolve` has already written the message.
        if (id == qv::core::kNoId)
            return {};
        // Repeats are compared after resolving: with object 7 named "Logo", the list [7, "Logo",
        // 3] gives 7, 3.
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

/// An object's id from a JSON number, or 0 after the message.
Id objectById(const DocumentData& snapshot, double number, QString& error)
{
    const std::optional<Id> id = idFromJson(number);
    if (id && snapshot.object(*id))
        return *id;
    // A valid id is printed as an integer, since the shortest form would show 10000000 as 1e+07. A
    // number that is no id is quoted as it came.
    error = QStringLiteral("There is no object with id %1 (list_objects shows what exists).")
                .arg(id ? QString::number(*id) : shortestNumber(number));
    return qv::core::kNoId;
}

/// The objects carrying exactly that name, ascending.
QList<Id> objectsNamed(const DocumentData& snapshot, const QString& name)
{
    QList<Id> named;
    // Names need not be unique, so the scan runs to the end: the caller needs the count to tell
    // one match from several, and the ids for its message.
    for (const Id id : snapshot.objectIds()) {
        if (snapshot.object(id)->name == name)
            named.append(id);
    }
    return named;
}

/// The story of a table cell given by "row" and "column", or 0 after the message.
Id tableCellStory(const qv::model::Table& table, const QJsonObject& args, QString& error)
{
    if (!args.contains(u"row") || !args.contains(u"column")) {
        error = QStringLiteral("A table cell needs \"row\" and \"column\" (0-based).");
        return qv::core::kNoId;
    }
    const int columns = int(table.columnWidths.size());
    int row = 0;
    int column = 0;
    // The upper bounds are the last indexes. A table without rows or columns gives the range 0 to
    // -1, which no index can meet.
    if (!readWholeNumber(args.value(u"row"), row, QStringLiteral("row"), error, 0, int(table.rows.size()) - 1)
        || !readWholeNumber(args.value(u"column"), column, QStringLiteral("column"), error, 0, columns - 1))
        return qv::core::kNoId;
    // A position hidden by a merged cell has to lead to the cell that covers it. Cells are stored
    // row by row: in a table of 4 columns, a position covered by the cell at row 1, column 1 gives
    // index 1 * 4 + 1 = 5.
    const auto [coveringRow, coveringColumn] = table.coveringCell(row, column);
    const qsizetype index = qsizetype(coveringRow) * columns + coveringColumn;
    // The size test guards against a cell list shorter than rows times columns, which then counts
    // as a cell without a story.
    const Id story = index < table.cells.size() ? table.cells.at(index).story : qv::core::kNoId;
    // Only a damaged table has a cell without a story.
    if (story == qv::core::kNoId)
        error = QStringLiteral("There is no story 0 (document_info lists the stories).");
    return story;
}

} // namespace

Id resolveLayerIn(const DocumentData& snapshot, const QJsonValue& value, QString& error)
{
    if (value.isDouble()) {
        const std::optional<Id> id = idFromJson(value.toDouble());
        if (id && snapshot.layer(*id))
            return *id;
    } else if (value.isString()) {
        // The text is compared untrimmed, and digits are not tried as an id here. When layers
        // share a name, the first in document order is taken.
        for (const qv::model::Layer& layer : snapshot.layers) {
            if (layer.name == value.toString())
                return layer.id;
        }
    }
    // Reached by unknown ids, unknown names and values of another type alike, so each of them is
    // answered with the list of valid choices.
    QStringList layers;
    for (const qv::model::Layer& layer : snapshot.layers)
        layers.append(QStringLiteral("\"%1\" (id %2)").arg(layer.name, QString::number(layer.id)));
    error = QStringLiteral("There is no such layer. Layers: %1.").arg(vocabulary::joinWithCommas(layers));
    return qv::core::kNoId;
}

Id resolveMasterIn(const DocumentData& snapshot, const QJsonValue& value, QString& error)
{
    if (value.isDouble()) {
        const std::optional<Id> id = idFromJson(value.toDouble());
        if (id && snapshot.master(*id))
            return *id;
    } else if (value.isString()) {
        const QString text = value.toString().trimmed();
        for (const qv::model::Master& master : snapshot.masters) {
            // All three forms are tried on one master before the next, so order decides a clash:
            // with "A-B" before "B-Master", the text "B" finds the first by its name, not the
            // second by its prefix.
            if (masterLabel(master) == text || master.prefix == text || master.name == text)
                return master.id;
        }
    }
    QStringList masters;
    for (const qv::model::Master& master : snapshot.masters)
        masters.append(QStringLiteral("\"%1\" (id %2)").arg(masterLabel(master), QString::number(master.id)));
    error = QStringLiteral("There is no such master. Masters: %1.")
                .arg(masters.isEmpty() ? QStringLiteral("none") : vocabulary::joinWithCommas(masters));
    return qv::core::kNoId;
}

Id resolveObjectIn(const DocumentData& snapshot, const QJsonValue& value, QString& error)
{
    // A JSON number is only ever an id. An object whose name is "12" is reached by the text "12".
    if (value.isDouble())
        return objectById(snapshot, value.toDouble(), error);
    // Booleans, nulls, arrays and objects become an empty name and so share the message for an
    // empty text.
    const QString name = value.isString() ? value.toString() : QString();
    if (name.isEmpty()) {
        error = QStringLiteral("An object is named by its id (a number) or its name (text).");
        return qv::core::kNoId;
    }
    const QList<Id> named = objectsNamed(snapshot, name);
    if (named.size() == 1)
        return named.constFirst();
    // Picking one of several namesakes could change the wrong object, so the message lists their
    // ids and the caller has to choose.
    if (named.size() > 1) {
        QStringList ids;
        for (const Id id : named)
            ids.append(QString::number(id));
        // The three texts go into one `arg` call, which fills all places in a single pass. With
        // chained calls, a "%3" inside the object's name would be taken for a placeholder.
        error = QStringLiteral("%1 objects are named \"%2\": use an id (%3).")
                    .arg(QString::number(named.size()), name, vocabulary::joinWithCommas(ids));
        return qv::core::kNoId;
    }
    // A text of digits names the object with that id when no object carries it as its name.
    if (const std::optional<Id> id = idFromDigits(name); id && snapshot.object(*id))
        return *id;
    error = QStringLiteral("There is no object named \"%1\" (list_objects shows what exists).").arg(name);
    return qv::core::kNoId;
}

QList<Id> resolveObjectsIn(const DocumentData& snapshot, const QJsonValue& value, QString& error)
{
    return resolveList(value,
        QStringLiteral("\"objects\" names at least one object (an id or a name, or a list of them)."), error,
        [&](const QJsonValue& element) { return resolveObjectIn(snapshot, element, error); });
}

Id resolvePageIn(const DocumentData& snapshot, const QJsonValue& value, QString& error)
{
    const int pageCount = int(snapshot.pages.size());
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole-number and range tests come before the cast, so `int(number)` is exact and the
        // index valid: 2.5, 0 and a number past the last page all go to the message.
        if (number == std::floor(number) && number >= 1 && number <= pageCount)
            return snapshot.pages.at(int(number) - 1).id;
        error = QStringLiteral("There is no page %1: the document has %2 page(s).")
                    .arg(shortestNumber(number))
                    .arg(pageCount);
        return qv::core::kNoId;
    }
    if (!value.isString()) {
        error = QStringLiteral("A page is named by its number (1 = the first page) or its label (text).");
        return qv::core::kNoId;
    }
    const QString label = value.toString().trimmed();
    // Labels are tried before page numbers. If the third page is labelled "1", the text "1" means
    // that page while the number 1 means the first; of pages with equal labels the first wins.
    for (int index = 0; index < pageCount; ++index) {
        if (snapshot.pageLabelAt(index) == label)
            return snapshot.pages.at(index).id;
    }
    // A text of digits names the page of that number when no page carries it as its label.
    if (const int number = pageNumberFromDigits(label, pageCount))
        return snapshot.pages.at(number - 1).id;
    error
        = QStringLiteral("There is no page labeled \"%1\" (document_info lists the pages with their labels).")
              .arg(label);
    return qv::core::kNoId;
}

QList<Id> resolvePagesIn(const DocumentData& snapshot, const QJsonValue& value, QString& error)
{
    return resolveList(value,
        QStringLiteral("\"pages\" names at least one page (a number or label, or a list of them)."), error,
        [&](const QJsonValue& element) { return resolvePageIn(snapshot, element, error); });
}

Id resolvePageOrMasterIn(
    const DocumentData& snapshot, const QJsonObject& args, Id defaultPage, QString& error)
{
    const bool page = args.contains(u"page");
    const bool master = args.contains(u"master");
    if (page && master) {
        error = QStringLiteral("Give \"page\" or \"master\", not both.");
        return qv::core::kNoId;
    }
    if (!master) {
        // Refused even beside "page", since ignoring it would place things on a document page when
        // a master page was meant.
        if (args.contains(u"master_page")) {
            error = QStringLiteral("\"master_page\" goes with \"master\".");
            return qv::core::kNoId;
        }
        if (page)
            return resolvePageIn(snapshot, args.value(u"page"), error);
        // Returned without a lookup, so the caller has to pass a page id that suits this snapshot.
        if (defaultPage != qv::core::kNoId)
            return defaultPage;
        // A document always has a page; a damaged snapshot without one gets the page message.
        return snapshot.pages.isEmpty() ? resolvePageIn(snapshot, QJsonValue(1), error)
                                        : snapshot.pages.constFirst().id;
    }
    const Id masterId = resolveMasterIn(snapshot, args.value(u"master"), error);
    if (masterId == qv::core::kNoId)
        return qv::core::kNoId;
    // Not null: `resolveMasterIn` only returns ids of masters in this same snapshot.
    const qv::model::Master* spread = snapshot.master(masterId);
    int number = 1;
    if (args.contains(u"master_page")
        && !readWholeNumber(args.value(u"master_page"), number, QStringLiteral("master_page"), error, 1,
            int(spread->pages.size())))
        return qv::core::kNoId;
    // Still needed after the range check above, which is skipped when "master_page" is absent: for
    // a master without pages the default of 1 would index past the end.
    if (number > spread->pages.size()) {
        error = QStringLiteral("\"master_page\" must be a whole number from 1 to %1.")
                    .arg(spread->pages.size());
        return qv::core::kNoId;
    }
    return spread->pages.at(number - 1).id;
}

// `target` is written only right before a successful return, so a failure leaves it as it was.
// Success by story, path or table sets no frame, so a target reused from an earlier call would
// keep its old one.
bool resolveTextTargetIn(
    const DocumentData& snapshot, const QJsonObject& args, TextTarget& target, QString& error)
{
    const bool story = args.contains(u"story");
    const bool object = args.contains(u"object");
    const bool table = args.contains(u"table");
    // Adding the flags catches both mistakes at once: 0 when nothing is named, 2 or 3 when the
    // request is ambiguous.
    if (int(story) + int(object) + int(table) != 1) {
        error
            = QStringLiteral("Name the text with exactly one of: \"story\" (a story id), \"object\" (a text "
                             "frame), or \"table\" with \"row\" and \"column\" (a table cell).");
        return false;
    }
    // Stray cell coordinates are an error, not ignored, because the caller probably meant a table
    // cell.
    if (!table && (args.contains(u"row") || args.contains(u"column"))) {
        error = QStringLiteral("\"row\" and \"column\" go with \"table\".");
        return false;
    }
    if (story) {
        const QJsonValue value = args.value(u"story");
        const std::optional<Id> id = idFromJson(value);
        if (id && snapshot.story(*id)) {
            target.story = *id;
            return true;
        }
        error
            = QStringLiteral("There is no story %1 (document_info lists the stories).").arg(valueText(value));
        return false;
    }
    if (object) {
        const Id id = resolveObjectIn(snapshot, args.value(u"object"), error);
        if (id == qv::core::kNoId)
            return false;
        const qv::model::PageObject* frame = snapshot.object(id);
        // A text frame without a story does not match here and goes on to the path check below.
        if (frame->kind == qv::model::ObjectKind::textFrame && frame->story != qv::core::kNoId) {
            target.story = frame->story;
            target.frame = id;
            return true;
        }
        // Any kind of object may carry text on its path, so the kind is not tested.
        if (frame->textPath.story != qv::core::kNoId) {
            target.story = frame->textPath.story;
            return true;
        }
        error = QStringLiteral("Object %1 is not a text frame, so it holds no text.").arg(id);
        return false;
    }
    const QJsonValue value = args.value(u"table");
    const std::optional<Id> id = idFromJson(value);
    // A value that gives no id and an id without a table both end as null and share the message,
    // which quotes the value as given.
    const qv::model::Table* found = id ? snapshot.table(*id) : nullptr;
    if (!found) {
        error = QStringLiteral(
            "There is no table %1 (get_text shows {{anchor}} where a table sits; tables op get "
            "lists it).")
                    .arg(valueText(value));
        return false;
    }
    const Id cellStory = tableCellStory(*found, args, error);
    if (cellStory == qv::core::kNoId)
        return false;
    target.story = cellStory;
    return true;
}

QJsonObject storyOrObjectArgs(const QJsonObject& args)
{
    QJsonObject target;
    // A "table", "row" or "column" in `args` is dropped here and so cannot trip the exactly-one
    // check of `resolveTextTargetIn`. Both keys are copied when both are present, so that check
    // still refuses the pair.
    for (const char* key : { "story", "object" }) {
        if (args.contains(QLatin1String(key)))
            target.insert(QLatin1String(key), args.value(QLatin1String(key)));
    }
    return target;
}

} // namespace qv::headless
