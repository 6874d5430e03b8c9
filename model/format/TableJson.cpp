// Table records with their rows, cells and strokes, and the embedded files of a
// document. Tables are written whole, every key always, so a written table never
// depends on the reader's defaults.

#include "model/format/JsonSlices.h"
#include "model/format/RecordJson.h"
#include "model/TableLimits.h"

#include <algorithm>

namespace qv::model {

// ---- Writers ----

QJsonValue toJ(const BorderLine& stroke)
{
    // The swatch is a reference by id, with the tint beside it; the colour itself is not repeated
    // in every stroke.
    return QJsonObject {
        { QStringLiteral("weight"), stroke.weight },
        { QStringLiteral("swatch"), idToJ(stroke.swatch) },
        { QStringLiteral("tint"), stroke.tint },
        { QStringLiteral("type"), toJ(stroke.type) },
    };
}

QJsonValue toJ(const TableRow& row)
{
    return QJsonObject {
        { QStringLiteral("mode"), toJ(row.mode) },
        { QStringLiteral("height"), row.height },
    };
}

// The record holds no row or column number of its own, so a cell's place in the grid follows from
// its place in the table's "cells" list. The cell's text is not here either, only the id of the
// story that holds it.
QJsonValue toJ(const TableCell& cell)
{
    return QJsonObject {
        { QStringLiteral("story"), idToJ(cell.story) },
        { QStringLiteral("rowSpan"), cell.rowSpan },
        { QStringLiteral("colSpan"), cell.colSpan },
        { QStringLiteral("coveredByRow"), cell.coveredByRow },
        { QStringLiteral("coveredByColumn"), cell.coveredByColumn },
        { QStringLiteral("insets"), toJ(cell.insets) },
        { QStringLiteral("verticalAlign"), toJ(cell.verticalAlign) },
        { QStringLiteral("rotation"), cell.rotation },
        { QStringLiteral("fillSwatch"), idToJ(cell.fillSwatch) },
        { QStringLiteral("fillTint"), cell.fillTint },
        { QStringLiteral("top"), toJ(cell.top) },
        { QStringLiteral("bottom"), toJ(cell.bottom) },
        { QStringLiteral("left"), toJ(cell.left) },
        { QStringLiteral("right"), toJ(cell.right) },
    };
}

// Rows, column widths and cells are three separate lists, not cells nested in rows. Their order
// carries meaning and must be kept.
QJsonValue toJ(const Table& table)
{
    return QJsonObject {
        { QStringLiteral("id"), idToJ(table.id) },
        { QStringLiteral("story"), idToJ(table.story) },
        { QStringLiteral("rows"), toJ(table.rows) },
        { QStringLiteral("columnWidths"), toJ(table.columnWidths) },
        { QStringLiteral("headerRows"), table.headerRows },
        { QStringLiteral("footerRows"), table.footerRows },
        { QStringLiteral("cells"), toJ(table.cells) },
        { QStringLiteral("spaceBefore"), table.spaceBefore },
        { QStringLiteral("spaceAfter"), table.spaceAfter },
        { QStringLiteral("border"), toJ(table.border) },
        { QStringLiteral("alternating"), toJ(table.alternating) },
        { QStringLiteral("alternatingFirstCount"), table.alternatingFirstCount },
        { QStringLiteral("alternatingFirstSwatch"), idToJ(table.alternatingFirstSwatch) },
        { QStringLiteral("alternatingFirstTint"), table.alternatingFirstTint },
        { QStringLiteral("alternatingSecondCount"), table.alternatingSecondCount },
        { QStringLiteral("alternatingSecondSwatch"), idToJ(table.alternatingSecondSwatch) },
        { QStringLiteral("alternatingSecondTint"), table.alternatingSecondTint },
    };
}

// The id is passed in separately because EmbeddedFile does not supply it; in the document it is
// the map key.
QJsonValue embeddedFileToJ(qv::core::Id id, const EmbeddedFile& file)
{
    // JSON has no type for raw bytes, so the data goes out as Base64, 4 characters for every 3
    // bytes. That text is plain ASCII, which makes the Latin-1 conversion lossless.
    return QJsonObject {
        { QStringLiteral("id"), idToJ(id) },
        { QStringLiteral("name"), file.name },
        { QStringLiteral("data"), QString::fromLatin1(file.data.toBase64()) },
    };
}

QJsonValue toJ(const QMap<qv::core::Id, EmbeddedFile>& embedded)
{
    QJsonArray array;
    // QMap iterates in ascending key order, so the same files give the same array, whatever order
    // they were added in.
    for (auto it = embedded.cbegin(); it != embedded.cend(); ++it)
        array.append(embeddedFileToJ(it.key(), it.value()));
    return array;
}

// ---- Record readers ----

void fromJ(const QJsonValue& value, BorderLine& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "weight", target.weight);
    readField(cursor, "swatch", target.swatch);
    readField(cursor, "tint", target.tint);
    readField(cursor, "type", target.type);
}

void fromJ(const QJsonValue& value, TableRow& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "mode", target.mode);
    readField(cursor, "height", target.height);
}

void fromJ(const QJsonValue& value, TableCell& target)
{
    // Spans and covering positions are taken as they stand; a single cell cannot tell whether they
    // fit the grid, since the table's size is unknown here.
    JsonObjectCursor cursor(value);
    readField(cursor, "story", target.story);
    readField(cursor, "rowSpan", target.rowSpan);
    readField(cursor, "colSpan", target.colSpan);
    readField(cursor, "coveredByRow", target.coveredByRow);
    readField(cursor, "coveredByColumn", target.coveredByColumn);
    readField(cursor, "insets", target.insets);
    readField(cursor, "verticalAlign", target.verticalAlign);
    readField(cursor, "rotation", target.rotation);
    readField(cursor, "fillSwatch", target.fillSwatch);
    readField(cursor, "fillTint", target.fillTint);
    readField(cursor, "top", target.top);
    readField(cursor, "bottom", target.bottom);
    readField(cursor, "left", target.left);
    readField(cursor, "right", target.right);
}

namespace {

/// A list field of records: from `elements` where the list was sliced out of the record, read as
/// the list rule reads an array, else as the record holds it.
template<typename T>
void readRecordList(JsonObjectCursor& cursor, const char* key, JsonElements* elements, QList<T>& target)
{
    // Without slices the list is still inside the record, and the ordinary field reader handles
    // it.
    if (!elements) {
        readField(cursor, key, target);
        return;
    }
    // The key and, inside the loop, the index are put on the path so that a warning from a sliced
    // list names its place, such as element 3 of "rows".
    JsonPathScope scope(QString::fromLatin1(key));
    // The slices replace the list; without this, entries already in the target would stay in front
    // of the ones read.
    target.clear();
    target.reserve(elements->size());
    for (qsizetype i = 0; i < elements->size(); ++i) {
        JsonPathScope element(i);
        // A new value-initialised record for each element keeps a field missing in one from taking
        // over the value of the element before.
        T record {};
        fromJ(elements->at(i), record);
        target.append(std::move(record));
    }
}

} // namespace

void fromJ(const QJsonValue& value, Table& target)
{
    JsonObjectCursor cursor(value);
    // Two null pointers mean that rows and cells are read from the record itself, so both ways of
    // loading a table share one set of fields and the size limit.
    readTable(cursor, target, nullptr, nullptr);
}

// The two slice arguments are independent: either may be null, and that list is then read through
// the cursor.
void readTable(JsonObjectCursor& cursor, Table& target, JsonElements* rows, JsonElements* cells)
{
    readField(cursor, "id", target.id);
    readField(cursor, "story", target.story);
    readRecordList(cursor, "rows", rows, target.rows);
    readField(cursor, "columnWidths", target.columnWidths);
    readField(cursor, "headerRows", target.headerRows);
    readField(cursor, "footerRows", target.footerRows);
    readRecordList(cursor, "cells", cells, target.cells);
    readField(cursor, "spaceBefore", target.spaceBefore);
    readField(cursor, "spaceAfter", target.spaceAfter);
    readField(cursor, "border", target.border);
    readField(cursor, "alternating", target.alternating);
    readField(cursor, "alternatingFirstCount", target.alternatingFirstCount);
    readField(cursor, "alternatingFirstSwatch", target.alternatingFirstSwatch);
    readField(cursor, "alternatingFirstTint", target.alternatingFirstTint);
    readField(cursor, "alternatingSecondCount", target.alternatingSecondCount);
    readField(cursor, "alternatingSecondSwatch", target.alternatingSecondSwatch);
    readField(cursor, "alternatingSecondTint", target.alternatingSecondTint);
    // Has to come last, because the grid size can only be judged once rows, column widths and
    // cells are all in place.
    limitTableCells(target, kMaxTableCells);
}

void fromJ(const QJsonValue& value, QMap<qv::core::Id, EmbeddedFile>& target)
{
    // Anything but an array counts as empty, and the target is not cleared, so in that case the
    // map stays as it was.
    const QJsonArray array = value.isArray() ? value.toArray() : QJsonArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        JsonPathScope scope(i);
        // Starting from kNoId lets a record without an "id" be recognised and skipped further
        // down.
        qv::core::Id id = qv::core::kNoId;
        EmbeddedFile file;
        QString data;
        {
            JsonObjectCursor cursor(array.at(i));
            readField(cursor, "id", id);
            readField(cursor, "name", file.name);
            readField(cursor, "data", data);
        }
        // Base64 grows data by 4/3: a text past this length decodes beyond the limit.
        if (data.size() / 4 * 3 > kMaxEmbeddedFileBytes) {
            // The check works on the text's length, before decoding, so no large buffer is built
            // just to be thrown away: 400 characters count as 300 bytes.
            JsonReadContext::warn(
                QStringLiteral("embedded file larger than %1 MB; its data was dropped")
                    .arg(kMaxEmbeddedFileBytes / (1024 * 1024)));
            // Only the data goes. A record with an id still gets its entry, with its name and
            // empty contents, so references to that id find something.
            data.clear();
        }
        // Without an id the entry could not be referred to. The size check stands before this, so
        // such a record can still give a warning.
        if (id == qv::core::kNoId)
            continue;
        file.data = QByteArray::fromBase64(data.toLatin1());
        // Inserting under an id already in the map replaces that entry, so of two records with the
        // same id the later one wins.
        target.insert(id, std::move(file));
    }
}

// Returns true when the table was cut, and gives its warning only in that case.
bool limitTableCells(Table& table, qint64 maxCells)
{
    // Taken before the cut, which changes the table in place; afterwards the original size for the
    // message would be gone.
    const TableGridSize read = repairedGridSize(table);
    if (!cutTableToLimits(table, maxCells))
        return false;
    const TableGridSize kept = repairedGridSize(table);
    JsonReadContext::warn(QStringLiteral("table of %1 rows and %2 columns cut to %3 rows and %4 columns")
                              .arg(read.rows)
                              .arg(read.columns)
                              .arg(kept.rows)
                              .arg(kept.columns));
    return true;
}

} // namespace qv::model
