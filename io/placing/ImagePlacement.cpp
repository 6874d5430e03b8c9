/*
 * Gathers what a frame needs to know about an image file by merging two sources: the probe of its
 * header and the file system's facts for the link. Failures come back as a result whose ok stays
 * false with an error text, and the link is filled in only after both sizes prove usable.
 */
#include "io/placing/ImagePlacement.h"

#include "io/placing/LinkPaths.h"

namespace qv::io {

ImagePlacementInfo probeImageForPlacing(const QString& path, const QString& documentFolder)
{
    return placementFromProbe(probeImage(path), path, documentFolder);
}

ImagePlacementInfo placementFromProbe(const ImageProbe& probe, const QString& path, const QString& documentFolder)
{
    ImagePlacementInfo info;
    info.meta = qv::services::imageMetaFrom(probe);
    if (!probe.ok) {
        info.error = probe.error;
        return info;
    }
    info.pixelSize = probe.orientedSize();
    info.pointSize = probe.pointSize();
    if (info.pixelSize.isEmpty() || info.pointSize.isEmpty()) {
        info.error = QStringLiteral("The image has no size");
        return info;
    }
    info.link = imageLinkForFile(path, documentFolder);
    // The probe's size and time replace those just read from disk, so the link describes the file
    // as it was probed.
    info.link.fileSize = info.meta.fileSize;
    info.link.modifiedMs = info.meta.modified.isValid() ? info.meta.modified.toMSecsSinceEpoch() : 0;
    info.ok = true;
    return info;
}

qv::model::ImageLink imageLinkForFile(const QString& path, const QString& documentFolder)
{
    qv::model::ImageLink link;
    const LinkedFileFacts facts = linkedFileFacts(path);
    link.absolutePath = absoluteCleanPath(path);
    link.relativePath = relativeLinkPath(documentFolder, link.absolutePath);
    // A size of -1 means no regular file; the link then keeps both paths but leaves size and time
    // at their defaults.
    if (facts.fileSize >= 0) {
        link.fileSize = facts.fileSize;
        link.modifiedMs = facts.modifiedMs;
    }
    return link;
}

} // namespace qv::io
