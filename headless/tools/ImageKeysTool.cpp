// The image keys of a graphic frame, shared by place_image and the object specs: the file placed
// through the document's link service, then the fitting, the content transform and the embedding,
// each step reading the frame as the one before left it. The caller's edit owns the undo step and
// rolls everything back on a failure; a linked file is only ever read.

#include "headless/args/JsonHelpers.h"
#include "headless/codec/ImageKeysJson.h"
#include "headless/codec/Readers.h"
#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"

namespace qv::headless {

using qv::core::Id;

namespace {

/// "%1: %2": a refusal of the service or the core under the caller's label.
bool failUnderLabel(const QString& label, const QString& message, QString* error)
{
    *error = QStringLiteral("%1: %2").arg(label, message.isEmpty() ? QStringLiteral("Failed.") : message);
    return false;
}

} // namespace

bool HeadlessSession::placeImageInto(
    Id frame, const QJsonObject& imageSpec, const QString& label, QString* error)
{
    qv::services::OpenDocument* const open = current();
    if (!open) {
        *error = QString::fromLatin1(kNoDocumentMessage);
        return false;
    }
    qv::model::Document& document = *open->document();
    qv::services::LinkService& links = *open->linkService();

    if (imageSpec.contains(QLatin1StringView("src"))) {
        QString path;
        if (!readImageSource(imageSpec.value(QLatin1StringView("src")), path, label, *error))
            return false;
        // A relative path is taken against the process's current folder.
        if (const qv::services::OpResult placed = links.relink(frame, cleanAbsolutePath(path)); !placed.ok)
            return failUnderLabel(label, placed.message, error);
    }
    if (!hasImageAdjustments(imageSpec))
        return true;

    // Each step takes the snapshot again: the one before it may have changed the frame.
    std::shared_ptr<const qv::model::DocumentData> snapshot = document.data();
    const qv::model::PageObject* object = snapshot->object(frame);
    if (!object || object->image.link.isEmpty()) {
        *error = QStringLiteral("%1: the frame holds no image yet; give \"src\".").arg(label);
        return false;
    }

    if (hasFittingKeys(imageSpec)) {
        FittingChange fitting;
        if (!readFittingKeys(imageSpec, object->image.fitting, fitting, *error))
            return false;
        if (!document.setFittingOptions(frame, fitting.options) || !document.fitContent(frame, fitting.apply))
            return failUnderLabel(label, document.lastError(), error);
    }

    if (imageSpec.contains(QLatin1StringView("image"))) {
        snapshot = document.data();
        ContentTransform transform;
        if (!readContentTransform(imageSpec.value(QLatin1StringView("image")), *snapshot->object(frame),
                transform, label, *error))
            return false;
        if (!document.transformContent(
                frame, transform.offset, transform.scaleX, transform.scaleY, transform.rotation))
            return failUnderLabel(label, document.lastError(), error);
    }

    if (imageSpec.contains(QLatin1StringView("embed"))) {
        bool embed = false;
        if (!readBool(imageSpec.value(QLatin1StringView("embed")), embed, QStringLiteral("embed"), *error))
            return false;
        snapshot = document.data();
        if (embed != snapshot->object(frame)->image.link.embedded) {
            // Unembedding links the file the image came from again; it never writes one.
            const qv::services::OpResult changed
                = embed ? links.embed(frame) : links.unembed(frame, QString());
            if (!changed.ok)
                return failUnderLabel(label, changed.message, error);
        }
    }
    return true;
}

} // namespace qv::headless
