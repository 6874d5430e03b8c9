/*
 * Converts between the image keys of tool JSON and the values a frame's image is stored as. The
 * file path, fitting and transform readers build their result in locals, seeded from the stored
 * values where keys may be left out, and assign the output last, so a failed read leaves it
 * unchanged. The frame record itself is only read here; applying a result is up to the caller.
 * JSON counts offsets from the frame rectangle's corner and scales in percent, while the record
 * holds frame coordinates and factors, so the transform's reader and writer convert in opposite
 * directions and must change together.
 */
#include "headless/codec/ImageKeysJson.h"

#include "headless/codec/Enums.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/MemberReader_p.h"
#include "headless/codec/Readers.h"
#include "vocabulary/PathArguments.h"

#include <cmath>

namespace qv::headless {

using qv::model::FittingMode;
using qv::model::PageObject;
using qv::model::ReferencePoint;

namespace {

/// The key of the content transform, which its members' messages name.
QString contentTransformKey()
{
    return QStringLiteral("image");
}

/// The keys that change a placed image, so need one in the frame.
constexpr const char* kImageAdjustmentKeys[] = { "fit", "fit_align", "auto_fit", "image", "embed" };
/// The keys of the fitting options.
constexpr const char* kFittingKeys[] = { "fit", "fit_align", "auto_fit" };

// Only presence counts, so a key that holds null or false still answers true. The array's length
// is deduced, so a key added to either list needs no count.
template<std::size_t N> bool holdsAnyKey(const QJsonObject& spec, const char* const (&keys)[N])
{
    for (const char* key : keys) {
        if (spec.contains(QLatin1StringView(key)))
            return true;
    }
    return false;
}

/// A length that became infinite once added to the frame's corner gets its reader's message: the
/// document would store it as null.
bool checkFiniteOffset(double value, const QString& key, QString& error)
{
    if (std::isfinite(value))
        return true;
    // The null value is there to make readLength fail and write its usual message under `key`;
    // nothing uses the number.
    double unused = 0;
    readLength(QJsonValue(), unused, key, error);
    return false;
}

} // namespace

const QStringList& fitNames()
{
    return enumNames<FittingMode>();
}

const QStringList& fitAlignNames()
{
    return enumNames<ReferencePoint>();
}

bool readFit(const QJsonValue& value, FittingMode& out, const QString& key, QString& error)
{
    return readEnumValue(value, out, key, error);
}

bool readFitAlign(const QJsonValue& value, ReferencePoint& out, const QString& key, QString& error)
{
    return readEnumValue(value, out, key, error);
}

// "src" is not in the list, so a spec that only places a file answers false.
bool hasImageAdjustments(const QJsonObject& spec)
{
    return holdsAnyKey(spec, kImageAdjustmentKeys);
}

bool hasFittingKeys(const QJsonObject& spec)
{
    return holdsAnyKey(spec, kFittingKeys);
}

bool readImageSource(const QJsonValue& value, QString& path, const QString& label, QString& error)
{
    if (!value.isString() || value.toString().isEmpty()) {
        error = QStringLiteral("%1: \"src\" is the path of an image file.").arg(label);
        return false;
    }
    // An empty refusal means the path is accepted; otherwise it is the finished message, label
    // included.
    if (const QString refusal
        = vocabulary::pathRefusal(QStringLiteral("%1: \"src\"").arg(label), value.toString());
        !refusal.isEmpty()) {
        error = refusal;
        return false;
    }
    path = value.toString();
    return true;
}

bool readFittingKeys(
    const QJsonObject& spec, const qv::model::FrameFitting& stored, FittingChange& out, QString& error)
{
    FittingChange change;
    change.options = stored;
    // With "auto_fit" alone on a frame whose stored mode is none, the mode applied and then stored
    // is proportional. An explicit "fit" of "none" replaces this starting value, so it still gives
    // none.
    change.apply = stored.mode == FittingMode::none ? FittingMode::proportional : stored.mode;
    if (spec.contains(QLatin1StringView("fit"))
        && !readFit(spec.value(QLatin1StringView("fit")), change.apply, QStringLiteral("fit"), error))
        return false;
    if (spec.contains(QLatin1StringView("fit_align"))
        && !readFitAlign(spec.value(QLatin1StringView("fit_align")), change.options.align,
            QStringLiteral("fit_align"), error))
        return false;
    if (spec.contains(QLatin1StringView("auto_fit"))
        && !readBool(spec.value(QLatin1StringView("auto_fit")), change.options.autoFit,
            QStringLiteral("auto_fit"), error))
        return false;
    // Frame to content resizes the frame once; stored, it would resize it again on every change.
    if (change.apply != FittingMode::frameToContent)
        change.options.mode = change.apply;
    // For example, stored proportional with "fit" of "frameToContent" gives apply = frameToContent
    // while options.mode stays proportional.
    out = change;
    return true;
}

bool readContentTransform(const QJsonValue& value, const PageObject& frame, ContentTransform& out,
    const QString& label, QString& error)
{
    if (!value.isObject()) {
        error = QStringLiteral("%1: \"image\" must be { x , y , scale_x , scale_y , rotation }.").arg(label);
        return false;
    }
    const QJsonObject object = value.toObject();
    const QString key = contentTransformKey();
    // Checked before any member is read, so a misspelt key is an error rather than silently
    // ignored.
    if (!codec_detail::checkEntryKeys(object, key, key, error))
        return false;

    const qv::model::ImagePlacement& image = frame.image;
    const QPointF corner = frame.rect.topLeft();
    // With the corner at (100, 50) and the offset at (110, 70), x starts at 10 and y at 20; { "x":
    // 30 } then gives the offset (130, 70).
    double x = image.offset.x() - corner.x();
    double y = image.offset.y() - corner.y();
    double scaleX = image.scaleX * 100;
    double scaleY = image.scaleY * 100;
    double rotation = image.rotation;
    // The reader keeps references to `object` and `key`, so both have to be named locals that live
    // as long as it does.
    codec_detail::MemberReader read(object, key, error);
    if (!(read.length("y", y) && read.length("x", x)
            && read.number("scale_x", scaleX, kMinImageScalePercent, kMaxImageScalePercent)))
        return false;
    // Proportional scaling unless both scales are given.
    if (read.present("scale_x"))
        scaleY = scaleX;
    // Has to run after scale_x is copied, so that a given scale_y replaces the copy: scale_x 50
    // alone gives 0.5 both ways, scale_x 50 with scale_y 80 gives 0.5 and 0.8, and scale_y alone
    // leaves the horizontal scale as it was.
    if (!(read.number("scale_y", scaleY, kMinImageScalePercent, kMaxImageScalePercent)
            && read.number("rotation", rotation, -kMaxImageRotation, kMaxImageRotation)))
        return false;

    // Two finite numbers can still add up to infinity, as 1e308 + 1e308 does, hence the check on
    // the sums.
    const QPointF offset(corner.x() + x, corner.y() + y);
    if (!checkFiniteOffset(offset.y(), read.path("y"), error)
        || !checkFiniteOffset(offset.x(), read.path("x"), error))
        return false;
    out = ContentTransform { offset, scaleX / 100, scaleY / 100, rotation };
    return true;
}

// Rounding makes the round trip approximate: a factor of one third is written as 33.3333 percent
// and reads back as 0.333333.
QJsonObject contentTransformToJson(const PageObject& frame)
{
    const qv::model::ImagePlacement& image = frame.image;
    return QJsonObject {
        { QStringLiteral("x"), roundForJson(image.offset.x() - frame.rect.left()) },
        { QStringLiteral("y"), roundForJson(image.offset.y() - frame.rect.top()) },
        { QStringLiteral("scale_x"), roundForJson(image.scaleX * 100) },
        { QStringLiteral("scale_y"), roundForJson(image.scaleY * 100) },
        { QStringLiteral("rotation"), roundForJson(image.rotation) },
    };
}

// Does not check that the frame holds an image; the keys simply show what its placement record
// contains.
QJsonObject imageKeysToJson(const PageObject& frame)
{
    const qv::model::ImagePlacement& image = frame.image;
    return QJsonObject {
        { QStringLiteral("fit"), enumValueName(image.fitting.mode) },
        { QStringLiteral("fit_align"), enumValueName(image.fitting.align) },
        { QStringLiteral("auto_fit"), image.fitting.autoFit },
        { QStringLiteral("embed"), image.link.embedded },
        { QStringLiteral("display"), enumValueName(image.display) },
        { QStringLiteral("image"), contentTransformToJson(frame) },
    };
}

} // namespace qv::headless
