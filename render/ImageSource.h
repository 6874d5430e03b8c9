#pragma once

#include "color/Profile.h"
#include "core/Id.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace qv::model {
class DocumentData;
struct ImageLink;
} // namespace qv::model

namespace qv::render {

/// Names one placed image: a linked file or a file embedded in the document.
struct ImageRef
{
    QString absolutePath; ///< absolute path of a linked file
    QString relativePath; ///< path relative to the document; used when absolutePath is empty
    bool embedded = false; ///< the image is stored in the document
    core::Id embeddedId = core::kNoId; ///< id of the embedded file in the snapshot
    qint64 modifiedMs = 0; ///< modification time of the linked file as the link records it
    qint64 fileSize = 0; ///< size of the linked file as the link records it
    QByteArray data; ///< bytes of the embedded file; empty for a linked image
    QString name; ///< file name of the embedded file; empty for a linked image

    /// The linked path: absolutePath, or relativePath when that is empty.
    const QString& path() const { return absolutePath.isEmpty() ? relativePath : absolutePath; }

    /// True when the ref names neither a file nor an embedded image.
    bool isEmpty() const { return absolutePath.isEmpty() && relativePath.isEmpty() && !embedded; }

    /// Identity of the image in the cache: "embedded:<id>" or the path, compared exactly (paths
    /// differing in letter case are different files here).
    QString cacheKey() const;

    /// Stamp of the file version: the embedded byte count, or the recorded size and time mixed.
    quint64 fileStamp() const;

    /// Text for an image placeholder: the embedded file's name, else the file name of the path.
    QString displayName() const;
};

/// The ref for an object's image link; an embedded file's bytes and name are copied from the snapshot.
ImageRef imageRefFor(const model::DocumentData& data, const model::ImageLink& link);

/// One decoded image as a source delivers it.
struct ImageData
{
    bool ok = false; ///< the image decoded
    QString error; ///< why it failed
    QImage image; ///< raster pixels, possibly reduced to the size class asked for
    color::Profile profile; ///< the embedded ICC profile; null when none
    QSize sourceSize; ///< full pixel size of the source after orientation
    QByteArray vectorData; ///< the SVG document of a vector image; empty for raster images
};

/// Decodes placed images for an image cache. Owned through std::shared_ptr.
class ImageSource : public std::enable_shared_from_this<ImageSource>
{
public:
    /// Called with the decoded image when an asynchronous load ends, on the thread that ran it.
    using Done = std::function<void(ImageData)>;

    /// Releases the source.
    virtual ~ImageSource() = default;

    /// Decodes on the calling thread; a non-zero size class allows the longest side to be reduced to it.
    virtual ImageData load(const ImageRef& ref, int sizeClass) = 0;

    /// Decodes in the background on the image load pool and hands the result to `done`.
    virtual void loadAsync(const ImageRef& ref, int sizeClass, Done done);
};

} // namespace qv::render
