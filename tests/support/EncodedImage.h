#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace qv::test {

/// The bytes of `image` written as a file of `format` ("PNG", "JPEG"); `quality` -1 is Qt's default.
inline QByteArray encodedImage(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

} // namespace qv::test
