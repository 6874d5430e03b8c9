#pragma once

// Profiles made at test time with Little CMS, so no test depends on the profiles a machine has.

#include "color/ColorEngine.h"
#include "color/Profile.h"
#include "color/Profile_p.h"

#include <QByteArray>

#include <lcms2.h>

#include <algorithm>

namespace qv::test {

/// Converts between sRGB and Lab (D50) inside the samplers of the test CMYK profile.
struct LabSrgb
{
    cmsHTRANSFORM toLab = nullptr;
    cmsHTRANSFORM toRgb = nullptr;
    LabSrgb()
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        toRgb = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        cmsCloseProfile(srgb);
        cmsCloseProfile(lab);
    }
    ~LabSrgb()
    {
        cmsDeleteTransform(toLab);
        cmsDeleteTransform(toRgb);
    }
};

/// CMYK (0..1) to Lab as 16-bit PCS encoding: the simple formula to sRGB, then to Lab.
inline int cmykToLabSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    auto* t = static_cast<LabSrgb*>(cargo);
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    // Real inks never reach full black or pure primaries; this keeps the gamut inside sRGB's.
    const double rgb[3] = {0.05 + 0.9 * (1 - c) * (1 - k), 0.05 + 0.9 * (1 - m) * (1 - k),
        0.05 + 0.9 * (1 - y) * (1 - k)};
    cmsCIELab lab;
    cmsDoTransform(t->toLab, rgb, &lab, 1);
    cmsFloat2LabEncodedV2(out, &lab);
    return 1;
}

/// Lab (16-bit PCS encoding) to CMYK: to sRGB, undo the gamut squeeze, then full black
/// generation.
inline int labToCmykSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    auto* t = static_cast<LabSrgb*>(cargo);
    cmsCIELab lab;
    cmsLabEncoded2FloatV2(&lab, in);
    double rgb[3];
    cmsDoTransform(t->toRgb, &lab, rgb, 1);
    for (double& v : rgb)
        v = std::clamp((v - 0.05) / 0.9, 0.0, 1.0);
    const double k = 1 - std::max({rgb[0], rgb[1], rgb[2]});
    double cmy[3] = {0, 0, 0};
    if (k < 1) {
        for (int i = 0; i < 3; ++i)
            cmy[i] = (1 - rgb[i] - k) / (1 - k);
    }
    for (int i = 0; i < 3; ++i)
        out[i] = cmsUInt16Number(std::clamp(cmy[i], 0.0, 1.0) * 65535 + 0.5);
    out[3] = cmsUInt16Number(k * 65535 + 0.5);
    return 1;
}

/// A CMYK output profile built from lookup tables, the same bytes in every run.
inline QByteArray testCmykProfileBytes(const char* description = "Test CMYK")
{
    // Grid points of the lookup tables: enough for smooth conversions, small enough to build fast.
    static constexpr cmsUInt32Number kCmykGrid = 9;
    static constexpr cmsUInt32Number kLabGrid = 17;
    LabSrgb cargo;
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, 2.1);
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, cmsSigCmykData);
    cmsSetPCS(h, cmsSigLabData);
    cmsSetHeaderRenderingIntent(h, INTENT_RELATIVE_COLORIMETRIC);
    cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline* aToB = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* aClut = cmsStageAllocCLut16bit(nullptr, kCmykGrid, 4, 3, nullptr);
    cmsStageSampleCLut16bit(aClut, cmykToLabSampler, &cargo, 0);
    cmsPipelineInsertStage(aToB, cmsAT_END, aClut);
    cmsWriteTag(h, cmsSigAToB0Tag, aToB);
    cmsPipeline* bToA = cmsPipelineAlloc(nullptr, 3, 4);
    cmsStage* bClut = cmsStageAllocCLut16bit(nullptr, kLabGrid, 3, 4, nullptr);
    cmsStageSampleCLut16bit(bClut, labToCmykSampler, &cargo, 0);
    cmsPipelineInsertStage(bToA, cmsAT_END, bClut);
    cmsWriteTag(h, cmsSigBToA0Tag, bToA);
    cmsPipelineFree(aToB);
    cmsPipelineFree(bToA);
    color::detail::setProfileDescription(h, description);
    const QByteArray bytes = color::detail::profileBytes(h);
    cmsCloseProfile(h);
    return bytes;
}

/// The test CMYK profile marked as ICC version 4 ("Test CMYK v4").
inline QByteArray version4CmykProfileBytes()
{
    QByteArray bytes = testCmykProfileBytes("Test CMYK v4");
    bytes[8] = 4; // the header's version: 4.2
    bytes[9] = 0x20;
    return bytes;
}

/// The test CMYK profile.
inline color::Profile testCmykProfile()
{
    static const color::Profile profile = color::Profile::fromData(testCmykProfileBytes());
    return profile;
}

/// A colour engine with default settings except its CMYK profile.
inline color::ColorEngine engineWithCmyk(const color::Profile& cmyk)
{
    color::ColorEngine::Settings settings = color::ColorEngine().settings();
    settings.cmyk = cmyk;
    return color::ColorEngine(settings);
}

} // namespace qv::test
