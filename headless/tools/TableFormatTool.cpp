// The formatting side of the tables tool: cell options for a range and table options ("format"),
// row heights, column widths and the formatting keys of create. Each reads every key it takes in a
// fixed order and hands the document one change; the tool's edit rolls everything back when a
// later part fails.

#include "headless/tools/TableTools_p.h"

#include "headless/args/ArgReader.h"
#include "headless/codec/Colors.h"
#include "headless/codec/Enums.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/Readers.h"
#include "headless/codec/Sides.h"
#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/snapshot/DocumentData.h"
#include "vocabulary/KeyVocabulary.h"

#include <QJsonArray>

#include <optional>

namespace qv::headless::tabletool {

using qv::core::Id;
using qv::model::BorderLine;
using qv::model::Document;

namespace {

/// Bounds of the alternating fill counts.
constexpr int kMaxAlternatingCount = 1000;
/// A cell turns in quarter turns only.
constexpr int kQuarterTurn = 90;
// The largest turn accepted: 360 is out of range and is not wrapped round to 0.
constexpr int kMaxRotation = 270;

/// The unknown-key check of a nested object, its place the key in double quotes.
bool knownKeys(const QJsonObject& object, const char* entry, const QString& key, QString& error)
{
    // An empty text from the vocabulary means that all keys are known. `entry` picks the key list
    // to check against, while `key` is just the place named in the message.
    const QString unknown = vocabulary::unknownKeyErrorFor(object, QLatin1String(entry), u'"' + key + u'"');
    return unknown.isEmpty() || failWith(error, unknown);
}

/// The cell at ("row", "column") of the range, whose lines and insets the cell keys start from.
const qv::model::TableCell& firstCell(const qv::model::Table& table, const CellRange& range)
{
    // Cells lie row by row, so with 4 columns the cell at row 2, column 1 is number 2 * 4 + 1 = 9.
    // The range must lie inside the table.
    return table.cells.at(qsizetype(range.row) * table.columnWidths.size() + range.column);
}

/// The cell keys of "format", read in their fixed order into `options`.
bool readCellOptions(Document& document, const qv::model::Table& table, const CellRange& range,
    const QJsonObject& format, qv::model::CellOptions& options, QString& error)
{
    // Options are filled just for keys that are present; the others stay unset. A false return may
    // leave `options` half filled, and formatTable() then does not use it.
    const qv::model::TableCell& cell = firstCell(table, range);
    const auto has = [&](const char* key) { return format.contains(QLatin1String(key)); };
    const auto value = [&](const char* key) { return format.value(QLatin1String(key)); };
    if (has("fill")) {
        const Id swatch = readColor(document, value("fill"), QStringLiteral("fill"), error);
        if (swatch == qv::core::kNoId)
            return false;
        options.fillSwatch = swatch;
    }
    if (has("fill_tint")) {
        // Read into a local first, so the option is set only after the value has passed the range
        // check.
        double tint = 0;
        if (!readNumber(value("fill_tint"), tint, QStringLiteral("fill_tint"), error, kTintMin, kTintMax))
            return false;
        options.fillTint = tint;
    }
    if (has("insets")) {
        // The sides start as those of the first cell, and the finished set is one value for the
        // whole range, so cells with other insets end up with the same ones.
        qv::core::Sides insets = cell.insets;
        if (!readSides(value("insets"), insets, QStringLiteral("insets"), error))
            return false;
        options.insets = insets;
    }
    if (has("vertical_align")) {
        qv::model::CellVerticalAlign align {};
        if (!readEnumValue(value("vertical_align"), align, QStringLiteral("vertical_align"), error))
            return false;
        options.verticalAlign = align;
    }
    if (has("rotation")) {
        int rotation = 0;
        // The reader's own message is dropped in favour of one that names the four valid values.
        QString ignored;
        // The range check runs first and the remainder second: 45 passes the range but leaves 45,
        // while 360 already fails the range.
        if (!readWholeNumber(
                value("rotation"), rotation, QStringLiteral("rotation"), ignored, 0, kMaxRotation)
            || rotation % kQuarterTurn != 0)
            return failWith(error, QStringLiteral("\"rotation\" of a cell is 0, 90, 180 or 270."));
        options.rotation = rotation;
    }
    if (has("stroke")) {
        // One line, started from the first cell's top, goes to all four outer edges and both inner
        // ones. With { weight: 2 } the colour, tint and type of that top line therefore spread
        // over the range too.
        BorderLine line = cell.top;
        if (!readStroke(document, value("stroke"), line, QStringLiteral("stroke"), error))
            return false;
        options.top = options.bottom = options.left = options.right = line;
        options.innerHorizontal = options.innerVertical = line;
    }
    // Each edge starts from that cell's own line, not from "stroke".
    const struct
    {
        const char* key;
        const BorderLine& start;
        // A pointer to the option's member, which lets one loop fill six different fields.
        std::optional<BorderLine> qv::model::CellOptions::*field;
    } edges[] = {
        { "top", cell.top, &qv::model::CellOptions::top },
        { "bottom", cell.bottom, &qv::model::CellOptions::bottom },
        { "left", cell.left, &qv::model::CellOptions::left },
        { "right", cell.right, &qv::model::CellOptions::right },
        { "inner_horizontal", cell.bottom, &qv::model::CellOptions::innerHorizontal },
        { "inner_vertical", cell.right, &qv::model::CellOptions::innerVertical },
    };
    // Runs after "stroke", so an edge named here replaces what "stroke" set for it. With "stroke"
    // { weight: 2 } and "top" { tint: 50 }, the top edge gets tint 50 and the first cell's own top
    // weight, not 2.
    for (const auto& edge : edges) {
        if (!has(edge.key))
            continue;
        // A copy, because readStroke writes to the line it is given and the start belongs to the
        // table's cell.
        BorderLine line = edge.start;
        if (!readStroke(document, value(edge.key), line, QLatin1String(edge.key), error))
            return false;
        options.*edge.field = line;
    }
    return true;
}

/// The "alternating" object of "props" into `options`; the mode is always set.
bool readAlternating(
    Document& document, const QJsonValue& value, qv::model::TableOptions& options, QString& error)
{
    if (!value.isObject())
        return failWith(error,
            QStringLiteral(
                "\"alternating\" must be { mode , first_count , first_color , first_tint , second_count , "
                "second_color , second_tint }."));
    const QJsonObject alternating = value.toObject();
    if (!knownKeys(alternating, "table.alternating", QStringLiteral("alternating"), error))
        return false;
    // An object without "mode" means rows, so naming just a colour or a count also switches row
    // alternation on.
    qv::model::AlternatingFills mode = qv::model::AlternatingFills::rows;
    if (alternating.contains(QLatin1String("mode"))
        && !readEnumValue(
            alternating.value(QLatin1String("mode")), mode, QStringLiteral("alternating.mode"), error))
        return false;
    options.alternating = mode;
    ArgReader reader(alternating);
    // An absent key gives no value, which leaves the option unset. The default handed to integer()
    // never shows, since the key is known to be there.
    const auto count = [&](const char* key) -> std::optional<int> {
        if (!reader.has(QLatin1String(key)))
            return std::nullopt;
        return reader.integer(QLatin1String(key), 1, 1, kMaxAlternatingCount);
    };
    const auto tint = [&](const char* key) -> std::optional<double> {
        if (!reader.has(QLatin1String(key)))
            return std::nullopt;
        return reader.number(QLatin1String(key), 0, kTintMin, kTintMax);
    };
    // The four numbers are read without a check in between. The reader remembers a failure, and
    // the one test of ok() below covers them all.
    options.alternatingFirstCount = count("first_count");
    options.alternatingSecondCount = count("second_count");
    options.alternatingFirstTint = tint("first_tint");
    options.alternatingSecondTint = tint("second_tint");
    if (!reader.ok())
        return failWith(error, reader.error);
    // Colours come after the numbers, so a bad count or tint stops the call before a colour
    // literal can add a swatch to the document.
    for (const auto& [key, field] :
        { std::pair { "first_color", &qv::model::TableOptions::alternatingFirstSwatch },
            std::pair { "second_color", &qv::model::TableOptions::alternatingSecondSwatch } }) {
        if (!alternating.contains(QLatin1String(key)))
            continue;
        const Id swatch
            = readColor(document, alternating.value(QLatin1String(key)), QLatin1String(key), error);
        if (swatch == qv::core::kNoId)
            return false;
        options.*field = swatch;
    }
    return true;
}

/// The table keys of "props" into `options`.
bool readTableOptions(Document& document, const qv::model::Table& table, const QJsonObject& props,
    qv::model::TableOptions& options, QString& error)
{
    // The upper bound for header and footer rows alike, each tested by itself: in a table of 5
    // rows either may be 0 to 5.
    const int rows = int(table.rows.size());
    ArgReader reader(props);
    if (reader.has(QStringLiteral("header_rows")))
        options.headerRows = reader.integer(QStringLiteral("header_rows"), 0, 0, rows);
    if (reader.has(QStringLiteral("footer_rows")))
        options.footerRows = reader.integer(QStringLiteral("footer_rows"), 0, 0, rows);
    if (reader.has(QStringLiteral("space_before")))
        options.spaceBefore = reader.length(QStringLiteral("space_before"), table.spaceBefore);
    if (reader.has(QStringLiteral("space_after")))
        options.spaceAfter = reader.length(QStringLiteral("space_after"), table.spaceAfter);
    // Tested before the border and the alternating fills, because those may read colours and so
    // change the document.
    if (!reader.ok())
        return failWith(error, reader.error);
    if (props.contains(QLatin1String("border"))) {
        // The border starts from the table's current one, so { weight: 2 } changes the weight and
        // keeps colour, tint and type.
        BorderLine border = table.border;
        if (!readStroke(
                document, props.value(QLatin1String("border")), border, QStringLiteral("border"), error))
            return false;
        options.border = border;
    }
    // A missing "alternating" counts as success and leaves those options unset.
    return !props.contains(QLatin1String("alternating"))
        || readAlternating(document, props.value(QLatin1String("alternating")), options, error);
}

/// How many rows or columns a sizing call reaches: "count" when given, one when the first was
/// named, else all `total`.
int sizedCount(const CellRange& range, bool firstNamed, int total)
{
    // An explicit count wins. With no count, naming row 2 sizes that row alone, and naming nothing
    // sizes all of them, the callers' start then being 0.
    if (range.hasCount)
        return range.count;
    return firstNamed ? 1 : total;
}

} // namespace

// Always returns false, so a caller can set the message and leave in one statement, or put it last
// in a chain of "or" conditions.
bool failWith(QString& error, const QString& message)
{
    error = message;
    return false;
}

// The document's operations can return false without an error text, and that passes as success
// here. The operation is an argument of the call, so it has run by the time lastError() is read.
bool documentDid(const Document& document, bool done, QString& error)
{
    return done || document.lastError().isEmpty() || failWith(error, document.lastError());
}

// `line` is both input and output: keys that are absent keep its values. A line of weight 1 and
// tint 100 with { tint: 40 } becomes weight 1, tint 40. An empty object is valid and leaves the
// line as it was.
bool readStroke(
    Document& document, const QJsonValue& value, BorderLine& line, const QString& label, QString& error)
{
    if (!value.isObject())
        return failWith(error, QStringLiteral("\"%1\" must be { weight , color , tint , type }.").arg(label));
    const QJsonObject object = value.toObject();
    if (!knownKeys(object, "table.stroke", label, error))
        return false;
    // All reading goes into this copy, so the caller's line is unchanged if a later key turns out
    // bad.
    BorderLine read = line;
    if (object.contains(QLatin1String("weight"))
        && !readLength(object.value(QLatin1String("weight")), read.weight,
            subKeyPath(label, QStringLiteral("weight")), error))
        return false;
    if (object.contains(QLatin1String("color"))) {
        read.swatch = readColor(document, object.value(QLatin1String("color")),
            subKeyPath(label, QStringLiteral("color")), error);
        // The failed id has already overwritten the copy's swatch, which does no harm because the
        // copy is dropped.
        if (read.swatch == qv::core::kNoId)
            return false;
    }
    if (object.contains(QLatin1String("tint"))
        && !readNumber(object.value(QLatin1String("tint")), read.tint,
            subKeyPath(label, QStringLiteral("tint")), error, kTintMin, kTintMax))
        return false;
    if (object.contains(QLatin1String("type"))
        && !readEnumValue(
            object.value(QLatin1String("type")), read.type, subKeyPath(label, QStringLiteral("type")), error))
        return false;
    line = read;
    return true;
}

bool formatTable(
    Document& document, Id tableId, const CellRange& range, const QJsonObject& args, QString& error)
{
    const bool hasFormat = args.contains(QLatin1String("format"));
    const bool hasProps = args.contains(QLatin1String("props"));
    if (!hasFormat && !hasProps)
        return failWith(error,
            QStringLiteral(
                "format needs \"format\" (cell keys for the range) and / or \"props\" (table keys)."));
    // The cell part is applied before "props" is even looked at. A bad "props" therefore fails
    // after the cells have changed, and the caller's edit has to undo them.
    if (hasFormat) {
        const QJsonValue value = args.value(QLatin1String("format"));
        if (!value.isObject())
            return failWith(error, QStringLiteral("\"format\" must be an object of cell keys."));
        const QJsonObject format = value.toObject();
        if (!knownKeys(format, "table.format", QStringLiteral("format"), error))
            return false;
        // The id must belong to a table in the document: the pointer is used without a test, here
        // and in the other functions that take `tableId`.
        const qv::model::Table* table = document.data()->table(tableId);
        qv::model::CellOptions options;
        if (!readCellOptions(document, *table, range, format, options, error))
            return false;
        if (!documentDid(document,
                document.setCellOptions(
                    tableId, range.row, range.column, range.rowEnd, range.columnEnd, options),
                error))
            return false;
    }
    if (hasProps) {
        const QJsonValue value = args.value(QLatin1String("props"));
        if (!value.isObject())
            return failWith(error, QStringLiteral("\"props\" must be an object of table keys."));
        const QJsonObject props = value.toObject();
        if (!knownKeys(props, "table.props", QStringLiteral("props"), error))
            return false;
        // Looked up again because the cell change above may have given the document new data, and
        // the options must start from the current table.
        const qv::model::Table* table = document.data()->table(tableId);
        qv::model::TableOptions options;
        if (!readTableOptions(document, *table, props, options, error))
            return false;
        if (!documentDid(document, document.setTableOptions(tableId, options), error))
            return false;
    }
    return true;
}

bool setRowHeights(
    Document& document, Id tableId, const CellRange& range, const QJsonObject& args, QString& error)
{
    if (!args.contains(QLatin1String("height")))
        return failWith(error, QStringLiteral("row_height needs \"height\"."));
    // Without "mode" the call sets at least, whatever mode the rows had before.
    qv::model::RowHeightMode mode = qv::model::RowHeightMode::atLeast;
    if (args.contains(QLatin1String("mode"))
        && !readEnumValue(args.value(QLatin1String("mode")), mode, QStringLiteral("mode"), error))
        return false;
    const int rows = int(document.data()->table(tableId)->rows.size());
    ArgReader reader(args);
    // Either "first" or "row" names the start. Which one it was no longer matters to sizedCount(),
    // which needs to know only whether the call means one row or all.
    const bool firstNamed = reader.has(QStringLiteral("first")) || range.hasRow;
    // "first" wins over "row", and with neither the start is 0. { row: 2 } gives start 2 and one
    // row; a call with just "height" gives start 0 and all rows.
    const int first = reader.integer(QStringLiteral("first"), range.hasRow ? range.row : 0, 0, rows - 1);
    // The default of 0 never takes effect, as a missing "height" was refused above.
    const double height = reader.length(QStringLiteral("height"), 0);
    if (!reader.ok())
        return failWith(error, reader.error);
    return documentDid(document,
        document.setRowHeight(tableId, first, sizedCount(range, firstNamed, rows), mode, height), error);
}

// Works as setRowHeights() does, with "column" as the second way to name the start, but without a
// mode.
bool setColumnWidths(
    Document& document, Id tableId, const CellRange& range, const QJsonObject& args, QString& error)
{
    if (!args.contains(QLatin1String("width")))
        return failWith(error, QStringLiteral("column_width needs \"width\"."));
    const int columns = int(document.data()->table(tableId)->columnWidths.size());
    ArgReader reader(args);
    const bool firstNamed = reader.has(QStringLiteral("first")) || range.hasColumn;
    // The last valid start is one below the column count: 0 to 3 in a table of 4 columns.
    const int first
        = reader.integer(QStringLiteral("first"), range.hasColumn ? range.column : 0, 0, columns - 1);
    const double width = reader.length(QStringLiteral("width"), 0);
    if (!reader.ok())
        return failWith(error, reader.error);
    return documentDid(document,
        document.setColumnWidth(tableId, first, sizedCount(range, firstNamed, columns), width), error);
}

// For a table that already exists in the document: the caller creates it first and passes its id.
// Widths are set before header and footer rows, and a failure in between leaves the earlier widths
// to be rolled back by the caller.
bool formatNewTable(Document& document, Id tableId, const QJsonObject& args, QString& error)
{
    const qv::model::Table* table = document.data()->table(tableId);
    // Both counts are copied out before the first change, so the loop and the bounds below do not
    // depend on `table` once widths are being set.
    const int columns = int(table->columnWidths.size());
    const int rows = int(table->rows.size());
    if (args.contains(QLatin1String("column_widths"))) {
        // A value that is no array turns into an empty one, so in a table with columns it ends in
        // the count message below.
        const QJsonArray widths = args.value(QLatin1String("column_widths")).toArray();
        if (widths.size() != columns)
            return failWith(
                error, QStringLiteral("\"column_widths\" needs one length per column (%1).").arg(columns));
        // One document change per column, since the widths may differ. Reading and setting
        // alternate, so a bad third length is found after two columns have been set.
        for (int i = 0; i < columns; ++i) {
            double width = 0;
            if (!readLength(widths.at(i), width, QStringLiteral("column_widths"), error)
                || !documentDid(document, document.setColumnWidth(tableId, i, 1, width), error))
                return false;
        }
    }
    ArgReader reader(args);
    qv::model::TableOptions options;
    if (reader.has(QStringLiteral("header_rows")))
        options.headerRows = reader.integer(QStringLiteral("header_rows"), 0, 0, rows);
    if (reader.has(QStringLiteral("footer_rows")))
        options.footerRows = reader.integer(QStringLiteral("footer_rows"), 0, 0, rows);
    if (!reader.ok())
        return failWith(error, reader.error);
    // With neither key there is nothing to set, and the document is not called.
    if (!options.headerRows && !options.footerRows)
        return true;
    return documentDid(document, document.setTableOptions(tableId, options), error);
}

// Writes the same four keys that readStroke() takes, with the colour as the swatch's label instead
// of its id.
QJsonObject strokeJson(const qv::model::DocumentData& snapshot, const BorderLine& line)
{
    return {
        { QStringLiteral("weight"), roundForJson(line.weight) },
        { QStringLiteral("color"), swatchLabel(snapshot, line.swatch) },
        { QStringLiteral("tint"), roundForJson(line.tint) },
        { QStringLiteral("type"), enumValueName(line.type) },
    };
}

} // namespace qv::headless::tabletool
