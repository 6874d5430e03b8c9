// The tables tool: sixteen operations on the tables that sit in stories. "get" reads; every other
// operation is one undo step "Table" that answers the table as it now stands with the fit of the
// story that holds it. The document's own table limits bound every table a call makes or grows;
// a refusal comes back as the document's message.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Enums.h"
#include "headless/codec/Readers.h"
#include "headless/codec/TextMarkers.h"
#include "headless/text/StoryFit.h"
#include "headless/text/TextContent.h"
#include "headless/tools/TableTools_p.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/FrameColumns.h"
#include "vocabulary/KeyVocabulary.h"

namespace qv::headless {

using qv::core::Id;
using qv::model::Document;
using qv::model::DocumentData;

namespace tabletool {

/// The operations in the order "op" lists them.
enum class Op {
    create,
    get,
    setCells,
    format,
    insertRows,
    insertColumns,
    deleteRows,
    deleteColumns,
    merge,
    unmerge,
    split,
    rowHeight,
    columnWidth,
    deleteTable,
    toText,
    fromText,
};

/// The operation names, in the order of Op.
const QStringList& opNames()
{
    static const QStringList names { QStringLiteral("create"), QStringLiteral("get"),
        QStringLiteral("set_cells"), QStringLiteral("format"), QStringLiteral("insert_rows"),
        QStringLiteral("insert_columns"), QStringLiteral("delete_rows"), QStringLiteral("delete_columns"),
        QStringLiteral("merge"), QStringLiteral("unmerge"), QStringLiteral("split"),
        QStringLiteral("row_height"), QStringLiteral("column_width"), QStringLiteral("delete"),
        QStringLiteral("to_text"), QStringLiteral("from_text") };
    return names;
}

/// Most rows and columns create takes; the document's cell limits may refuse less.
constexpr int kMaxCreateRows = 2000;
constexpr int kMaxCreateColumns = 200;
/// A created table longer than this answers without its cells, so that a long "cells" list does
/// not come back whole.
constexpr int kMaxRowsAnsweredByCreate = 50;
/// The narrowest default width of a new table, in points.
constexpr double kMinDefaultWidth = 12;
/// The width of a new table in a story without a frame, in points.
constexpr double kFramelessWidth = 400;

/// Separator of cells in text, unless the call names another.
const QString& tabSeparator()
{
    static const QString tab(QChar(u'\t'));
    return tab;
}

/// The table "table" names in the snapshot, or null with the message in `error`. Only a JSON
/// number names a table, by the same id rule as every other record: a negative, fractional-huge or
/// textual value names none.
const qv::model::Table* lookUpTable(
    const DocumentData& snapshot, const QJsonObject& args, const QString& op, QString& error)
{
    const QString key = QStringLiteral("table");
    if (!args.contains(key)) {
        error = QStringLiteral("tables op %1 needs \"table\": the table id.").arg(op);
        return nullptr;
    }
    const QJsonValue value = args.value(key);
    const std::optional<Id> id = idFromJson(value);
    if (const qv::model::Table* table = id ? snapshot.table(*id) : nullptr)
        return table;
    error = QStringLiteral("There is no table %1.").arg(value.isNull() ? QString() : valueText(value));
    return nullptr;
}

/// The addressing keys of every operation on an existing table, checked against its size; false
/// with the first message and the table's size after it.
bool readRange(const qv::model::Table& table, const QJsonObject& args, CellRange& range, QString& error)
{
    const int rows = int(table.rows.size());
    const int columns = int(table.columnWidths.size());
    ArgReader reader(args);
    range.hasRow = reader.has(QStringLiteral("row"));
    range.hasColumn = reader.has(QStringLiteral("column"));
    range.hasCount = reader.has(QStringLiteral("count"));
    range.row = reader.integer(QStringLiteral("row"), 0, 0, rows - 1);
    range.column = reader.integer(QStringLiteral("column"), 0, 0, columns - 1);
    range.rowEnd
        = reader.integer(QStringLiteral("row_end"), range.hasRow ? range.row : rows - 1, range.row, rows - 1);
    range.columnEnd = reader.integer(QStringLiteral("column_end"),
        range.hasColumn ? range.column : columns - 1, range.column, columns - 1);
    range.count = reader.integer(QStringLiteral("count"), 1, 1, kMaxCount);
    if (reader.ok())
        return true;
    error = reader.error
        + QStringLiteral(" The table has %1 row(s) and %2 column(s), counted from 0.").arg(rows).arg(columns);
    return false;
}

/// The text content object one entry of "cells" stands for: an object as it is, a text as its
/// "text", a number or boolean as its text form, anything else as the empty text.
QJsonObject cellContent(const QJsonValue& value)
{
    if (value.isObject())
        return value.toObject();
    QString text;
    if (value.isString())
        text = value.toString();
    else if (value.isDouble() || value.isBool())
        text = valueText(value);
    return { { QStringLiteral("text"), text } };
}

/// The width a new table takes without "width": the column width of `frame` (at least 12 pt), or
/// 400 pt without a frame.
double defaultTableWidth(const DocumentData& snapshot, Id frame)
{
    if (!snapshot.object(frame))
        return kFramelessWidth;
    return std::max(qv::text::frameColumnWidth(snapshot, frame), kMinDefaultWidth);
}

/// An offset of "at": absent the end, "start" or "end" in any case, or a whole number within the
/// story; false with the offset message.
bool readCreateOffset(const QJsonObject& args, int length, int& at, QString& error)
{
    at = length;
    const QJsonValue value = args.value(QLatin1String("at"));
    if (value.isUndefined())
        return true;
    const QString word = value.toString().toLower();
    if (value.isString() && (word == u"start" || word == u"end")) {
        at = word == u"start" ? 0 : length;
        return true;
    }
    QString ignored;
    if (readWholeNumber(value, at, QStringLiteral("at"), ignored, 0, length))
        return true;
    error = QStringLiteral("\"at\" is an offset from 0 to %1, \"start\" or \"end\".").arg(length);
    return false;
}

/// The table JSON: size, widths, row heights, header and footer rows, spacing, border and the
/// anchor's offset; with `withCells` the cell texts (null where a merged cell covers) and the merges.
QJsonObject tableJson(const DocumentData& snapshot, const qv::model::Table& table, bool withCells)
{
    const int columns = int(table.columnWidths.size());
    QJsonArray widths;
    for (double width : table.columnWidths)
        widths.append(roundForJson(width));
    QJsonArray heights;
    for (const qv::model::TableRow& row : table.rows)
        heights.append(QJsonObject { { QStringLiteral("height"), roundForJson(row.height) },
            { QStringLiteral("mode"), enumValueName(row.mode) } });
    QJsonObject json {
        { QStringLiteral("table"), idToJson(table.id) },
        { QStringLiteral("story"), idToJson(table.story) },
        { QStringLiteral("rows"), int(table.rows.size()) },
        { QStringLiteral("columns"), columns },
        { QStringLiteral("width"), roundForJson(table.totalWidth()) },
        { QStringLiteral("column_widths"), widths },
        { QStringLiteral("row_heights"), heights },
        { QStringLiteral("header_rows"), table.headerRows },
        { QStringLiteral("footer_rows"), table.footerRows },
        { QStringLiteral("space_before"), roundForJson(table.spaceBefore) },
        { QStringLiteral("space_after"), roundForJson(table.spaceAfter) },
        { QStringLiteral("border"), strokeJson(snapshot, table.border) },
    };
    if (const qv::model::Story* story = snapshot.story(table.story))
        json.insert(QStringLiteral("at"), story->anchorPosition(qv::model::AnchorKind::table, table.id));
    if (!withCells)
        return json;
    QJsonArray rows;
    QJsonArray merged;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        QJsonArray row;
        for (int c = 0; c < columns; ++c) {
            const qsizetype index = r * columns + c;
            const qv::model::TableCell* cell = index < table.cells.size() ? &table.cells.at(index) : nullptr;
            if (!cell || cell->coveredByRow >= 0) {
                row.append(QJsonValue());
                continue;
            }
            const qv::model::Story* text = snapshot.story(cell->story);
            row.append(text ? textWithMarkers(text->plainText()) : QString());
            if (cell->rowSpan > 1 || cell->colSpan > 1)
                merged.append(
                    QJsonObject { { QStringLiteral("row"), int(r) }, { QStringLiteral("column"), c },
                        { QStringLiteral("row_end"), int(r) + cell->rowSpan - 1 },
                        { QStringLiteral("column_end"), c + cell->colSpan - 1 } });
        }
        rows.append(row);
    }
    json.insert(QStringLiteral("cells"), rows);
    if (!merged.isEmpty())
        json.insert(QStringLiteral("merged"), merged);
    return json;
}

/// The body of one changing call, inside the edit "Table": the operation with what it reads, and
/// the table and story the answer describes.
class TableCall
{
public:
    TableCall(HeadlessSession& session, const QJsonObject& args, Op op)
        : m_session(session)
        , m_document(*session.document())
        , m_args(args)
        , m_op(op)
    { }

    /// Runs the operation; false with `error`.
    bool run()
    {
        switch (m_op) {
        case Op::create:
            return create();
        case Op::fromText:
            return fromText();
        default:
            return onExistingTable();
        }
    }

    /// The table the answer shows (0 after delete and to_text) and the story that holds it.
    Id table = qv::core::kNoId;
    Id story = qv::core::kNoId;
    /// What the body answers when there is no table to show.
    QJsonObject answer;
    QString error;

private:
    bool onExistingTable()
    {
        const qv::model::Table* found
            = lookUpTable(*m_document.data(), m_args, opNames().at(int(m_op)), error);
        if (!found)
            return false;
        table = found->id;
        story = found->story;
        if (m_op == Op::deleteTable || m_op == Op::toText)
            return removeTable();
        CellRange range;
        if (!readRange(*found, m_args, range, error))
            return false;
        const int rows = int(found->rows.size());
        const int columns = int(found->columnWidths.size());
        switch (m_op) {
        case Op::setCells:
            if (!m_args.contains(QLatin1String("cells")))
                return failWith(error, QStringLiteral("set_cells needs \"cells\"."));
            return writeTableCells(m_args.value(QLatin1String("cells")), range.row, range.column);
        case Op::insertRows:
            return withIndex("before", rows, rows,
                [&](int before) { return m_document.insertRows(table, before, range.count); });
        case Op::insertColumns:
            return withIndex("before", columns, columns,
                [&](int before) { return m_document.insertColumns(table, before, range.count); });
        case Op::deleteRows:
            return withIndex("first", range.hasRow ? range.row : 0, rows - 1,
                [&](int first) { return m_document.deleteRows(table, first, range.count); });
        case Op::deleteColumns:
            return withIndex("first", range.hasColumn ? range.column : 0, columns - 1,
                [&](int first) { return m_document.deleteColumns(table, first, range.count); });
        case Op::merge:
            return documentDid(m_document,
                m_document.mergeCells(table, range.row, range.column, range.rowEnd, range.columnEnd), error);
        case Op::unmerge:
            return documentDid(m_document, m_document.unmergeCells(table, range.row, range.column), error);
        case Op::split:
            return split(range);
        case Op::format:
            return formatTable(m_document, table, range, m_args, error);
        case Op::rowHeight:
            return setRowHeights(m_document, table, range, m_args, error);
        case Op::columnWidth:
            return setColumnWidths(m_document, table, range, m_args, error);
        default:
            return false;
        }
    }

    /// Reads the index `key` (0 to `max`, `fallback` when absent), then runs `change` with it.
    template<typename Change> bool withIndex(const char* key, int fallback, int max, Change change)
    {
        ArgReader reader(m_args);
        const int index = reader.integer(QLatin1String(key), fallback, 0, max);
        if (!reader.ok())
            return failWith(error, reader.error);
        return documentDid(m_document, change(index), error);
    }

    bool split(const CellRange& range)
    {
        const QStringList directions { QStringLiteral("horizontal"), QStringLiteral("vertical") };
        ArgReader reader(m_args);
        const QString direction = reader.choice(QStringLiteral("direction"), directions, directions.first());
        if (!reader.ok())
            return failWith(error, reader.error);
        return documentDid(m_document,
            m_document.splitCell(table, range.row, range.column, direction == directions.first()), error);
    }

    /// delete and to_text: the table goes, the story stays.
    bool removeTable()
    {
        const QJsonValue given = m_args.value(QLatin1String("table"));
        bool done = false;
        if (m_op == Op::deleteTable) {
            done = m_document.deleteTable(table);
            answer = { { QStringLiteral("deleted"), given } };
        } else {
            ArgReader reader(m_args);
            const QString separator = reader.text(QStringLiteral("separator"), tabSeparator());
            if (!reader.ok())
                return failWith(error, reader.error);
            done = m_document.convertTableToText(table, separator);
            answer = { { QStringLiteral("converted"), given } };
        }
        if (!done)
            return failWith(error, m_document.lastError());
        table = qv::core::kNoId;
        return true;
    }

    bool create()
    {
        TextTarget target;
        if (!m_session.resolveTextTarget(storyOrObjectArgs(m_args), target, error))
            return false;
        story = target.story;
        const std::shared_ptr<const DocumentData> snapshot = m_document.data();
        const qv::model::Story* host = snapshot->story(story);

        const QJsonArray cells = m_args.value(QLatin1String("cells")).toArray();
        qsizetype longest = 0;
        for (const QJsonValue& row : cells)
            longest = std::max(longest, row.toArray().size());
        const int minRows = int(std::clamp<qsizetype>(cells.size(), 1, kMaxCreateRows + 1));
        const int minColumns = int(std::clamp<qsizetype>(longest, 1, kMaxCreateColumns + 1));
        ArgReader sizes(m_args);
        const int rows = sizes.integer(QStringLiteral("rows"), minRows, minRows, kMaxCreateRows);
        const int columns
            = sizes.integer(QStringLiteral("columns"), minColumns, minColumns, kMaxCreateColumns);
        if (!sizes.ok())
            return failWith(error, sizes.error + QStringLiteral(" (\"cells\" needs at least that many.)"));

        int at = 0;
        if (!readCreateOffset(m_args, host->length(), at, error))
            return false;
        const Id frame = target.frame != qv::core::kNoId ? target.frame
            : host->frames.isEmpty()                     ? qv::core::kNoId
                                                         : host->frames.constFirst();
        ArgReader widthReader(m_args);
        const double width = widthReader.length(QStringLiteral("width"), defaultTableWidth(*snapshot, frame));
        if (!widthReader.ok())
            return failWith(error, widthReader.error);

        table = m_document.insertNewTable(story, at, rows, columns, width);
        if (table == qv::core::kNoId)
            return failWith(error, m_document.lastError());
        if (!formatNewTable(m_document, table, m_args, error))
            return false;
        return !m_args.contains(QLatin1String("cells"))
            || writeTableCells(m_args.value(QLatin1String("cells")), 0, 0);
    }

    bool fromText()
    {
        TextTarget target;
        if (!m_session.resolveTextTarget(storyOrObjectArgs(m_args), target, error))
            return false;
        story = target.story;
        const int length = m_document.data()->story(story)->length();
        ArgReader reader(m_args);
        const int start = reader.integer(QStringLiteral("start"), 0, 0, length);
        const int count = reader.integer(QStringLiteral("length"), length - start, 0, length - start);
        const QString separator = reader.text(QStringLiteral("separator"), tabSeparator());
        if (!reader.ok())
            return failWith(error, reader.error);
        table = m_document.convertTextToTable(story, start, count, separator);
        return table != qv::core::kNoId || failWith(error, m_document.lastError());
    }

    /// Writes the rows of `value` into the table from (top, left) on; null entries keep their cell.
    bool writeTableCells(const QJsonValue& value, int top, int left)
    {
        if (!value.isArray())
            return failWith(error,
                QStringLiteral(
                    "\"cells\" is a list of rows, each a list of cells: [[\"a\", \"b\"], [\"c\", \"d\"]]."));
        const QJsonArray rows = value.toArray();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!rows.at(i).isArray())
                return failWith(
                    error, QStringLiteral("\"cells\" row %1 must be a list of cells.").arg(i + 1));
            const QJsonArray row = rows.at(i).toArray();
            for (qsizetype j = 0; j < row.size(); ++j) {
                if (row.at(j).isNull())
                    continue;
                if (!writeCell(row.at(j), int(top + i), int(left + j)))
                    return false;
            }
        }
        return true;
    }

    /// One cell's content into the cell that covers (row, column); the table as it now stands.
    bool writeCell(const QJsonValue& value, int row, int column)
    {
        const qv::model::Table* current = m_document.data()->table(table);
        const int rows = int(current->rows.size());
        const int columns = int(current->columnWidths.size());
        if (row >= rows || column >= columns)
            return failWith(error,
                QStringLiteral(
                    "\"cells\" reaches row %1, column %2, but the table has %3 row(s) and %4 column(s).")
                    .arg(row)
                    .arg(column)
                    .arg(rows)
                    .arg(columns));
        const auto [coverRow, coverColumn] = current->coveringCell(row, column);
        const Id cellStory = current->cells.at(qsizetype(coverRow) * columns + coverColumn).story;
        const QString label = QStringLiteral("cell [%1, %2]").arg(row).arg(column);
        const QJsonObject content = cellContent(value);
        if (const QString unknown = vocabulary::unknownKeyErrorFor(content, QStringLiteral("text"), label);
            !unknown.isEmpty())
            return failWith(error, unknown);
        return readTextContent(m_session, cellStory, 0, content, true, label, nullptr, error);
    }

    HeadlessSession& m_session;
    Document& m_document;
    const QJsonObject& m_args;
    const Op m_op;
};

} // namespace tabletool

HeadlessSession::Result HeadlessSession::tables(const QJsonObject& args)
{
    using namespace tabletool;
    QString error;
    int opIndex = 0;
    if (!readEnum(args.value(QLatin1String("op")), opNames(), opIndex, QStringLiteral("op"), error))
        return Result::failure(error);
    const Op op = Op(opIndex);

    if (op == Op::get) {
        const qv::model::Table* found = lookUpTable(*document()->data(), args, opNames().at(opIndex), error);
        if (!found)
            return Result::failure(error);
        const Id id = found->id;
        waitForLayout();
        const std::shared_ptr<const DocumentData> snapshot = document()->data();
        return Result::success(tableJson(*snapshot, *snapshot->table(id), true));
    }

    TableCall body(*this, args, op);
    const Result result = edit(QStringLiteral("Table"),
        [&] { return body.run() ? Result::success(body.answer) : Result::failure(body.error); });
    if (!result.ok())
        return result;
    QJsonObject answer = result.data;
    const std::shared_ptr<const DocumentData> snapshot = document()->data();
    if (const qv::model::Table* table = snapshot->table(body.table)) {
        const bool withCells = op != Op::create || table->rows.size() <= kMaxRowsAnsweredByCreate;
        answer = tableJson(*snapshot, *table, withCells);
    }
    if (snapshot->story(body.story)) {
        const QJsonObject fit = storyFitJson(*this, body.story);
        for (const char* key : { "overset_characters", "fits" })
            answer.insert(QLatin1String(key), fit.value(QLatin1String(key)));
    }
    return Result::success(answer);
}

} // namespace qv::headless
