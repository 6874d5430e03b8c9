// The "settings" record of the document and its sub-records. Every key is
// always written; the reader takes each value unchecked.

#include "model/format/RecordJson.h"

namespace qv::model {

// ---- Writers ----

QJsonValue toJ(const qv::core::Sides& sides)
{
    // Qt keeps the members of a QJsonObject sorted by key, so the order of the entries here does
    // not show in the output: these four come out as bottom, left, right, top. The edges are told
    // apart by key alone, never by place.
    return QJsonObject {
        { QStringLiteral("top"), sides.top },
        { QStringLiteral("bottom"), sides.bottom },
        { QStringLiteral("left"), sides.left },
        { QStringLiteral("right"), sides.right },
    };
}

// The two keys must match the ones the fromJ for Columns asks for, letter for letter. The compiler
// does not check the pair, and a key spelled differently on one side would leave the field at its
// starting value after reading.
QJsonValue toJ(const Columns& columns)
{
    // Column widths are not part of the record; it holds just the number of columns and the gap,
    // for example {"count":3,"gutter":12}.
    return QJsonObject {
        { QStringLiteral("count"), columns.count },
        { QStringLiteral("gutter"), columns.gutter },
    };
}

// Numbers convert straight to a QJsonValue, while the reference point and the two colours go
// through their own toJ overloads. A new member has to be of a type QJsonValue can be built from,
// or needs such an overload.
QJsonValue toJ(const GridSettings& grid)
{
    return QJsonObject {
        { QStringLiteral("baselineStart"), grid.baselineStart },
        { QStringLiteral("baselineIncrement"), grid.baselineIncrement },
        { QStringLiteral("baselineRelativeTo"), toJ(grid.baselineRelativeTo) },
        { QStringLiteral("baselineColor"), toJ(grid.baselineColor) },
        { QStringLiteral("baselineViewThreshold"), grid.baselineViewThreshold },
        { QStringLiteral("gridEveryH"), grid.gridEveryH },
        { QStringLiteral("subdivisionsH"), grid.subdivisionsH },
        { QStringLiteral("gridEveryV"), grid.gridEveryV },
        { QStringLiteral("subdivisionsV"), grid.subdivisionsV },
        { QStringLiteral("gridColor"), toJ(grid.gridColor) },
    };
}

// The profiles are stored as the plain values the settings hold; no profile data is embedded by
// this record. The "intent" key lives inside this object, so it does not clash with the "intent"
// that DocumentSettings writes one level up.
QJsonValue toJ(const ColorSettings& color)
{
    return QJsonObject {
        { QStringLiteral("rgbProfile"), color.rgbProfile },
        { QStringLiteral("cmykProfile"), color.cmykProfile },
        { QStringLiteral("intent"), toJ(color.intent) },
        { QStringLiteral("blackPointCompensation"), color.blackPointCompensation },
        { QStringLiteral("blackOverprints"), color.blackOverprints },
    };
}

// The limits are written whatever "on" says, so a document saved with the checks switched off gets
// its chosen values back when they are switched on again after loading.
QJsonValue toJ(const PreflightSettings& preflight)
{
    return QJsonObject {
        { QStringLiteral("on"), preflight.on },
        { QStringLiteral("profile"), preflight.profile },
        { QStringLiteral("minImagePpi"), preflight.minImagePpi },
        { QStringLiteral("forbidRgb"), preflight.forbidRgb },
        { QStringLiteral("minStrokeWeight"), preflight.minStrokeWeight },
        { QStringLiteral("minTextSize"), preflight.minTextSize },
        { QStringLiteral("maxSpotColors"), preflight.maxSpotColors },
        { QStringLiteral("safeZone"), preflight.safeZone },
    };
}

// The two styles and the rule's swatch are written as ids through idToJ, not as copies, so the
// record means something only together with the style and swatch lists those ids point into. As
// with preflight, the rule's measures are written even when "ruleOn" is false, which keeps them
// across a save.
QJsonValue toJ(const FootnoteOptions& footnotes)
{
    return QJsonObject {
        { QStringLiteral("style"), toJ(footnotes.style) },
        { QStringLiteral("startAt"), footnotes.startAt },
        { QStringLiteral("restart"), toJ(footnotes.restart) },
        { QStringLiteral("prefix"), footnotes.prefix },
        { QStringLiteral("suffix"), footnotes.suffix },
        { QStringLiteral("markerPosition"), toJ(footnotes.markerPosition) },
        { QStringLiteral("markerCharStyle"), idToJ(footnotes.markerCharStyle) },
        { QStringLiteral("paragraphStyle"), idToJ(footnotes.paragraphStyle) },
        { QStringLiteral("separator"), footnotes.separator },
        { QStringLiteral("spaceBeforeFirst"), footnotes.spaceBeforeFirst },
        { QStringLiteral("spaceBetween"), footnotes.spaceBetween },
        { QStringLiteral("allowSplit"), footnotes.allowSplit },
        { QStringLiteral("ruleOn"), footnotes.ruleOn },
        { QStringLiteral("ruleWeight"), footnotes.ruleWeight },
        { QStringLiteral("ruleSwatch"), idToJ(footnotes.ruleSwatch) },
        { QStringLiteral("ruleTint"), footnotes.ruleTint },
        { QStringLiteral("ruleWidth"), footnotes.ruleWidth },
        { QStringLiteral("ruleLeftIndent"), footnotes.ruleLeftIndent },
        { QStringLiteral("ruleOffset"), footnotes.ruleOffset },
    };
}

// The "level" number is stored in the record and is not derived from its place in the list. Two
// entries may therefore share a level, or stand in any order, and still come back as they were.
// Both styles and the page number's character style are references by id.
QJsonValue toJ(const TocLevel& level)
{
    return QJsonObject {
        { QStringLiteral("paragraphStyle"), idToJ(level.paragraphStyle) },
        { QStringLiteral("level"), level.level },
        { QStringLiteral("entryStyle"), idToJ(level.entryStyle) },
        { QStringLiteral("pageNumber"), level.pageNumber },
        { QStringLiteral("separator"), level.separator },
        { QStringLiteral("pageNumberCharStyle"), idToJ(level.pageNumberCharStyle) },
    };
}

// The nested "levels" list keeps its order, and the story is given by id only: its text is not
// part of this record.
QJsonValue toJ(const TocSpec& toc)
{
    return QJsonObject {
        { QStringLiteral("id"), idToJ(toc.id) },
        { QStringLiteral("name"), toc.name },
        { QStringLiteral("title"), toc.title },
        { QStringLiteral("titleStyle"), idToJ(toc.titleStyle) },
        { QStringLiteral("levels"), toJ(toc.levels) },
        { QStringLiteral("includeHiddenLayers"), toc.includeHiddenLayers },
        { QStringLiteral("story"), idToJ(toc.story) },
    };
}

// Top of the settings tree: the nested settings go through their own toJ and become nested
// objects, while plain values sit directly in this one. It touches nothing but its argument, so
// the same settings give the same JSON.
QJsonValue toJ(const DocumentSettings& settings)
{
    // A new setting needs an entry here and a readField line with the same key in the matching
    // fromJ at the end of the file. With only this half, the value would be saved but would fall
    // back to its starting value on the next load.
    return QJsonObject {
        { QStringLiteral("title"), settings.title },
        { QStringLiteral("intent"), toJ(settings.intent) },
        { QStringLiteral("pageSize"), toJ(settings.pageSize) },
        { QStringLiteral("facingPages"), settings.facingPages },
        { QStringLiteral("allowShuffle"), settings.allowShuffle },
        { QStringLiteral("startPageNumber"), settings.startPageNumber },
        { QStringLiteral("margins"), toJ(settings.margins) },
        { QStringLiteral("columns"), toJ(settings.columns) },
        { QStringLiteral("bleed"), toJ(settings.bleed) },
        { QStringLiteral("slug"), toJ(settings.slug) },
        { QStringLiteral("horizontalUnit"), toJ(settings.horizontalUnit) },
        { QStringLiteral("verticalUnit"), toJ(settings.verticalUnit) },
        { QStringLiteral("grid"), toJ(settings.grid) },
        { QStringLiteral("color"), toJ(settings.color) },
        { QStringLiteral("preflight"), toJ(settings.preflight) },
        { QStringLiteral("displayQuality"), toJ(settings.displayQuality) },
        { QStringLiteral("footnotes"), toJ(settings.footnotes) },
        { QStringLiteral("tocs"), toJ(settings.tocs) },
        { QStringLiteral("hyphenationExceptions"), toJ(settings.hyphenationExceptions) },
        { QStringLiteral("defaultLanguage"), settings.defaultLanguage },
        { QStringLiteral("guidesLocked"), settings.guidesLocked },
        { QStringLiteral("marginColor"), toJ(settings.marginColor) },
        { QStringLiteral("columnColor"), toJ(settings.columnColor) },
        { QStringLiteral("guideColor"), toJ(settings.guideColor) },
    };
}

// ---- Record readers ----

void fromJ(const QJsonValue& value, qv::core::Sides& target)
{
    // Values are fetched by key, so the order of the lines need not follow the order of the
    // members in the JSON. A missing key leaves its field as the caller set it: reading {"top":10}
    // into sides that are all 5 gives top 10 and 5 for the other three.
    JsonObjectCursor cursor(value);
    readField(cursor, "top", target.top);
    readField(cursor, "bottom", target.bottom);
    readField(cursor, "left", target.left);
    readField(cursor, "right", target.right);
}

// Fills an existing object instead of returning a new one, so the caller decides the defaults by
// what it passes in.
void fromJ(const QJsonValue& value, Columns& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "count", target.count);
    readField(cursor, "gutter", target.gutter);
}

void fromJ(const QJsonValue& value, GridSettings& target)
{
    // The cursor covers this one object only; the colours and the reference point are read from
    // their members by the readField overloads for their types.
    JsonObjectCursor cursor(value);
    readField(cursor, "baselineStart", target.baselineStart);
    readField(cursor, "baselineIncrement", target.baselineIncrement);
    readField(cursor, "baselineRelativeTo", target.baselineRelativeTo);
    readField(cursor, "baselineColor", target.baselineColor);
    readField(cursor, "baselineViewThreshold", target.baselineViewThreshold);
    readField(cursor, "gridEveryH", target.gridEveryH);
    readField(cursor, "subdivisionsH", target.subdivisionsH);
    readField(cursor, "gridEveryV", target.gridEveryV);
    readField(cursor, "subdivisionsV", target.subdivisionsV);
    readField(cursor, "gridColor", target.gridColor);
}

// Counterpart of the ColorSettings writer. Profile values are taken over as they stand; nothing
// here looks up whether such a profile exists on the machine.
void fromJ(const QJsonValue& value, ColorSettings& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "rgbProfile", target.rgbProfile);
    readField(cursor, "cmykProfile", target.cmykProfile);
    readField(cursor, "intent", target.intent);
    readField(cursor, "blackPointCompensation", target.blackPointCompensation);
    readField(cursor, "blackOverprints", target.blackOverprints);
}

// Reads the limits without regard to "on", in line with the writer, so a switched-off setup is
// restored in full.
void fromJ(const QJsonValue& value, PreflightSettings& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "on", target.on);
    readField(cursor, "profile", target.profile);
    readField(cursor, "minImagePpi", target.minImagePpi);
    readField(cursor, "forbidRgb", target.forbidRgb);
    readField(cursor, "minStrokeWeight", target.minStrokeWeight);
    readField(cursor, "minTextSize", target.minTextSize);
    readField(cursor, "maxSpotColors", target.maxSpotColors);
    readField(cursor, "safeZone", target.safeZone);
}

// The ids are stored without being looked up, so this reader does not depend on styles or swatches
// having been loaded before it.
void fromJ(const QJsonValue& value, FootnoteOptions& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "style", target.style);
    readField(cursor, "startAt", target.startAt);
    readField(cursor, "restart", target.restart);
    readField(cursor, "prefix", target.prefix);
    // Prefix and suffix are kept apart from the numbering style, so the marker text is not stored
    // ready-made; it has to be put together from "style", "startAt" and these two.
    readField(cursor, "suffix", target.suffix);
    readField(cursor, "markerPosition", target.markerPosition);
    readField(cursor, "markerCharStyle", target.markerCharStyle);
    readField(cursor, "paragraphStyle", target.paragraphStyle);
    readField(cursor, "separator", target.separator);
    readField(cursor, "spaceBeforeFirst", target.spaceBeforeFirst);
    readField(cursor, "spaceBetween", target.spaceBetween);
    readField(cursor, "allowSplit", target.allowSplit);
    readField(cursor, "ruleOn", target.ruleOn);
    readField(cursor, "ruleWeight", target.ruleWeight);
    readField(cursor, "ruleSwatch", target.ruleSwatch);
    readField(cursor, "ruleTint", target.ruleTint);
    readField(cursor, "ruleWidth", target.ruleWidth);
    readField(cursor, "ruleLeftIndent", target.ruleLeftIndent);
    readField(cursor, "ruleOffset", target.ruleOffset);
}

// Runs for a single entry of a table of contents and knows nothing of its neighbours, so an order
// or uniqueness rule among levels could not be enforced here.
void fromJ(const QJsonValue& value, TocLevel& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "paragraphStyle", target.paragraphStyle);
    readField(cursor, "level", target.level);
    readField(cursor, "entryStyle", target.entryStyle);
    readField(cursor, "pageNumber", target.pageNumber);
    readField(cursor, "separator", target.separator);
    readField(cursor, "pageNumberCharStyle", target.pageNumberCharStyle);
}

void fromJ(const QJsonValue& value, TocSpec& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    readField(cursor, "name", target.name);
    readField(cursor, "title", target.title);
    readField(cursor, "titleStyle", target.titleStyle);
    // The list is read into the field as a whole; its elements are TocLevel records in file order,
    // which is the order the writer put them in.
    readField(cursor, "levels", target.levels);
    readField(cursor, "includeHiddenLayers", target.includeHiddenLayers);
    readField(cursor, "story", target.story);
}

// Mirrors the DocumentSettings writer key by key. Since an absent key keeps the value already in
// the target, pass a freshly built DocumentSettings; reusing one from another document would let
// its values show through for keys the record lacks.
void fromJ(const QJsonValue& value, DocumentSettings& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "title", target.title);
    // This is the document's own intent; the one belonging to colour conversion is read from
    // inside "color".
    readField(cursor, "intent", target.intent);
    readField(cursor, "pageSize", target.pageSize);
    readField(cursor, "facingPages", target.facingPages);
    readField(cursor, "allowShuffle", target.allowShuffle);
    readField(cursor, "startPageNumber", target.startPageNumber);
    readField(cursor, "margins", target.margins);
    readField(cursor, "columns", target.columns);
    readField(cursor, "bleed", target.bleed);
    readField(cursor, "slug", target.slug);
    readField(cursor, "horizontalUnit", target.horizontalUnit);
    readField(cursor, "verticalUnit", target.verticalUnit);
    // From here on whole sub-records alternate with single values. A sub-record that is present
    // but incomplete fills only the fields it names, and the rest of that sub-record keeps its
    // starting values.
    readField(cursor, "grid", target.grid);
    readField(cursor, "color", target.color);
    readField(cursor, "preflight", target.preflight);
    readField(cursor, "displayQuality", target.displayQuality);
    readField(cursor, "footnotes", target.footnotes);
    readField(cursor, "tocs", target.tocs);
    readField(cursor, "hyphenationExceptions", target.hyphenationExceptions);
    readField(cursor, "defaultLanguage", target.defaultLanguage);
    readField(cursor, "guidesLocked", target.guidesLocked);
    readField(cursor, "marginColor", target.marginColor);
    readField(cursor, "columnColor", target.columnColor);
    readField(cursor, "guideColor", target.guideColor);
}

} // namespace qv::model
