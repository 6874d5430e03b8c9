// The object property set and its structured values: paints, corners, drop
// shadows, text wrap and text frame options. Structured values are written
// whole and read over their type's default.

#include "model/format/RecordJson.h"

namespace qv::model {

namespace {

/// Number of corners a "corners" array must hold.
constexpr qsizetype kCornerCount = 4;

} // namespace

// ---- Writers ----

QJsonValue toJ(const ObjectProps& p)
{
    // QJsonObject keeps its members sorted by key, so the order of these lines has no effect on
    // the written text. The key strings are what matters: each must match the one
    // fromJ(ObjectProps) reads, or the property is lost between saving and loading.
    QJsonObject o;
    putWritten(o, "fill", p.fill);
    putWritten(o, "stroke", p.stroke);
    put(o, "strokeWeight", p.strokeWeight);
    putWritten(o, "strokeAlign", p.strokeAlign);
    putWritten(o, "join", p.join);
    putWritten(o, "cap", p.cap);
    put(o, "miterLimit", p.miterLimit);
    putWritten(o, "strokeType", p.strokeType);
    putWritten(o, "dash", p.dash);
    putWritten(o, "gapColor", p.gapColor);
    putWritten(o, "startArrow", p.startArrow);
    putWritten(o, "endArrow", p.endArrow);
    putWritten(o, "corners", p.corners);
    put(o, "opacity", p.opacity);
    putWritten(o, "blendMode", p.blendMode);
    putWritten(o, "shadow", p.shadow);
    put(o, "overprintFill", p.overprintFill);
    put(o, "overprintStroke", p.overprintStroke);
    putWritten(o, "textWrap", p.textWrap);
    putWritten(o, "textFrame", p.textFrame);
    // The paragraph style is stored as an id, a reference to a record kept elsewhere, and not as a
    // nested style.
    putId(o, "paragraphStyle", p.paragraphStyle);
    put(o, "startArrowScale", p.startArrowScale);
    put(o, "endArrowScale", p.endArrowScale);
    return o;
}

// Writes all five keys whatever their values, the gradient ones included. A paint in the text
// therefore does not depend on the defaults of Paint, which may change without altering documents
// already written.
QJsonValue toJ(const Paint& paint)
{
    return QJsonObject {
        { QStringLiteral("swatch"), idToJ(paint.swatch) },
        { QStringLiteral("tint"), paint.tint },
        { QStringLiteral("gradientAngle"), paint.gradientAngle },
        { QStringLiteral("gradientLength"), paint.gradientLength },
        { QStringLiteral("gradientCenter"), toJ(paint.gradientCenter) },
    };
}

// Writes the corners as a bare array in which position is the only identity: no name or index is
// stored. The order of the corners in CornerOptions is thus part of the format, and reordering
// them there would move every saved corner to another place.
QJsonValue toJ(const CornerOptions& corners)
{
    QJsonArray array;
    for (const CornerOptions::Corner& corner : corners.corners) {
        // A corner holds its own type beside its radius, so four corners with different shapes
        // survive a round trip. The two keys are the ones the loop in fromJ(CornerOptions) reads.
        array.append(QJsonObject {
            { QStringLiteral("type"), toJ(corner.type) },
            { QStringLiteral("radius"), corner.radius },
        });
    }
    return array;
}

// All eight keys are written even when "on" is false, so a shadow that is switched off keeps its
// colour, offset and blur through saving and loading and can be switched on again unchanged.
QJsonValue toJ(const DropShadow& shadow)
{
    return QJsonObject {
        { QStringLiteral("on"), shadow.on },
        { QStringLiteral("swatch"), idToJ(shadow.swatch) },
        { QStringLiteral("tint"), shadow.tint },
        { QStringLiteral("opacity"), shadow.opacity },
        { QStringLiteral("offset"), toJ(shadow.offset) },
        { QStringLiteral("blur"), shadow.blur },
        { QStringLiteral("spread"), shadow.spread },
        { QStringLiteral("mode"), toJ(shadow.mode) },
    };
}

// Enumerated values and the offsets go through their own toJ overloads, while the flag is stored
// as a JSON boolean. The offsets are written whatever the mode is, so they are still there when
// another mode is chosen later.
QJsonValue toJ(const TextWrap& wrap)
{
    return QJsonObject {
        { QStringLiteral("mode"), toJ(wrap.mode) },
        { QStringLiteral("offsets"), toJ(wrap.offsets) },
        { QStringLiteral("side"), toJ(wrap.side) },
        { QStringLiteral("invert"), wrap.invert },
    };
}

// Options are written without regard to whether another one puts them to use: "columnWidth" is
// there when "fixedColumnWidth" is false, and "firstBaselineMin" for every kind of first baseline.
// Leaving such values out would lose them on the next load.
QJsonValue toJ(const TextFrameOptions& options)
{
    return QJsonObject {
        { QStringLiteral("columns"), options.columns },
        { QStringLiteral("gutter"), options.gutter },
        { QStringLiteral("fixedColumnWidth"), options.fixedColumnWidth },
        { QStringLiteral("columnWidth"), options.columnWidth },
        { QStringLiteral("balanceColumns"), options.balanceColumns },
        { QStringLiteral("insets"), toJ(options.insets) },
        { QStringLiteral("verticalJustify"), toJ(options.verticalJustify) },
        { QStringLiteral("paragraphSpacingLimit"), options.paragraphSpacingLimit },
        { QStringLiteral("firstBaseline"), toJ(options.firstBaseline) },
        { QStringLiteral("firstBaselineMin"), options.firstBaselineMin },
        { QStringLiteral("autoSize"), toJ(options.autoSize) },
        { QStringLiteral("autoSizeAnchor"), toJ(options.autoSizeAnchor) },
        { QStringLiteral("ignoreTextWrap"), options.ignoreTextWrap },
    };
}

// ---- Readers ----

void fromJ(const QJsonValue& value, ObjectProps& p)
{
    // The fields are filled in place and nothing is reset first, so p should come in holding the
    // values that absent keys are to leave behind.
    JsonObjectCursor c(value);
    readField(c, "fill", p.fill);
    readField(c, "stroke", p.stroke);
    readField(c, "strokeWeight", p.strokeWeight);
    readField(c, "strokeAlign", p.strokeAlign);
    readField(c, "join", p.join);
    readField(c, "cap", p.cap);
    readField(c, "miterLimit", p.miterLimit);
    readField(c, "strokeType", p.strokeType);
    readField(c, "dash", p.dash);
    readField(c, "gapColor", p.gapColor);
    readField(c, "startArrow", p.startArrow);
    readField(c, "endArrow", p.endArrow);
    // The one structured property here that is stored as an array and not as an object; its reader
    // takes the array whole or rejects it whole when the number of corners is wrong.
    readField(c, "corners", p.corners);
    readField(c, "opacity", p.opacity);
    readField(c, "blendMode", p.blendMode);
    readField(c, "shadow", p.shadow);
    readField(c, "overprintFill", p.overprintFill);
    readField(c, "overprintStroke", p.overprintStroke);
    readField(c, "textWrap", p.textWrap);
    readField(c, "textFrame", p.textFrame);
    readField(c, "paragraphStyle", p.paragraphStyle);
    readField(c, "startArrowScale", p.startArrowScale);
    readField(c, "endArrowScale", p.endArrowScale);
}

// Counterpart of toJ(Paint). The target keeps its own value for a key the text does not hold,
// which is how a paint is read over its default.
void fromJ(const QJsonValue& value, Paint& paint)
{
    JsonObjectCursor c(value);
    readField(c, "swatch", paint.swatch);
    readField(c, "tint", paint.tint);
    readField(c, "gradientAngle", paint.gradientAngle);
    readField(c, "gradientLength", paint.gradientLength);
    readField(c, "gradientCenter", paint.gradientCenter);
}

// The array's length is settled before any corner is touched. An array of three corners gives a
// warning and leaves all four corners of the target as they were, so no mixture of read and old
// corners comes from a wrong count.
void fromJ(const QJsonValue& value, CornerOptions& corners)
{
    // toArray() gives an empty array for a value of another type, so calling it before the type
    // test does no harm; the size is then 0 and not 4, and the value is rejected either way.
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != kCornerCount) {
        JsonReadContext::warn(QStringLiteral("expected four corners"));
        return;
    }
    // The corner index is not put on the path: warnings name the "corners" key.
    for (qsizetype i = 0; i < kCornerCount; ++i) {
        // A reference, so the reads below write straight into the target. The cast suits the
        // container's unsigned index, and i runs from 0 to 3 only. An element lacking "radius"
        // keeps the radius this corner already had.
        CornerOptions::Corner& corner = corners.corners[static_cast<size_t>(i)];
        JsonObjectCursor c(array.at(i));
        readField(c, "type", corner.type);
        readField(c, "radius", corner.radius);
    }
}

// Mirrors toJ(DropShadow) key for key. The other fields are read even when "on" is false, as the
// writer stores them in that case too.
void fromJ(const QJsonValue& value, DropShadow& shadow)
{
    JsonObjectCursor c(value);
    readField(c, "on", shadow.on);
    readField(c, "swatch", shadow.swatch);
    readField(c, "tint", shadow.tint);
    readField(c, "opacity", shadow.opacity);
    readField(c, "offset", shadow.offset);
    readField(c, "blur", shadow.blur);
    readField(c, "spread", shadow.spread);
    readField(c, "mode", shadow.mode);
}

// Reads the four keys independently of one another: the offsets are taken whatever "mode" says, in
// step with the writer.
void fromJ(const QJsonValue& value, TextWrap& wrap)
{
    JsonObjectCursor c(value);
    readField(c, "mode", wrap.mode);
    readField(c, "offsets", wrap.offsets);
    readField(c, "side", wrap.side);
    readField(c, "invert", wrap.invert);
}

// A new text frame option needs a line here and one in toJ(TextFrameOptions) under the same key; a
// line in only one of them makes the option fall back to its default after a load.
void fromJ(const QJsonValue& value, TextFrameOptions& options)
{
    JsonObjectCursor c(value);
    readField(c, "columns", options.columns);
    readField(c, "gutter", options.gutter);
    readField(c, "fixedColumnWidth", options.fixedColumnWidth);
    readField(c, "columnWidth", options.columnWidth);
    readField(c, "balanceColumns", options.balanceColumns);
    readField(c, "insets", options.insets);
    readField(c, "verticalJustify", options.verticalJustify);
    readField(c, "paragraphSpacingLimit", options.paragraphSpacingLimit);
    readField(c, "firstBaseline", options.firstBaseline);
    readField(c, "firstBaselineMin", options.firstBaselineMin);
    readField(c, "autoSize", options.autoSize);
    readField(c, "autoSizeAnchor", options.autoSizeAnchor);
    readField(c, "ignoreTextWrap", options.ignoreTextWrap);
}

} // namespace qv::model
