#pragma once

// What the place command learns about an image file before it makes a frame for it: whether it can
// be placed, its size in pixels and points, and the link the frame keeps.

#include "io/image/ImageFormat.h"
#include "model/ImageLink.h"

#include <QSize>
#include <QSizeF>
#include <QString>

namespace qv::io {

/// The answer of the placing probe.
struct ImagePlacementInfo
{
    bool ok = false; ///< the image can be placed
    QString error; ///< why not
    qv::services::ImageMeta meta; ///< the probed metadata
    qv::model::ImageLink link; ///< absolute and relative path, size and time of the file
    QSize pixelSize; ///< pixels after the EXIF orientation
    QSizeF pointSize; ///< points at the file's resolution, after the orientation
};

/// Probes the header of the image at `path`; `documentFolder` is the absolute folder of the
/// document's file, empty for a document never saved.
ImagePlacementInfo probeImageForPlacing(const QString& path, const QString& documentFolder);

/// The placing answer for a probe already made of the file at `path`.
ImagePlacementInfo placementFromProbe(const ImageProbe& probe, const QString& path, const QString& documentFolder);

/// The link record of a file placed into a document in `documentFolder`: not embedded, with the
/// file's size and time when it exists.
qv::model::ImageLink imageLinkForFile(const QString& path, const QString& documentFolder);

} // namespace qv::io
