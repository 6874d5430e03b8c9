#pragma once

// The image keys of a graphic frame in tool JSON: "src" (the file to place), "fit", "fit_align"
// and "auto_fit" (the fitting options), "image" (the content transform, in percent and page
// points) and "embed". The readers turn them into the values the document's image operations
// take, each over the frame record as it stands when its step runs, so that a caller applies them
// one after another; the writer gives the keys of a frame's placed image.

#include "model/PageObject.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace qv::headless {

/// Smallest content scale, in percent, that "image.scale_x" and "image.scale_y" take.
inline constexpr double kMinImageScalePercent = 0.01;
/// Largest content scale, in percent.
inline constexpr double kMaxImageScalePercent = 100000;
/// Largest content rotation either way, in degrees (a thousand turns).
inline constexpr double kMaxImageRotation = 360000;

/// The fitting names in mode order: "none", "contentToFrame", "frameToContent", "proportional",
/// "fillProportional", "center".
const QStringList& fitNames();
/// The alignment names in reference-point order: "topLeft", "top", "topRight", "left", "center",
/// "right", "bottomLeft", "bottom", "bottomRight".
const QStringList& fitAlignNames();

/// A fitting name, matched loosely: "\"%1\" must be one of: %2." otherwise.
bool readFit(const QJsonValue& value, qv::model::FittingMode& out, const QString& key, QString& error);
/// An alignment name, matched loosely: "\"%1\" must be one of: %2." otherwise.
bool readFitAlign(
    const QJsonValue& value, qv::model::ReferencePoint& out, const QString& key, QString& error);

/// True when the object spec holds one of "fit", "fit_align", "auto_fit", "image" or "embed": the keys
/// that need an image in the frame.
bool hasImageAdjustments(const QJsonObject& spec);
/// True when the object spec holds one of "fit", "fit_align" or "auto_fit".
bool hasFittingKeys(const QJsonObject& spec);

/// "src", the path of the file to place as given; anything but a non-empty text fails with "%1:
/// \"src\" is the path of an image file." (%1 = `label`), a path with a NUL character or a line
/// break with the vocabulary's path refusal under "%1: \"src\"".
bool readImageSource(const QJsonValue& value, QString& path, const QString& label, QString& error);

/// What the fitting keys ask of a frame: the options to store and the mode to apply once.
struct FittingChange
{
    qv::model::FrameFitting options; ///< the frame's options with the keys' changes
    qv::model::FittingMode apply = qv::model::FittingMode::proportional; ///< the mode to fit by now
};

/// Reads "fit", "fit_align" and "auto_fit" of `spec` over the frame's `stored` options. Without
/// "fit" the stored mode applies, proportional when it is none; the applied mode is stored, except
/// frame to content, which fits once and leaves the stored mode as it was. Fails with the name or
/// boolean reader's message.
bool readFittingKeys(
    const QJsonObject& spec, const qv::model::FrameFitting& stored, FittingChange& out, QString& error);

/// A content transform as the document's transformContent takes it.
struct ContentTransform
{
    QPointF offset; ///< the image's top-left in the frame's own coordinates
    double scaleX = 1; ///< factor, not percent
    double scaleY = 1; ///< factor, not percent
    double rotation = 0; ///< degrees
};

/// Reads the "image" value over `frame`'s current content transform: "x" and "y" from the frame
/// rectangle's top-left corner, "scale_x" and "scale_y" in percent ("scale_y" follows a given
/// "scale_x"), "rotation" in degrees; keys left out keep the frame's values. A value that is no
/// object fails with "%1: \"image\" must be { x , y , scale_x , scale_y , rotation }." (%1 =
/// `label`); an unknown key with the vocabulary's message; a bad member, or an offset that is not
/// finite once added to the corner, with its reader's message under "image.<key>".
bool readContentTransform(const QJsonValue& value, const qv::model::PageObject& frame, ContentTransform& out,
    const QString& label, QString& error);

/// The content transform of `frame` as the "image" value: the offset from the frame rectangle's
/// top-left corner, scales in percent, rotation; numbers rounded.
QJsonObject contentTransformToJson(const qv::model::PageObject& frame);

/// The image keys of a frame's placed image as answers show them: "fit", "fit_align", "auto_fit",
/// "embed", "display" and "image".
QJsonObject imageKeysToJson(const qv::model::PageObject& frame);

} // namespace qv::headless
