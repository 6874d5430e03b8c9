#pragma once

#include "io/image/ImageBackend.h"
#include "render/ImageSource.h"

namespace qv::render {

/// The image source behind a document's image cache: decodes linked files and embedded data through
/// the session's image backend.
class BackendImageSource : public ImageSource
{
public:
    /// A source over a copy of the backend.
    explicit BackendImageSource(services::ImageBackend backend);

    /// Decodes the ref's embedded bytes or linked file, its longest side limited to the size class.
    ImageData load(const ImageRef& ref, int sizeClass) override;

private:
    services::ImageBackend m_backend;
};

} // namespace qv::render
