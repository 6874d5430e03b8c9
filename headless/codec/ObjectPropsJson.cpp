/*
 * Reads, writes and unsets appearance properties through one table, in which each row ties a JSON
 * key to an optional field of ObjectProps and to four functions generated from that field and a
 * "kind". A kind knows how one value type is read and written; the public functions only walk the
 * table and call its rows. The key list is built from the same table, so an index into one is an
 * index into the other, and the code relies on that. Reading takes the live document, since
 * colours and style references are resolved against it, while writing needs just a snapshot.
 */
#include "headless/codec/ObjectPropsJson.h"

#include "headless/codec/MemberReader_p.h"
#include "headless/codec/PropertyFields_p.h"
#include "headless/codec/PropertyKinds_p.h"
#include "headless/codec/ShadowCornersJson.h"
#include "headless/codec/TextFrameJson.h"
#include "headless/codec/TextWrapJson.h"

#include <QJsonArray>

#include <array>

namespace qv::headless {

using qv::model::ObjectProps;
using qv::model::Paint;
using namespace codec_detail;

namespace {

/// Bounds of a gradient angle, in degrees: a thousand turns either way.
constexpr double kGradientAngleLimit = 360000;

/// One appearance key with the field it reads, writes and unsets.
struct ObjectPropertyEntry
{
    // Converted with fromLatin1 when the key list is built, so it has to stay within Latin-1.
    const char* key;
    /// Reads the value onto the field, starting from its current value (or the default).
    bool (*read)(qv::model::Document& document, const QJsonValue& value, const QString& key,
        ObjectProps& props, QString& error);
    // Has to be asked before `write`, which takes the field's value without checking that there is
    // one.
    bool (*isSet)(const ObjectProps& props);
    QJsonValue (*write)(const qv::model::DocumentData& snapshot, const ObjectProps& props);
    // Empties the optional, which differs from storing a default value: an unset field is left out
    // of the JSON.
    void (*unset)(ObjectProps& props);
};

/// The entry of the field `Member`, read and written by `Kind` (the kinds of PropertyKinds_p.h and
/// those below): `Kind::read` gets the field's current value, or the value type's default, and
/// the field is set to what it leaves there when it succeeds.
template<auto Member, typename Kind> constexpr ObjectPropertyEntry objectEntry(const char* key)
{
    using Value = typename OptionalMember<decltype(Member)>::Value;
    // The lambdas capture nothing, because Member and Kind are template arguments. That lets each
    // convert to a plain function pointer and the whole table be constexpr.
    return {
        key,
        [](qv::model::Document& document, const QJsonValue& value, const QString& name, ObjectProps& props,
            QString& error) {
            // Works on a copy, so a value that fails halfway leaves the field as it was. Starting
            // from the current value is what lets objects merge: a fill at tint 100 given {
            // "tint": 40 } keeps its swatch and only changes tint.
            Value working = (props.*Member).value_or(Value {});
            if (!Kind::read(document, value, name, working, error))
                return false;
            // The field counts as set from here on, even when the value read equals the default.
            props.*Member = std::move(working);
            return true;
        },
        [](const ObjectProps& props) { return (props.*Member).has_value(); },
        [](const qv::model::DocumentData& snapshot, const ObjectProps& props) {
            // Dereferences the optional directly, so the field must be set.
            return QJsonValue(Kind::write(snapshot, *(props.*Member)));
        },
        [](ObjectProps& props) { (props.*Member).reset(); },
    };
}

struct PaintKind
{
    static bool read(qv::model::Document& document, const QJsonValue& value, const QString& key, Paint& out,
        QString& error)
    {
        return readPaint(document, value, out, key, error);
    }
    static QJsonValue write(const qv::model::DocumentData& snapshot, const Paint& paint)
    {
        return paintToJson(snapshot, paint);
    }
};

struct StrokeWeightKind
{
    static bool read(
        qv::model::Document&, const QJsonValue& value, const QString& key, double& out, QString& error)
    {
        // Read into a local first, so a length that parses but is out of range never reaches
        // `out`.
        double weight = 0;
        if (!readLength(value, weight, key, error))
            return false;
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too. Zero and 800 themselves are accepted. The message spells out the limit, so
        // it has to change along with kMaxStrokeWeight.
        if (!(weight >= 0 && weight <= kMaxStrokeWeight)) {
            error = QStringLiteral("\"%1\" must be between 0 and 800 points.").arg(key);
            return false;
        }
        out = weight;
        return true;
    }
    static QJsonValue write(const qv::model::DocumentData&, double weight) { return roundForJson(weight); }
};

/// A number within [Min, Max].
template<double Min, double Max> struct RangedNumberKind
{
    // The bounds are template arguments, so each range becomes a type of its own that objectEntry
    // can take as its Kind.
    static bool read(
        qv::model::Document&, const QJsonValue& value, const QString& key, double& out, QString& error)
    {
        return readNumber(value, out, key, error, Min, Max);
    }
    static QJsonValue write(const qv::model::DocumentData&, double number) { return roundForJson(number); }
};

/// A miter limit: a ratio of the miter length to the stroke weight.
using MiterLimitKind = RangedNumberKind<1.0, 500.0>;
/// An opacity in percent.
using OpacityKind = RangedNumberKind<0.0, 100.0>;
/// An arrowhead's scale in percent of its stroke-based size.
using ArrowScaleKind = RangedNumberKind<1.0, 1000.0>;

// Unlike the kinds that take objects, a list replaces the whole former pattern instead of merging
// with it. An empty list is accepted and stored as a set but empty pattern.
struct DashKind
{
    static bool read(
        qv::model::Document&, const QJsonValue& value, const QString& key, QList<double>& out, QString& error)
    {
        if (!value.isArray()) {
            error = QStringLiteral("\"%1\" must be a list of lengths [dash, gap, ...].").arg(key);
            return false;
        }
        const QJsonArray list = value.toArray();
        QList<double> dash;
        dash.reserve(list.size());
        for (const QJsonValue& element : list) {
            double length = 0;
            // Each element is read under the list's own key, so the message does not tell which
            // element was bad.
            if (!readLength(element, length, key, error))
                return false;
            dash.append(length);
        }
        // Reached only when every element was read, so one bad length keeps the old pattern whole.
        out = std::move(dash);
        return true;
    }
    static QJsonValue write(const qv::model::DocumentData&, const QList<double>& dash)
    {
        QJsonArray list;
        for (const double length : dash)
            list.append(roundForJson(length));
        return list;
    }
};

// The key is not passed on, since readCorners takes none; the same holds for the shadow, text wrap
// and text frame kinds below.
struct CornersKind
{
    static bool read(qv::model::Document&, const QJsonValue& value, const QString&,
        qv::model::CornerOptions& out, QString& error)
    {
        return readCorners(value, out, error);
    }
    static QJsonValue write(const qv::model::DocumentData&, const qv::model::CornerOptions& corners)
    {
        return cornersToJson(corners);
    }
};

struct ShadowKind
{
    // The document is passed on here, unlike for corners, because a shadow has a colour, and
    // reading one may add a swatch.
    static bool read(qv::model::Document& document, const QJsonValue& value, const QString&,
        qv::model::DropShadow& out, QString& error)
    {
        return readShadow(document, value, out, error);
    }
    static QJsonValue write(const qv::model::DocumentData& snapshot, const qv::model::DropShadow& shadow)
    {
        return shadowToJson(snapshot, shadow);
    }
};

struct TextWrapKind
{
    static bool read(qv::model::Document&, const QJsonValue& value, const QString&, qv::model::TextWrap& out,
        QString& error)
    {
        return readTextWrap(value, out, error);
    }
    static QJsonValue write(const qv::model::DocumentData&, const qv::model::TextWrap& wrap)
    {
        return textWrapToJson(wrap);
    }
};

struct TextFrameKind
{
    static bool read(qv::model::Document&, const QJsonValue& value, const QString&,
        qv::model::TextFrameOptions& out, QString& error)
    {
        return readTextFrameOptions(value, out, error);
    }
    static QJsonValue write(const qv::model::DocumentData&, const qv::model::TextFrameOptions& options)
    {
        return textFrameOptionsToJson(options);
    }
};

/// A paragraph style reference over the document's current snapshot; null, 0, "" and the no-style
/// words give 0, stored as "no default paragraph style". Written as the name or null.
struct ParagraphStyleKind
{
    static bool read(qv::model::Document& document, const QJsonValue& value, const QString& key,
        qv::core::Id& out, QString& error)
    {
        // The snapshot is fetched at the moment of reading, so it reflects changes made to the
        // document up to then.
        return readParagraphStyleRef(*document.data(), value, out, key, error);
    }
    // A stored 0 is still a set field and is written as null, whereas an unset field gets no key
    // at all.
    static QJsonValue write(const qv::model::DocumentData& snapshot, qv::core::Id style)
    {
        return paragraphStyleNameJson(snapshot, style);
    }
};

// Has to match the number of rows below. Too many rows do not compile, but too few do, leaving
// trailing entries with null keys and function pointers.
constexpr int kObjectPropertyCount = 23;

/// The appearance keys in reading order.
const std::array<ObjectPropertyEntry, kObjectPropertyCount>& objectPropertyEntries()
{
    // Row order is behaviour: it decides which of several bad keys is reported. Adding a property
    // takes a row here and a higher count; the key list follows by itself.
    static constexpr std::array<ObjectPropertyEntry, kObjectPropertyCount> entries {
        objectEntry<&ObjectProps::fill, PaintKind>("fill"),
        objectEntry<&ObjectProps::stroke, PaintKind>("stroke"),
        objectEntry<&ObjectProps::gapColor, PaintKind>("gap_color"),
        objectEntry<&ObjectProps::strokeWeight, StrokeWeightKind>("stroke_weight"),
        objectEntry<&ObjectProps::strokeAlign, EnumKind>("stroke_align"),
        objectEntry<&ObjectProps::join, EnumKind>("join"),
        objectEntry<&ObjectProps::cap, EnumKind>("cap"),
        objectEntry<&ObjectProps::strokeType, EnumKind>("stroke_type"),
        objectEntry<&ObjectProps::startArrow, EnumKind>("start_arrow"),
        objectEntry<&ObjectProps::endArrow, EnumKind>("end_arrow"),
        objectEntry<&ObjectProps::blendMode, EnumKind>("blend_mode"),
        objectEntry<&ObjectProps::miterLimit, MiterLimitKind>("miter_limit"),
        objectEntry<&ObjectProps::dash, DashKind>("dash"),
        objectEntry<&ObjectProps::corners, CornersKind>("corners"),
        objectEntry<&ObjectProps::opacity, OpacityKind>("opacity"),
        objectEntry<&ObjectProps::shadow, ShadowKind>("shadow"),
        objectEntry<&ObjectProps::overprintFill, BoolKind>("overprint_fill"),
        objectEntry<&ObjectProps::overprintStroke, BoolKind>("overprint_stroke"),
        objectEntry<&ObjectProps::textWrap, TextWrapKind>("text_wrap"),
        objectEntry<&ObjectProps::textFrame, TextFrameKind>("text_frame_options"),
        objectEntry<&ObjectProps::startArrowScale, ArrowScaleKind>("start_arrow_scale"),
        objectEntry<&ObjectProps::endArrowScale, ArrowScaleKind>("end_arrow_scale"),
        objectEntry<&ObjectProps::paragraphStyle, ParagraphStyleKind>("default_paragraph_style"),
    };
    return entries;
}

/// A gradient centre: a list of exactly two numbers.
bool readPaintCenter(const QJsonValue& value, QPointF& center, const QString& key, QString& error)
{
    // toArray gives an empty array for any other type, so taking it before the type test is
    // harmless.
    const QJsonArray pair = value.toArray();
    if (!value.isArray() || pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble()) {
        error = QStringLiteral("\"%1.center\" must be [x, y] as fractions of the box.").arg(key);
        return false;
    }
    // The fractions are not limited to 0 to 1, so a centre such as [1.5, -0.2], outside the box,
    // is taken.
    center = QPointF(pair.at(0).toDouble(), pair.at(1).toDouble());
    return true;
}

} // namespace

const QStringList& objectPropertyKeys()
{
    // Filled on the first call and shared afterwards; position i holds the key of table row i.
    static const QStringList keys = [] {
        QStringList list;
        for (const ObjectPropertyEntry& entry : objectPropertyEntries())
            list.append(QString::fromLatin1(entry.key));
        return list;
    }();
    return keys;
}

bool readObjectProps(
    qv::model::Document& document, const QJsonObject& args, ObjectProps& props, QString& error)
{
    const QStringList& keys = objectPropertyKeys();
    // Walks the table rather than `args`, so the order of the JSON members has no influence. With
    // "opacity" 500 and "miter_limit" 0 both out of range, the message names "miter_limit", whose
    // row comes first.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const auto it = args.constFind(keys.at(i));
        if (it == args.constEnd())
            continue;
        if (!objectPropertyEntries()[size_t(i)].read(document, *it, keys.at(i), props, error))
            return false;
    }
    return true;
}

QJsonObject objectPropsToJson(const qv::model::DocumentData& snapshot, const ObjectProps& props)
{
    QJsonObject json;
    const QStringList& keys = objectPropertyKeys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const ObjectPropertyEntry& entry = objectPropertyEntries()[size_t(i)];
        // Testing isSet first is what makes the dereference inside `write` valid.
        if (entry.isSet(props))
            json.insert(keys.at(i), entry.write(snapshot, props));
    }
    return json;
}

bool unsetObjectProp(ObjectProps& props, const QString& key)
{
    // The match is exact and case-sensitive, so "Fill" is not found and gives false.
    const qsizetype index = objectPropertyKeys().indexOf(key);
    if (index < 0)
        return false;
    objectPropertyEntries()[size_t(index)].unset(props);
    return true;
}

bool readPaint(
    qv::model::Document& document, const QJsonValue& value, Paint& paint, const QString& key, QString& error)
{
    // Anything that is not an object is taken as a colour, so wrong types such as null get
    // readColor's message.
    if (!value.isObject()) {
        const qv::core::Id swatch = readColor(document, value, key, error);
        if (swatch == qv::core::kNoId)
            return false;
        // Starts from a fresh paint, so the former tint and gradient placement are dropped: a fill
        // at tint 40 given a plain colour goes back to 100. Done only after the colour was read,
        // so a bad one leaves `paint` alone.
        paint = Paint {};
        paint.swatch = swatch;
        return true;
    }
    const QJsonObject object = value.toObject();
    // "paint" selects the list of accepted keys, while `key` is the name the message shows, such
    // as "fill".
    if (!checkEntryKeys(object, QStringLiteral("paint"), key, error))
        return false;
    // Members left out keep the values copied here, and `paint` changes only once all of them have
    // passed.
    Paint read = paint;
    MemberReader member(object, key, error);
    // The first failure ends the chain. "color" comes first and may already have added a swatch to
    // the document when a later member such as "tint" fails; the copy shields only `paint`.
    if (!member.color(document, "color", read.swatch) || !member.number("tint", read.tint, kTintMin, kTintMax)
        || !member.number("angle", read.gradientAngle, -kGradientAngleLimit, kGradientAngleLimit)
        || !member.length("length", read.gradientLength))
        return false;
    // MemberReader has no reader for a pair, so presence is tested by hand. A "center" of null
    // counts as present and is refused.
    if (member.present("center")
        && !readPaintCenter(member.member("center"), read.gradientCenter, key, error))
        return false;
    paint = read;
    return true;
}

QJsonValue paintToJson(const qv::model::DocumentData& snapshot, const Paint& paint)
{
    // No swatch at all and the none swatch are both shown as "[None]", so the JSON does not tell
    // them apart.
    const QString label = paint.swatch == qv::core::kNoId || paint.swatch == qv::model::kNoneSwatch
        ? QStringLiteral("[None]")
        : swatchLabel(snapshot, paint.swatch);
    // A default paint serves as the yardstick, so the short form follows the defaults of Paint if
    // they change.
    const Paint plain;
    if (paint.tint == plain.tint && paint.gradientAngle == plain.gradientAngle
        && paint.gradientLength == plain.gradientLength && paint.gradientCenter == plain.gradientCenter)
        return label;
    QJsonObject json {
        { QStringLiteral("color"), label },
        { QStringLiteral("tint"), roundForJson(paint.tint) },
    };
    // A solid swatch shows no placement even where it differs from the default: tint 100 with
    // angle 30 is written as just "color" and "tint", and the angle does not appear.
    if (snapshot.isGradientSwatch(paint.swatch)) {
        json.insert(QStringLiteral("angle"), roundForJson(paint.gradientAngle));
        json.insert(QStringLiteral("length"), roundForJson(paint.gradientLength));
        json.insert(QStringLiteral("center"),
            QJsonArray { roundForJson(paint.gradientCenter.x()), roundForJson(paint.gradientCenter.y()) });
    }
    return json;
}

} // namespace qv::headless
