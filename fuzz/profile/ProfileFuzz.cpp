// ICC profile bytes from outside (embedded in images and PDF files): the profile read, and an
// engine built on whatever reads as an RGB, CMYK or gray profile, converting one colour and a
// small image through it.

#include "color/ColorEngine.h"
#include "color/Profile.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qv::color::ColorEngine;
    using qv::color::Profile;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const Profile profile = Profile::fromData(bytes, &error);
    if (profile.isNull())
        return 0;
    (void)profile.description();
    ColorEngine::Settings settings{Profile::sRGB(), Profile(), Profile::gray(), Profile::sRGB(),
        qv::model::RenderingIntent::perceptual, true};
    switch (profile.colorSpace()) {
    case Profile::Space::rgb:
        settings.rgb = profile;
        break;
    case Profile::Space::cmyk:
        settings.cmyk = profile;
        break;
    case Profile::Space::gray:
        settings.gray = profile;
        break;
    default:
        return 0;
    }
    const ColorEngine engine(settings);
    qv::core::ColorValue value;
    value.space = qv::core::ColorSpace::rgb;
    value.c = {0.2, 0.5, 0.9, 0};
    (void)engine.toCmyk(value);
    (void)engine.isOutOfGamut(value, 5);
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(0xFF336699u);
    (void)engine.imageToCmyk(image, &profile, nullptr, true);
    (void)engine.imageToDisplay(image, &profile);
    return 0;
}
