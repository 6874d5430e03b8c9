/*
 * Decodes one image on the calling thread, from embedded bytes or a linked file. Absent bytes or a
 * missing file end the load with a message before the backend is called; otherwise the backend's
 * pixels, profile, size and vector data pass into the result.
 */
#include "render/BackendImageSource.h"

#include <QFileInfo>

namespace qv::render {

BackendImageSource::BackendImageSource(services::ImageBackend backend)
    : m_backend(std::move(backend))
{
}

ImageData BackendImageSource::load(const ImageRef& ref, int sizeClass)
{
    ImageData result;
    services::DecodedPixels pixels;
    if (ref.embedded) {
        if (ref.data.isEmpty()) {
            result.error = QStringLiteral("The embedded image has no data.");
            return result;
        }
        pixels = m_backend.decodeData(ref.data, QFileInfo(ref.path()).fileName(), sizeClass);
    } else {
        if (ref.absolutePath.isEmpty() || !QFileInfo(ref.absolutePath).isFile()) {
            result.error = QStringLiteral("The linked file is missing.");
            return result;
        }
        pixels = m_backend.decodeFile(ref.absolutePath, sizeClass);
    }
    // Read before the image is moved out below, which could leave it null.
    result.ok = !pixels.image.isNull();
    result.error = pixels.error;
    result.image = std::move(pixels.image);
    if (!pixels.profile.isEmpty())
        result.profile = color::Profile::fromData(pixels.profile);
    result.sourceSize = pixels.sourceSize;
    result.vectorData = std::move(pixels.vectorData);
    return result;
}

} // namespace qv::render
