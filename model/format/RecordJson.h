#pragma once

// Readers and writers of the document's settings, page structure, swatch,
// style and property records. Writers are pure; readers follow the field, list
// and record rules of model/JsonEncoding.h and never fail.

#include "core/ChunkedList.h"
#include "core/ColorValue.h"
#include "core/Sides.h"
#include "core/TabStop.h"
#include "model/CharProps.h"
#include "model/DocumentSettings.h"
#include "model/format/EnumNames.h"
#include "model/format/JsonEncoding.h"
#include "model/ObjectProps.h"
#include "model/PageRecords.h"
#include "model/PageObject.h"
#include "model/ParaProps.h"
#include "model/PropertyValues.h"
#include "model/fragments/StyleSheet.h"
#include "model/Styles.h"
#include "model/Swatch.h"
#include "model/Table.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QStringList>

#include <concepts>
#include <optional>

namespace qv::model {

class JsonElements;

// ---- Settings ----

/// The four sides as an object.
QJsonValue toJ(const qv::core::Sides& sides);
/// Count and gutter.
QJsonValue toJ(const Columns& columns);
/// The grid settings with all their keys.
QJsonValue toJ(const GridSettings& grid);
/// The colour management settings with all their keys.
QJsonValue toJ(const ColorSettings& color);
/// The preflight settings with all their keys.
QJsonValue toJ(const PreflightSettings& preflight);
/// The footnote options with all their keys.
QJsonValue toJ(const FootnoteOptions& footnotes);
/// One table-of-contents level.
QJsonValue toJ(const TocLevel& level);
/// One table-of-contents definition with its levels.
QJsonValue toJ(const TocSpec& toc);
/// The settings object with every key.
QJsonValue toJ(const DocumentSettings& settings);

/// Reads the four sides over the values `target` holds.
void fromJ(const QJsonValue& value, qv::core::Sides& target);
/// Reads count and gutter over the values `target` holds.
void fromJ(const QJsonValue& value, Columns& target);
/// Reads the grid settings over `target`.
void fromJ(const QJsonValue& value, GridSettings& target);
/// Reads the colour management settings over `target`.
void fromJ(const QJsonValue& value, ColorSettings& target);
/// Reads the preflight settings over `target`.
void fromJ(const QJsonValue& value, PreflightSettings& target);
/// Reads the footnote options over `target`.
void fromJ(const QJsonValue& value, FootnoteOptions& target);
/// Reads one table-of-contents level over `target`.
void fromJ(const QJsonValue& value, TocLevel& target);
/// Reads one table-of-contents definition over `target`.
void fromJ(const QJsonValue& value, TocSpec& target);
/// Reads the settings over `target`, which holds the defaults.
void fromJ(const QJsonValue& value, DocumentSettings& target);

// ---- Pages, masters, layers and guides ----

/// A numbering section with all its keys.
QJsonValue toJ(const Section& section);
/// A page; its own size and section only when it has them, "keepWithPrevious" only when true.
QJsonValue toJ(const Page& page);
/// A master with its pages.
QJsonValue toJ(const Master& master);
/// A layer with all its keys.
QJsonValue toJ(const Layer& layer);
/// A guide with all its keys.
QJsonValue toJ(const Guide& guide);

/// Reads a section over `target`.
void fromJ(const QJsonValue& value, Section& target);
/// Reads a page over `target`; an own size that is not positive is dropped (the document's size applies).
void fromJ(const QJsonValue& value, Page& target);
/// Reads a master over `target`.
void fromJ(const QJsonValue& value, Master& target);
/// Reads a layer over `target`.
void fromJ(const QJsonValue& value, Layer& target);
/// Reads a guide over `target`.
void fromJ(const QJsonValue& value, Guide& target);

// ---- Swatches and styles ----

/// A colour value: space and components, the spot name when set, the tint when not 1.
QJsonValue toJ(const qv::core::ColorValue& color);
/// A gradient stop with all its keys.
QJsonValue toJ(const GradientStop& stop);
/// A gradient: type and stops.
QJsonValue toJ(const Gradient& gradient);
/// A swatch with the keys of its kind.
QJsonValue toJ(const Swatch& swatch);
/// A character style.
QJsonValue toJ(const CharacterStyle& style);
/// A paragraph style.
QJsonValue toJ(const ParagraphStyle& style);
/// An object style.
QJsonValue toJ(const ObjectStyle& style);
/// A style sheet: each list only when not empty.
QJsonValue toJ(const StyleSheet& sheet);

/// Reads a colour value over `target` (missing keys keep what it held).
void fromJ(const QJsonValue& value, qv::core::ColorValue& target);
/// Reads a gradient stop over `target`.
void fromJ(const QJsonValue& value, GradientStop& target);
/// Reads a gradient over `target`.
void fromJ(const QJsonValue& value, Gradient& target);
/// Reads a swatch over `target`.
void fromJ(const QJsonValue& value, Swatch& target);
/// Reads a character style over `target`.
void fromJ(const QJsonValue& value, CharacterStyle& target);
/// Reads a paragraph style over `target`.
void fromJ(const QJsonValue& value, ParagraphStyle& target);
/// Reads an object style over `target`.
void fromJ(const QJsonValue& value, ObjectStyle& target);
/// Reads a style sheet over `target`; absent lists keep what it held.
void fromJ(const QJsonValue& value, StyleSheet& target);

/// Reads gradient stops, each from the stop defaults (a black CMYK stop).
void readList(const QJsonValue& value, QList<GradientStop>& target);

// ---- Character and paragraph properties ----

/// The set fields of a character property set; {} when empty.
QJsonValue toJ(const CharProps& props);
/// The set fields of a paragraph property set; {} when empty.
QJsonValue toJ(const ParaProps& props);
/// A paragraph rule with all eight keys.
QJsonValue toJ(const ParaRule& rule);
/// A tab stop with all four keys.
QJsonValue toJ(const qv::core::TabStop& stop);

/// Reads the keys present into `target` (not cleared first: callers pass an empty set).
void fromJ(const QJsonValue& value, CharProps& target);
/// Reads the keys present into `target` (not cleared first: callers pass an empty set).
void fromJ(const QJsonValue& value, ParaProps& target);
/// Reads a paragraph rule over `target`.
void fromJ(const QJsonValue& value, ParaRule& target);
/// Reads a tab stop over `target`.
void fromJ(const QJsonValue& value, qv::core::TabStop& target);

/// Reads an optional tab stop list property (set to no stops when it is no array).
void readField(JsonObjectCursor& cursor, const char* key, std::optional<qv::core::TabStops>& target);

// ---- Object properties ----

/// The set fields of an object property set; {} when empty.
QJsonValue toJ(const ObjectProps& props);
/// A paint with all its keys.
QJsonValue toJ(const Paint& paint);
/// The four corners as an array of four objects.
QJsonValue toJ(const CornerOptions& corners);
/// A drop shadow with all its keys.
QJsonValue toJ(const DropShadow& shadow);
/// A text wrap with all its keys.
QJsonValue toJ(const TextWrap& wrap);
/// Text frame options with all their keys.
QJsonValue toJ(const TextFrameOptions& options);

/// Reads the keys present into `target` (not cleared first: callers pass an empty set).
void fromJ(const QJsonValue& value, ObjectProps& target);
/// Reads a paint over `target`.
void fromJ(const QJsonValue& value, Paint& target);
/// Reads four corners over `target`; anything but four elements warns and keeps them.
void fromJ(const QJsonValue& value, CornerOptions& target);
/// Reads a drop shadow over `target`.
void fromJ(const QJsonValue& value, DropShadow& target);
/// Reads a text wrap over `target`.
void fromJ(const QJsonValue& value, TextWrap& target);
/// Reads text frame options over `target`.
void fromJ(const QJsonValue& value, TextFrameOptions& target);

// ---- Page objects ----

/// A path point with all four keys.
QJsonValue toJ(const PathPoint& point);
/// A subpath: points and closed.
QJsonValue toJ(const Subpath& subpath);
/// An image link with all six keys, as held (relative paths are the document writer's business).
QJsonValue toJ(const ImageLink& link);
/// Fitting options with all four keys.
QJsonValue toJ(const FrameFitting& fitting);
/// An image placement with all its keys.
QJsonValue toJ(const ImagePlacement& image);
/// Text on a path with all six keys.
QJsonValue toJ(const TextPathOptions& textPath);
/// A page object; optional keys only when they differ from the default object.
QJsonValue toJ(const PageObject& object);

/// Reads a path point over `target`.
void fromJ(const QJsonValue& value, PathPoint& target);
/// Reads a subpath over `target`.
void fromJ(const QJsonValue& value, Subpath& target);
/// Reads an image link over `target`.
void fromJ(const QJsonValue& value, ImageLink& target);
/// Reads fitting options over `target`.
void fromJ(const QJsonValue& value, FrameFitting& target);
/// Reads an image placement over `target`.
void fromJ(const QJsonValue& value, ImagePlacement& target);
/// Reads text on a path over `target`.
void fromJ(const QJsonValue& value, TextPathOptions& target);
/// Reads a page object over `target`, which holds the default page object.
void fromJ(const QJsonValue& value, PageObject& target);

// ---- Stories ----

/// A story: its text with runs, one record per paragraph, the end attribute and anchors.
QJsonValue toJ(const Story& story);
/// Reads a story into `target`, a freshly constructed story, rebuilding its text store.
void fromJ(const QJsonValue& value, Story& target);
/// The same, with the story's text given apart from its record, which holds none.
void fromJ(const QJsonValue& value, QString text, Story& target);

// ---- Tables and embedded files ----

/// Most bytes one embedded file may hold once decoded.
inline constexpr qint64 kMaxEmbeddedFileBytes = 256LL * 1024 * 1024;

/// A table stroke with all four keys.
QJsonValue toJ(const BorderLine& stroke);
/// A row with both keys.
QJsonValue toJ(const TableRow& row);
/// A cell with all its keys.
QJsonValue toJ(const TableCell& cell);
/// A table with every key.
QJsonValue toJ(const Table& table);
/// One embedded file under its id, the data in Base64.
QJsonValue embeddedFileToJ(qv::core::Id id, const EmbeddedFile& file);
/// Embedded files as an array in ascending id, the data in Base64.
QJsonValue toJ(const QMap<qv::core::Id, EmbeddedFile>& embedded);

/// Reads a stroke over its current values.
void fromJ(const QJsonValue& value, BorderLine& target);
/// Reads a row over `target`.
void fromJ(const QJsonValue& value, TableRow& target);
/// Reads a cell over `target`.
void fromJ(const QJsonValue& value, TableCell& target);
/// Reads a table over `target`, which holds the defaults; a grid past the table limits is cut, since
/// a tiny file could otherwise demand billions of cells.
void fromJ(const QJsonValue& value, Table& target);
/// Reads a table from `cursor`, its "rows" and "cells" from `rows` and `cells` where those lists
/// were sliced out of the record (null: as the record holds them).
void readTable(JsonObjectCursor& cursor, Table& target, JsonElements* rows, JsonElements* cells);
/// Adds the embedded files of an array to `target`; entries without id are dropped, repeats replace.
void fromJ(const QJsonValue& value, QMap<qv::core::Id, EmbeddedFile>& target);

/// Cuts rows and columns to the table limits and to `maxCells` (`cutTableToLimits`), with a warning;
/// returns whether anything was cut.
bool limitTableCells(Table& table, qint64 maxCells);

// ---- Rules shared by every record type ----
// Declared after every record's toJ and fromJ so that the constraints see them all.

/// A record type with a writer `toJ(record)`.
template<typename T> concept JsonWritableRecord = requires(const T& record) {
    { toJ(record) } -> std::same_as<QJsonValue>;
};

/// A record type with a reader `fromJ(value, target)` that reads over the target's current values.
template<typename T> concept JsonReadableRecord = requires(const QJsonValue& value, T& target) {
    fromJ(value, target);
};

/// Records as an array in list order.
template<JsonWritableRecord T> QJsonValue toJ(const QList<T>& records)
{
    QJsonArray array;
    for (const T& record : records)
        array.append(toJ(record));
    return array;
}

/// Records of a chunked list as an array in list order.
template<JsonWritableRecord T> QJsonValue toJ(const qv::core::ChunkedList<T>& records)
{
    QJsonArray array;
    for (const T& record : records)
        array.append(toJ(record));
    return array;
}

/// Reads records, each from a default-constructed one (types with other defaults overload this).
template<JsonReadableRecord T> void readList(const QJsonValue& value, QList<T>& target)
{
    readListWith(value, target, [](const QJsonValue& element, T& record) { fromJ(element, record); });
}

/// Reads a record field over its current values.
template<JsonReadableRecord T> void readField(JsonObjectCursor& cursor, const char* key, T& target)
{
    readFieldWith(cursor, key, [&](const QJsonValue& value) { fromJ(value, target); });
}

/// Reads a record list field.
template<JsonReadableRecord T> void readField(JsonObjectCursor& cursor, const char* key, QList<T>& target)
{
    readFieldWith(cursor, key, [&](const QJsonValue& value) { readList(value, target); });
}

/// Reads a record list field into a chunked list.
template<JsonReadableRecord T>
void readField(JsonObjectCursor& cursor, const char* key, qv::core::ChunkedList<T>& target)
{
    readFieldWith(cursor, key, [&](const QJsonValue& value) {
        QList<T> records;
        readList(value, records);
        target = qv::core::ChunkedList<T>(records);
    });
}

/// Reads an optional record property: a present key always sets it, from a default record.
template<JsonReadableRecord T>
void readField(JsonObjectCursor& cursor, const char* key, std::optional<T>& target)
{
    readOptionalWith(
        cursor, key, target, T(), [](const QJsonValue& value, T& record) { fromJ(value, record); });
}

// ---- Writers of optional property fields ----

/// Inserts `key` when `field` is set, encoded by `encode`.
template<typename T, typename Encode>
void putOptional(QJsonObject& object, const char* key, const std::optional<T>& field, Encode encode)
{
    if (field)
        object.insert(QLatin1StringView(key), encode(*field));
}

/// Inserts `key` when `field` is set, as a plain JSON value.
template<typename T> void put(QJsonObject& object, const char* key, const std::optional<T>& field)
{
    putOptional(object, key, field, [](const T& value) { return QJsonValue(value); });
}

/// Inserts `key` when `field` is set, as an id.
inline void putId(QJsonObject& object, const char* key, const std::optional<qv::core::Id>& field)
{
    putOptional(object, key, field, [](qv::core::Id id) { return idToJ(id); });
}

/// Inserts `key` when `field` is set, through the value's own writer (structured values,
/// enumerations, lists).
template<typename T> void putWritten(QJsonObject& object, const char* key, const std::optional<T>& field)
{
    putOptional(object, key, field, [](const T& value) { return toJ(value); });
}

} // namespace qv::model
