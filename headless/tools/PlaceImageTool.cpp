// place_image: an image file into an existing graphic frame (an unassigned shape becomes one) or
// into a new graphic frame, by default sized to the image; one undo step "Place Image" answered
// with the frame's detailed description once the link check has run.

#include "headless/codec/ObjectTypeNames.h"
#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"

namespace qv::headless {

using qv::core::Id;
using qv::model::ObjectKind;

namespace {

/// The keys of place_image that make up the image spec.
constexpr const char* kPlaceImageSpecKeys[] = { "src", "fit", "fit_align", "auto_fit", "image", "embed" };
/// The keys that describe a new frame, in the order their message is checked.
constexpr const char* kPlaceImageFrameKeys[]
    = { "page", "master", "master_page", "x", "y", "width", "height", "name" };
/// The side of a new frame before it takes the image's size: one inch.
constexpr double kPlaceImageFrameSide = 72;

QJsonObject placeImageSpec(const QJsonObject& args)
{
    QJsonObject spec;
    for (const char* key : kPlaceImageSpecKeys) {
        const QLatin1StringView name(key);
        if (args.contains(name))
            spec.insert(name, args.value(name));
    }
    return spec;
}

} // namespace

HeadlessSession::Result HeadlessSession::placeImage(const QJsonObject& args)
{
    Id frame = qv::core::kNoId;
    const Result placed = edit(QStringLiteral("Place Image"), [&] {
        QJsonObject imageSpec = placeImageSpec(args);
        QString error;
        frame = args.contains(QLatin1StringView("object")) ? imageTargetFrame(args, error)
                                                           : newImageFrame(args, imageSpec, error);
        if (frame == qv::core::kNoId
            || !placeImageInto(frame, imageSpec, QStringLiteral("place_image"), &error))
            return Result::failure(error);
        return Result::success();
    });
    if (!placed.ok())
        return placed;
    // The answer shows the link's status, which the check just scheduled finds.
    waitForLinks();
    return Result::success(describeObject(*document()->data(), frame, true));
}

Id HeadlessSession::imageTargetFrame(const QJsonObject& args, QString& error)
{
    for (const char* key : kPlaceImageFrameKeys) {
        if (args.contains(QLatin1StringView(key))) {
            error = QStringLiteral(
                "\"%1\" describes a new frame; with \"object\" the image goes into that frame.")
                        .arg(QLatin1StringView(key));
            return qv::core::kNoId;
        }
    }
    const Id frame = resolveObject(args.value(QLatin1StringView("object")), error);
    if (frame == qv::core::kNoId)
        return frame;
    qv::model::Document& document = *this->document();
    const std::shared_ptr<const qv::model::DocumentData> before = document.data();
    const qv::model::PageObject& object = *before->object(frame);
    if (object.kind == ObjectKind::shape && !document.setContentType(frame, ObjectKind::graphicFrame)) {
        error = document.lastError();
        return qv::core::kNoId;
    }
    if (document.data()->object(frame)->kind != ObjectKind::graphicFrame) {
        error = QStringLiteral("Object %1 is a %2: images go into graphic frames (or unassigned shapes).")
                    .arg(frame)
                    .arg(objectTypeName(object));
        return qv::core::kNoId;
    }
    return frame;
}

Id HeadlessSession::newImageFrame(const QJsonObject& args, QJsonObject& imageSpec, QString& error)
{
    const bool hasWidth = args.contains(QLatin1StringView("width"));
    const bool hasHeight = args.contains(QLatin1StringView("height"));
    if (hasWidth != hasHeight) {
        error = QStringLiteral(
            "Give both \"width\" and \"height\", or neither (the frame then takes the image's size).");
        return qv::core::kNoId;
    }
    const Id frame = addImageFrame(args, error);
    if (frame == qv::core::kNoId)
        return frame;
    const bool sizeToImage = !hasWidth && !imageSpec.contains(QLatin1StringView("fit"))
        && !imageSpec.contains(QLatin1StringView("image"));
    if (!sizeToImage)
        return frame;

    // The image at 100 % at the frame's corner, then the frame made the image's size.
    const QJsonObject source { { QStringLiteral("src"), imageSpec.take(QLatin1StringView("src")) } };
    if (!placeImageInto(frame, source, QStringLiteral("place_image"), &error))
        return qv::core::kNoId;
    qv::model::Document& document = *this->document();
    const QPointF corner = document.data()->object(frame)->rect.topLeft();
    if (!document.transformContent(frame, corner, 1.0, 1.0, 0)
        || !document.fitContent(frame, qv::model::FittingMode::frameToContent)) {
        error = document.lastError();
        return qv::core::kNoId;
    }
    return frame;
}

Id HeadlessSession::addImageFrame(const QJsonObject& args, QString& error)
{
    QJsonObject spec { { QStringLiteral("type"), QStringLiteral("graphic_frame") } };
    for (const char* key : { "x", "y", "width", "height" }) {
        const QLatin1StringView name(key);
        const bool size = name == QLatin1StringView("width") || name == QLatin1StringView("height");
        spec.insert(
            name, args.contains(name) ? args.value(name) : QJsonValue(size ? kPlaceImageFrameSide : 0.0));
    }
    for (const char* key : { "page", "master", "master_page", "name" }) {
        if (args.contains(QLatin1StringView(key)))
            spec.insert(QLatin1StringView(key), args.value(QLatin1StringView(key)));
    }
    return createObject(spec, qv::core::kNoId, QStringLiteral("the new frame"), &error);
}

} // namespace qv::headless
