// Swatch, colour value, gradient and style records, and the style sheet that
// bundles the four lists in clipboard payloads.

#include "model/format/RecordJson.h"

namespace qv::model {

namespace {

/// The colour a gradient stop has when its "color" is missing: CMYK black.
qv::core::ColorValue defaultStopColor()
{
    // Only the space and the components are set below; spot name and tint stay as a new ColorValue
    // has them.
    qv::core::ColorValue color;
    color.space = qv::core::ColorSpace::cmyk;
    // The order is cyan, magenta, yellow, black on a scale from 0 to 1, so the single 1 in fourth
    // place is full black ink.
    color.c = { 0, 0, 0, 1 };
    return color;
}

/// A gradient stop as its reader starts it.
GradientStop defaultStop()
{
    // Swatch, tint, position and midpoint keep the values of a new GradientStop; the colour is the
    // one field that differs for reading.
    GradientStop stop;
    stop.color = defaultStopColor();
    return stop;
}

} // namespace

// ---- Writers ----

QJsonValue toJ(const qv::core::ColorValue& color)
{
    // Four components are written whatever the space, because the reader asks for exactly four
    // numbers and takes none of them otherwise.
    QJsonObject object {
        { QStringLiteral("space"), toJ(color.space) },
        { QStringLiteral("c"), QJsonArray { color.c[0], color.c[1], color.c[2], color.c[3] } },
    };
    // An empty spot name is left out, and the reader then keeps what its target holds, so a round
    // trip relies on a target whose name starts out empty.
    if (!color.spot.isEmpty())
        object.insert(QStringLiteral("spot"), color.spot);
    // The comparison is exact: 1.0 is left out, while 0.999 is written. The reading target must
    // therefore start with a tint of 1.0 for a full tint to come back.
    if (color.tint != 1.0)
        object.insert(QStringLiteral("tint"), color.tint);
    return object;
}

QJsonValue toJ(const GradientStop& stop)
{
    // The stop has a tint apart from the one inside its colour. A stop at tint 0.5 whose colour
    // has tint 1.0 gives "tint":0.5 here and no "tint" inside "color".
    return QJsonObject {
        { QStringLiteral("swatch"), idToJ(stop.swatch) },
        { QStringLiteral("color"), toJ(stop.color) },
        { QStringLiteral("tint"), stop.tint },
        { QStringLiteral("position"), stop.position },
        { QStringLiteral("midpoint"), stop.midpoint },
    };
}

// Stops go out in list order, not sorted by position; each one carries its own "position".
QJsonValue toJ(const Gradient& gradient)
{
    return QJsonObject {
        { QStringLiteral("type"), toJ(gradient.type) },
        { QStringLiteral("stops"), toJ(gradient.stops) },
    };
}

QJsonValue toJ(const Swatch& swatch)
{
    QJsonObject object {
        { QStringLiteral("id"), idToJ(swatch.id) },
        { QStringLiteral("name"), swatch.name },
        { QStringLiteral("kind"), toJ(swatch.kind) },
    };
    // The kind decides which value fields are written. Values left in fields that belong to
    // another kind are dropped on saving, so they do not survive a round trip.
    switch (swatch.kind) {
    case SwatchKind::tint:
        // A tint swatch refers to its base by id and writes no colour of its own, so its colour
        // can only be worked out with the base swatch at hand.
        object.insert(QStringLiteral("base"), idToJ(swatch.base));
        object.insert(QStringLiteral("tint"), swatch.tint);
        break;
    case SwatchKind::gradient:
        object.insert(QStringLiteral("gradient"), toJ(swatch.gradient));
        break;
    default:
        // Every other kind, a kind known only by number included, carries its colour.
        object.insert(QStringLiteral("color"), toJ(swatch.color));
        break;
    }
    return object;
}

// The parent is stored as an id and "props" holds this style's own properties; nothing inherited
// is merged in here.
QJsonValue toJ(const CharacterStyle& style)
{
    return QJsonObject {
        { QStringLiteral("id"), idToJ(style.id) },
        { QStringLiteral("name"), style.name },
        { QStringLiteral("basedOn"), idToJ(style.basedOn) },
        { QStringLiteral("shortcut"), style.shortcut },
        { QStringLiteral("props"), toJ(style.props) },
    };
}

// Character and paragraph properties are two separate objects, "chars" and "para", where the other
// two style records have a single "props".
QJsonValue toJ(const ParagraphStyle& style)
{
    return QJsonObject {
        { QStringLiteral("id"), idToJ(style.id) },
        { QStringLiteral("name"), style.name },
        { QStringLiteral("basedOn"), idToJ(style.basedOn) },
        { QStringLiteral("nextStyle"), idToJ(style.nextStyle) },
        { QStringLiteral("shortcut"), style.shortcut },
        { QStringLiteral("chars"), toJ(style.chars) },
        { QStringLiteral("para"), toJ(style.para) },
    };
}

QJsonValue toJ(const ObjectStyle& style)
{
    return QJsonObject {
        { QStringLiteral("id"), idToJ(style.id) },
        { QStringLiteral("name"), style.name },
        { QStringLiteral("basedOn"), idToJ(style.basedOn) },
        { QStringLiteral("shortcut"), style.shortcut },
        { QStringLiteral("props"), toJ(style.props) },
    };
}

QJsonValue toJ(const StyleSheet& sheet)
{
    // Empty lists are skipped, so a sheet with only paragraph styles has one key and an empty
    // sheet becomes {}.
    QJsonObject object;
    if (!sheet.swatches.isEmpty())
        object.insert(QStringLiteral("swatches"), toJ(sheet.swatches));
    if (!sheet.paragraphStyles.isEmpty())
        object.insert(QStringLiteral("paragraphStyles"), toJ(sheet.paragraphStyles));
    if (!sheet.characterStyles.isEmpty())
        object.insert(QStringLiteral("characterStyles"), toJ(sheet.characterStyles));
    if (!sheet.objectStyles.isEmpty())
        object.insert(QStringLiteral("objectStyles"), toJ(sheet.objectStyles));
    return object;
}

// ---- Record readers ----

void fromJ(const QJsonValue& value, qv::core::ColorValue& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "space", target.space);
    // The components are checked as a whole, so their warning names the colour value itself.
    if (cursor.contains("c")) {
        // The numbers land in a local buffer first, so a "c" that cannot be read as four numbers
        // leaves the target's components untouched instead of half replaced.
        double components[4];
        if (readNumbers(cursor.claim("c"), 4, components)) {
            for (int i = 0; i < 4; ++i)
                target.c[static_cast<size_t>(i)] = components[i];
        }
    }
    readField(cursor, "spot", target.spot);
    readField(cursor, "tint", target.tint);
}

void fromJ(const QJsonValue& value, GradientStop& target)
{
    // Relies on the caller for the defaults: a stop without "color" keeps the colour it came in
    // with, which readList below sets to black.
    JsonObjectCursor cursor(value);
    readField(cursor, "swatch", target.swatch);
    readField(cursor, "color", target.color);
    readField(cursor, "tint", target.tint);
    readField(cursor, "position", target.position);
    readField(cursor, "midpoint", target.midpoint);
}

void fromJ(const QJsonValue& value, Gradient& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "type", target.type);
    readField(cursor, "stops", target.stops);
}

void fromJ(const QJsonValue& value, Swatch& target)
{
    // Every possible field is asked for without a look at the kind. The writer emits just those
    // that fit, and the absent ones leave the target as it was.
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    readField(cursor, "name", target.name);
    readField(cursor, "kind", target.kind);
    readField(cursor, "base", target.base);
    readField(cursor, "tint", target.tint);
    readField(cursor, "gradient", target.gradient);
    readField(cursor, "color", target.color);
}

void fromJ(const QJsonValue& value, CharacterStyle& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    readField(cursor, "name", target.name);
    readField(cursor, "basedOn", target.basedOn);
    readField(cursor, "shortcut", target.shortcut);
    readField(cursor, "props", target.props);
}

void fromJ(const QJsonValue& value, ParagraphStyle& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    readField(cursor, "name", target.name);
    readField(cursor, "basedOn", target.basedOn);
    readField(cursor, "nextStyle", target.nextStyle);
    readField(cursor, "shortcut", target.shortcut);
    readField(cursor, "chars", target.chars);
    readField(cursor, "para", target.para);
}

void fromJ(const QJsonValue& value, ObjectStyle& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    readField(cursor, "name", target.name);
    readField(cursor, "basedOn", target.basedOn);
    readField(cursor, "shortcut", target.shortcut);
    readField(cursor, "props", target.props);
}

void fromJ(const QJsonValue& value, StyleSheet& target)
{
    // A list missing from the payload was empty when written, so start from an empty StyleSheet;
    // otherwise the old entries would stay.
    JsonObjectCursor cursor(value);
    readField(cursor, "swatches", target.swatches);
    readField(cursor, "paragraphStyles", target.paragraphStyles);
    readField(cursor, "characterStyles", target.characterStyles);
    readField(cursor, "objectStyles", target.objectStyles);
}

// ---- Lists and fields ----

void readList(const QJsonValue& value, QList<GradientStop>& target)
{
    readListWith(value, target, [](const QJsonValue& element, GradientStop& stop) {
        // The defaults must go in before fromJ, which overwrites only the keys it finds. For
        // {"position":0.5} the stop ends up black at 0.5; in the reverse order the position would
        // be wiped again.
        stop = defaultStop();
        fromJ(element, stop);
    });
}

} // namespace qv::model
