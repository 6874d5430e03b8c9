#pragma once

#include "color/ColorEngine.h"

#include <QByteArray>

#include <lcms2.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace qv::color {

namespace detail {

/// Owns one Little CMS transform.
class Transform
{
public:
    explicit Transform(cmsHTRANSFORM handle) : m_handle(handle) {}
    ~Transform()
    {
        if (m_handle)
            cmsDeleteTransform(m_handle);
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The transform; null when making it failed.
    cmsHTRANSFORM handle() const { return m_handle; }

private:
    cmsHTRANSFORM m_handle = nullptr;
};

/// One end of a transform: a profile (null: Little CMS's Lab profile) and its pixel format.
struct TransformEnd
{
    const Profile* profile = nullptr; ///< null for Lab
    cmsUInt32Number format = 0; ///< Little CMS pixel format
};

/// The transform from `from` to `to` with `intent` and `flags`, made once for every engine of the
/// process that asks for it while one holds it: making one from a table-based CMYK profile takes
/// tens of milliseconds, and an export's engine asks for those of the document's own. Little CMS
/// transforms made without their cache may be used by any number of threads. Null when either
/// profile is null or the transform cannot be made.
std::shared_ptr<Transform> sharedTransform(
    const TransformEnd& from, const TransformEnd& to, cmsUInt32Number intent, cmsUInt32Number flags);

/// Below this many pixels per thread, starting a thread costs more than it saves.
inline constexpr qint64 kMinPixelsPerThread = 262144;
/// Most threads one image conversion uses.
inline constexpr int kMaxImageThreads = 16;

/// Threads a conversion of width x rows pixels uses on a machine with `hardwareThreads`.
int imageThreadCount(int width, int rows, int hardwareThreads);

/// Runs `job(firstRow, endRow)` over the rows, spread over threads as imageThreadCount says;
/// returns after every row is done.
void convertImageRows(int width, int rows, const std::function<void(int, int)>& job);

} // namespace detail

/// The validated settings and the transforms made from them.
struct ColorEngine::Impl
{
    /// Colour models of the engine.
    enum Model { rgb, cmyk, lab, gray, display, modelCount };
    /// Why a colour transform is made; proof transforms are relative colorimetric.
    enum Purpose { normal, proof, purposeCount };

    /// Image transforms kept at once; the cache is emptied when full.
    static constexpr std::size_t kImageTransformCacheSize = 48;

    explicit Impl(const Settings& requested);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    /// The transform of a slot, made on first use; null when it cannot be made.
    cmsHTRANSFORM colorTransform(Model from, Model to, Purpose purpose) const;
    /// Four components from one model to another.
    ColorComponents convert(const ColorComponents& in, Model from, Model to, Purpose purpose) const;
    /// A document colour in a model, tint applied.
    ColorComponents toModel(const core::ColorValue& value, Model to) const;
    /// A cached image transform; empty when either profile is null or it cannot be made.
    std::shared_ptr<detail::Transform> transformFor(const Profile& source, cmsUInt32Number sourceFormat,
        const Profile& target, cmsUInt32Number targetFormat, cmsUInt32Number extraFlags) const;
    /// The image in an RGB profile.
    QImage convertImage(const QImage& image, const Profile* source, const Profile& target) const;

    Settings settings;
    bool cmykUsable = false;
    QString cmykMessage;
    bool rgbIsDisplay = false;

private:
    static constexpr int kSlotCount = modelCount * 10;
    const Profile& profileOf(Model model) const;
    int intentFor(Purpose purpose) const;
    cmsUInt32Number blackPointFlags() const;

    struct Slot
    {
        std::once_flag once;
        std::shared_ptr<detail::Transform> transform;
    };
    mutable std::array<Slot, kSlotCount> m_slots;
    mutable std::mutex m_mutex;
    mutable std::map<QByteArray, std::shared_ptr<detail::Transform>> m_imageTransforms;
};

} // namespace qv::color
