#pragma once

// JSON text of table records, for the tests of the readers that take them.

#include <QByteArray>

namespace qv::model::fixtures {

/// The "rows" and "columnWidths" members of a table record: `rows` default rows and `columns`
/// columns 1 pt wide; a few bytes a row or column, so a small file can ask for a huge grid.
inline QByteArray tableGridMembers(int rows, int columns)
{
    QByteArray rowList;
    for (int i = 0; i < rows; ++i)
        rowList += i ? ",{}" : "{}";
    QByteArray widthList;
    for (int i = 0; i < columns; ++i)
        widthList += i ? ",1" : "1";
    return "\"rows\": [" + rowList + "], \"columnWidths\": [" + widthList + "]";
}

} // namespace qv::model::fixtures
