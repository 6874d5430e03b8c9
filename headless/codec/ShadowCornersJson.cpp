/*
 * Merges JSON for drop shadows and corner options onto existing values, and writes both back in
 * their shortest form. Reading starts from what the caller passes in, so members the JSON leaves
 * out keep their current setting. The shapes mirror each other: a hidden shadow is written as
 * false, which readShadow takes as "hide", and four equal corners are written as one object, which
 * readCorners spreads over all four. A failed read can leave the shadow or some listed corners
 * partly changed, so the target is meaningful only after a true result.
 */
#include "headless/codec/ShadowCornersJson.h"

#include "headless/codec/Colors.h"
#include "headless/codec/Enums.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/MemberReader_p.h"

#include <QJsonArray>

#include <algorithm>

namespace qv::headless {

using qv::model::CornerOptions;
using qv::model::DropShadow;

namespace {

/// The tint, opacity and spread of a shadow are percentages.
constexpr double kShadowPercentMin = 0;
constexpr double kShadowPercentMax = 100;

/// The corners a list names, in its order.
constexpr int kCornerCount = 4;

bool readShadowObject(
    qv::model::Document& document, const QJsonObject& object, DropShadow& shadow, QString& error)
{
    const QString key = QStringLiteral("shadow");
    if (!codec_detail::checkEntryKeys(object, key, key, error))
        return false;
    // Set before the members are read, so that an explicit "on": false still wins over the default
    // of showing the shadow.
    shadow.on = true;
    codec_detail::MemberReader read(object, key, error);
    // QPointF returns its coordinates by value, so they are read into locals; starting from the
    // current offset keeps y when only "x" is given.
    double x = shadow.offset.x();
    double y = shadow.offset.y();
    // The chain stops at the first member that fails, so the error text is about that one and
    // later members are not read.
    const bool ok = read.flag("on", shadow.on) && read.color(document, "color", shadow.swatch)
        && read.number("tint", shadow.tint, kShadowPercentMin, kShadowPercentMax)
        && read.number("opacity", shadow.opacity, kShadowPercentMin, kShadowPercentMax)
        && read.number("spread", shadow.spread, kShadowPercentMin, kShadowPercentMax) && read.length("x", x)
        && read.length("y", y) && read.length("blur", shadow.blur);
    shadow.offset = QPointF(x, y);
    if (!ok)
        return false;
    // Both ends are allowed: 1000 passes, 1000.5 does not. The negated form also refuses NaN. The
    // message spells the limit out, so it has to change together with kMaxShadowBlur.
    if (!(shadow.blur >= 0 && shadow.blur <= kMaxShadowBlur)) {
        error = QStringLiteral("\"shadow.blur\" must be between 0 and 1000 points.");
        return false;
    }
    return read.word("blend_mode", shadow.mode);
}

} // namespace

bool readCorner(const QJsonValue& value, CornerOptions::Corner& corner, const QString& name, QString& error)
{
    if (!value.isObject()) {
        error = QStringLiteral("\"%1\" must be { type , radius } or a list of four of them.").arg(name);
        return false;
    }
    const QJsonObject object = value.toObject();
    if (!codec_detail::checkEntryKeys(object, QStringLiteral("corner"), name, error))
        return false;
    codec_detail::MemberReader read(object, name, error);
    if (!read.word("type", corner.type) || !read.length("radius", corner.radius))
        return false;
    // { radius: 5 } on a corner of type none gives a rounded corner of 5 points, since the radius
    // would otherwise have no type to shape. A corner that already has another type keeps it, and
    // an explicit "type": none stays none.
    if (read.present("radius") && !read.present("type") && corner.type == qv::model::CornerType::none)
        corner.type = qv::model::CornerType::rounded;
    return true;
}

QJsonObject cornerToJson(const CornerOptions::Corner& corner)
{
    return QJsonObject {
        { QStringLiteral("type"), enumValueName(corner.type) },
        { QStringLiteral("radius"), roundForJson(corner.radius) },
    };
}

bool readCorners(const QJsonValue& value, CornerOptions& corners, QString& error)
{
    if (value.isArray()) {
        const QJsonArray list = value.toArray();
        // The size is checked before any corner is touched, so a list of three changes nothing.
        if (list.size() != kCornerCount) {
            error = QStringLiteral(
                "\"corners\" as a list has four entries: top-left, top-right, bottom-right, bottom-left.");
            return false;
        }
        // Each entry merges onto the corner at its own index. If entry 2 fails, corners 0 and 1
        // already hold their new values.
        for (int i = 0; i < kCornerCount; ++i) {
            if (!readCorner(
                    list.at(i), corners.corners[size_t(i)], QStringLiteral("corners[%1]").arg(i), error))
                return false;
        }
        return true;
    }
    // A single object merges onto a copy of the top-left corner, and the result replaces all four.
    // With differing corners, { radius: 5 } therefore gives each of them the top-left type as
    // well. The copy keeps the corners unchanged on failure.
    CornerOptions::Corner all = corners.corners[CornerOptions::topLeft];
    if (!readCorner(value, all, QStringLiteral("corners"), error))
        return false;
    corners.corners.fill(all);
    return true;
}

QJsonValue cornersToJson(const CornerOptions& corners)
{
    const CornerOptions::Corner& first = corners.corners[CornerOptions::topLeft];
    // Radii compare exactly (a NaN radius is never alike), as the writer promises.
    const bool alike = std::all_of(corners.corners.cbegin(), corners.corners.cend(),
        [&](const CornerOptions::Corner& c) { return c.type == first.type && c.radius == first.radius; });
    // The comparison uses unrounded radii, so 5.00001 and 5.00002 produce a list even though both
    // may be written as 5.
    if (alike)
        return cornerToJson(first);
    QJsonArray list;
    for (const CornerOptions::Corner& corner : corners.corners)
        list.append(cornerToJson(corner));
    return list;
}

bool readShadow(qv::model::Document& document, const QJsonValue& value, DropShadow& shadow, QString& error)
{
    // Only the switch changes here; color, offset and the rest stay, so a later true brings the
    // same shadow back.
    if (value.isBool()) {
        shadow.on = value.toBool();
        return true;
    }
    if (value.isObject())
        return readShadowObject(document, value.toObject(), shadow, error);
    error = QStringLiteral(
        "\"shadow\" must be { color , tint , opacity , x , y , blur , spread , blend_mode } or false.");
    return false;
}

QJsonValue shadowToJson(const qv::model::DocumentData& snapshot, const DropShadow& shadow)
{
    // This is the JSON value false, not a failure. The settings of a hidden shadow do not appear
    // in the output.
    if (!shadow.on)
        return false;
    return QJsonObject {
        { QStringLiteral("on"), true },
        { QStringLiteral("color"), swatchLabel(snapshot, shadow.swatch) },
        { QStringLiteral("tint"), roundForJson(shadow.tint) },
        { QStringLiteral("opacity"), roundForJson(shadow.opacity) },
        { QStringLiteral("x"), roundForJson(shadow.offset.x()) },
        { QStringLiteral("y"), roundForJson(shadow.offset.y()) },
        { QStringLiteral("blur"), roundForJson(shadow.blur) },
        { QStringLiteral("spread"), roundForJson(shadow.spread) },
        { QStringLiteral("blend_mode"), enumValueName(shadow.mode) },
    };
}

} // namespace qv::headless
