#pragma once

// What the clipboard's copy, cut and paste share: clipboard text of fragments, the cell
// rectangle a copy takes, filling cells, and reading foreign data.

#include "core/Id.h"
#include "model/document/Selection.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;

namespace qv::model {
class DocumentData;
class Document;
struct ObjectsFragment;
struct StoryFragment;
struct TableFragment;
}

namespace qv::services::clipboard {

/// `text` translated in the clipboard's context.
QString translated(const char* text);

// ---- Clipboard text ----

/// A fragment's text as plain text: line and paragraph breaks become line feeds; anchor
/// characters, soft hyphens and the private-use characters of breaks and markers go.
QString plainText(const QString& text);
/// A table as tab-separated lines, one line per row, breaks and tabs in a cell shown as spaces.
QString tablePlainText(const qv::model::TableFragment& table);
/// The plain text of every story of the objects that has any, one per line.
QString objectsPlainText(const qv::model::ObjectsFragment& objects);
/// True when the fragment is exactly one anchored table and nothing else.
bool isSingleTable(const qv::model::StoryFragment& fragment);
/// The united page-relative bounds of the fragment's objects that are neither groups nor anchored in text.
QRectF fragmentBounds(const qv::model::ObjectsFragment& objects);

// ---- Cells ----

/// A rectangle of cells of one table, bounds inclusive.
struct CellRect
{
    qv::core::Id table = qv::core::kNoId;
    int row0 = 0;
    int col0 = 0;
    int row1 = 0;
    int col1 = 0;

    /// Rows in the rectangle.
    int rows() const { return row1 - row0 + 1; }
    /// Columns in the rectangle.
    int columns() const { return col1 - col0 + 1; }
};

/// The rectangle a copy of the cell selection takes: clamped to the table and grown until no
/// merged cell crosses its edge; empty when the table is gone or has no cells. Cut clears this
/// same rectangle, so that nothing copied stays behind.
std::optional<CellRect> copiedCellRect(
    const qv::model::DocumentData& data, const qv::model::Selection::CellRange& cells);

/// The cells of the rectangle as a fragment holding one table (header and footer rows become
/// body rows), with the styles of every cell text in the fragment's sheet.
qv::model::StoryFragment cellRangeFragment(const qv::model::DocumentData& data, const CellRect& rect);

/// Gives text for cell (i, j) of a fill, counted from the fill's first cell.
using CellText = std::function<qv::model::StoryFragment(int row, int column)>;

/// Replaces the text of each uncovered cell with a story in the rows × columns rectangle from
/// (row, column), clamped to the table first; the number of cells replaced.
int fillCells(qv::model::Document& document, qv::core::Id table, int row, int column, int rows, int columns,
    const CellText& textFor);

// ---- Reading foreign data ----

/// The styled text `data` holds: its text payload when readable, else its plain text; false when
/// there is neither (or what there is is too large), with the reason in `error` where there is one.
bool readText(const QMimeData* data, qv::model::StoryFragment& out, QString& error);

} // namespace qv::services::clipboard
