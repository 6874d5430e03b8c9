#pragma once

// What the tables tool's two files share: the cell range a call addresses and the formatting
// operations (format, row_height, column_width and the formatting keys of create), which run inside
// the tool's one undo step "Table" on a table already looked up.

#include "core/Id.h"
#include "model/Table.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qv::model {
class Document;
class DocumentData;
} // namespace qv::model

namespace qv::headless::tabletool {

/// Most rows or columns one call inserts, deletes or sizes.
inline constexpr int kMaxCount = 2000;

/// The cells a call addresses, read and checked against the table: both corners included.
struct CellRange
{
    int row = 0;
    int column = 0;
    int rowEnd = 0;
    int columnEnd = 0;
    int count = 1;
    bool hasRow = false; ///< "row" was given
    bool hasColumn = false; ///< "column" was given
    bool hasCount = false; ///< "count" was given
};

/// Keeps `message` in `error`; false, so that a refusal is one line.
bool failWith(QString& error, const QString& message);

/// A document operation's outcome: false with a message fails with it; false without one changed
/// nothing and counts as done.
bool documentDid(const qv::model::Document& document, bool done, QString& error);

/// A line object onto `line`: every key given replaces that field, the others keep it. Messages
/// name `label` and its dotted keys. A colour literal may add a swatch (inside the caller's edit).
bool readStroke(qv::model::Document& document, const QJsonValue& value, qv::model::BorderLine& line,
    const QString& label, QString& error);

/// The "format" operation: cell keys of "format" on the range, then table keys of "props".
bool formatTable(qv::model::Document& document, qv::core::Id table, const CellRange& range,
    const QJsonObject& args, QString& error);

/// The "row_height" operation.
bool setRowHeights(qv::model::Document& document, qv::core::Id table, const CellRange& range,
    const QJsonObject& args, QString& error);

/// The "column_width" operation.
bool setColumnWidths(qv::model::Document& document, qv::core::Id table, const CellRange& range,
    const QJsonObject& args, QString& error);

/// The formatting keys of "create" on the new table: "column_widths", then "header_rows" and
/// "footer_rows".
bool formatNewTable(
    qv::model::Document& document, qv::core::Id table, const QJsonObject& args, QString& error);

/// The stroke JSON of a line: weight, colour label, tint and type name.
QJsonObject strokeJson(const qv::model::DocumentData& snapshot, const qv::model::BorderLine& line);

} // namespace qv::headless::tabletool
