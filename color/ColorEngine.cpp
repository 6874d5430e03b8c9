/*
 * Converts single colours and whole images between RGB, CMYK, Lab, gray and the display through
 * Little CMS, with plain formulas where CMYK has no usable profile. A colour is clamped, its tint
 * is worked in, and it goes through a transform kept in a slot for its pair of models. An image is
 * first brought into one of three pixel forms with a matching profile, then converted in rows
 * spread over threads. Both ways get their transforms from one process-wide store, so engines with
 * equal profiles share them. The constructor settles the profiles first; the conversions rely on
 * that.
 */
#include "color/ColorEngine.h"
#include "color/ColorEngine_p.h"
#include "color/Profile_p.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace qv::color {

using core::ColorSpace;
using core::ColorValue;
using Model = ColorEngine::Impl::Model;
using Purpose = ColorEngine::Impl::Purpose;

namespace {

QString trEngine(const char* text)
{
    return QCoreApplication::translate("qv::color::ColorEngine", text);
}

double clamp01(double v)
{
    // Infinity and NaN become 0; std::clamp alone would hand a NaN through.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

double clampRange(double v, double low, double high)
{
    // The 0 for a value that is not finite lies inside both ranges used here, 0 to 100 and -128 to
    // 127.
    return std::isfinite(v) ? std::clamp(v, low, high) : 0.0;
}

// Lab's a and b range as the engine keeps them.
constexpr double kLabAbMin = -128;
constexpr double kLabAbMax = 127;
constexpr double kLabLMax = 100;

// Components that the model does not have are set to 0, so leftovers of another space do not
// travel along.
ColorComponents clampComponents(const ColorComponents& c, Model model)
{
    switch (model) {
    case Model::rgb:
    case Model::display:
        return {clamp01(c[0]), clamp01(c[1]), clamp01(c[2]), 0};
    case Model::cmyk:
        return {clamp01(c[0]), clamp01(c[1]), clamp01(c[2]), clamp01(c[3])};
    case Model::lab:
        return {clampRange(c[0], 0, kLabLMax), clampRange(c[1], kLabAbMin, kLabAbMax),
            clampRange(c[2], kLabAbMin, kLabAbMax), 0};
    case Model::gray:
    case Model::modelCount:
        break;
    }
    return {clamp01(c[0]), 0, 0, 0};
}

// White is full light in RGB and gray but no ink in CMYK, and lightness 100 in Lab. It stands for
// the colour "none" and is also the result when no transform can be had.
ColorComponents paperWhite(Model model)
{
    switch (model) {
    case Model::cmyk:
        return {0, 0, 0, 0};
    case Model::lab:
        return {kLabLMax, 0, 0, 0};
    case Model::gray:
        return {1, 0, 0, 0};
    default:
        return {1, 1, 1, 0};
    }
}

/// The engine model of a real colour space; rgb for the others (callers exclude them).
Model modelOf(ColorSpace space)
{
    switch (space) {
    case ColorSpace::cmyk:
        return Model::cmyk;
    case ColorSpace::lab:
        return Model::lab;
    case ColorSpace::gray:
        return Model::gray;
    default:
        return Model::rgb;
    }
}

// The two excluded spaces have no components to convert: "none" paints nothing, and registration
// is described by its tint alone.
bool isRealSpace(ColorSpace space)
{
    return space != ColorSpace::none && space != ColorSpace::registration;
}

// These formats read and write up to four doubles for one colour, which fits the buffers in
// Impl::convert. The display model shares the RGB format.
cmsUInt32Number formatOf(Model model)
{
    switch (model) {
    case Model::cmyk:
        return TYPE_CMYK_DBL;
    case Model::lab:
        return TYPE_Lab_DBL;
    case Model::gray:
        return TYPE_GRAY_DBL;
    default:
        return TYPE_RGB_DBL;
    }
}

// The plain Euclidean distance in Lab; the fourth component is not looked at.
double labDistance(const ColorComponents& a, const ColorComponents& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1])
        + (a[2] - b[2]) * (a[2] - b[2]));
}

// Little CMS takes CMYK doubles as percentages.
constexpr double kInkPercent = 100;

/// A new image of the size of `like` with its resolution; null when it cannot be allocated.
QImage newImageLike(const QImage& like, QImage::Format format)
{
    // The pixels start uninitialised and the colour space is not carried over, so callers must
    // write every pixel.
    QImage out(like.size(), format);
    if (!out.isNull()) {
        out.setDotsPerMeterX(like.dotsPerMeterX());
        out.setDotsPerMeterY(like.dotsPerMeterY());
    }
    return out;
}

QImage withoutColorSpace(QImage image)
{
    if (image.colorSpace().isValid())
        image.setColorSpace(QColorSpace());
    return image;
}

/// Runs a transform over every row of `in` into `out`.
void transformRows(cmsHTRANSFORM transform, const QImage& in, QImage& out)
{
    const int width = in.width();
    // The threads write separate rows of one image. It must not share its data with another
    // QImage, or scanLine would detach it from inside the threads.
    detail::convertImageRows(width, in.height(), [&](int first, int end) {
        for (int y = first; y < end; ++y)
            cmsDoTransform(transform, in.constScanLine(y), out.scanLine(y), cmsUInt32Number(width));
    });
}

/// A new image of `format` holding `in` run through the transform; null when it cannot be
/// allocated. RGB32 targets start opaque white, since the transform leaves their fourth byte.
QImage transformedImage(const detail::Transform& transform, const QImage& in, QImage::Format format)
{
    QImage out = newImageLike(in, format);
    if (out.isNull())
        return out;
    if (format == QImage::Format_RGB32)
        out.fill(0xFFFFFFFFu);
    transformRows(transform.handle(), in, out);
    return out;
}

/// Runs a per-pixel function over 4-byte pixels of `in` into 4-byte pixels of `out`.
template<typename PixelFn>
void mapPixels(const QImage& in, QImage& out, PixelFn fn)
{
    const int width = in.width();
    detail::convertImageRows(width, in.height(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uchar* s = in.constScanLine(y);
            uchar* t = out.scanLine(y);
            for (int x = 0; x < width; ++x, s += 4, t += 4)
                fn(s, t);
        }
    });
}

/// The simple formula from CMYK8888 to RGB32 (B, G, R, A in memory).
void simpleCmykToRgb(const uchar* s, uchar* t)
{
    // Adding 127 before the division rounds to the nearest value. Cyan 51 with black 51 leaves k =
    // 204: red is (204 * 204 + 127) / 255 = 163, while green and blue are 204.
    const int k = 255 - s[3];
    t[0] = uchar(((255 - s[2]) * k + 127) / 255);
    t[1] = uchar(((255 - s[1]) * k + 127) / 255);
    t[2] = uchar(((255 - s[0]) * k + 127) / 255);
    t[3] = 255;
}

/// The simple formula from RGB32 (B, G, R, A in memory) to CMYK8888; alpha is ignored.
void simpleRgbToCmyk(const uchar* s, uchar* t)
{
    const int b = s[0];
    const int g = s[1];
    const int r = s[2];
    // The brightest channel sets the black, and the other inks are scaled to it. For red 200,
    // green 100 and blue 50, m is 200: cyan 0, magenta 25600 / 200 = 128, yellow 38350 / 200 = 191
    // and black 55.
    const int m = std::max({r, g, b});
    // Pure black would divide by zero below, so it becomes black ink alone.
    if (m == 0) {
        t[0] = t[1] = t[2] = 0;
        t[3] = 255;
        return;
    }
    t[0] = uchar(((m - r) * 255 + m / 2) / m);
    t[1] = uchar(((m - g) * 255 + m / 2) / m);
    t[2] = uchar(((m - b) * 255 + m / 2) / m);
    t[3] = uchar(255 - m);
}

/// An image ready for conversion: its pixels in one of three forms and the profile they are in.
struct PreparedImage
{
    enum Kind { rgb, gray, cmyk };
    QImage image;
    Profile profile;
    Kind kind = rgb;
    bool hasAlpha = false;
};

PreparedImage prepare(const QImage& image, const Profile* source, const ColorEngine::Settings& settings)
{
    PreparedImage p;
    // A profile given by the caller wins over the one embedded in the image. Either is replaced
    // below when its colour space does not fit the pixels, for example an RGB profile on a
    // grayscale image.
    p.profile = source ? *source : Profile::fromImage(image);
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        p.kind = PreparedImage::gray;
        p.image = image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
        if (p.profile.colorSpace() != Profile::Space::gray)
            p.profile = settings.gray;
        break;
    case QImage::Format_CMYK8888:
        p.kind = PreparedImage::cmyk;
        p.image = image;
        // The replacement is null when the engine has no usable CMYK profile; transformFor then
        // returns nothing and the callers take another way.
        if (p.profile.colorSpace() != Profile::Space::cmyk)
            p.profile = settings.cmyk;
        break;
    default:
        p.kind = PreparedImage::rgb;
        p.hasAlpha = image.hasAlphaChannel();
        // ARGB32 is not premultiplied: the transforms need the plain colour, not one already
        // darkened by its alpha.
        p.image = image.convertToFormat(p.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (p.profile.colorSpace() != Profile::Space::rgb)
            p.profile = settings.rgb;
        break;
    }
    return p;
}

} // namespace

namespace detail {

int imageThreadCount(int width, int rows, int hardwareThreads)
{
    int n = std::clamp(hardwareThreads, 1, kMaxImageThreads);
    // Counted in 64 bits, since width times rows can exceed an int. Small images stay on one
    // thread, and there are never more threads than rows: 3 rows get at most 3. A hardware count
    // of 0, meaning unknown, is raised to 1.
    const qint64 pixels = qint64(qMax(rows, 0)) * qMax(width, 0);
    n = int(std::min<qint64>(n, std::max<qint64>(1, pixels / kMinPixelsPerThread)));
    return std::min(n, std::max(rows, 1));
}

void convertImageRows(int width, int rows, const std::function<void(int, int)>& job)
{
    // The job runs on several threads at once with separate row ranges, so it may only write to
    // its own rows. It must not throw, since an exception that leaves a thread's function ends the
    // process.
    const int n = imageThreadCount(width, rows, int(std::thread::hardware_concurrency()));
    if (n <= 1) {
        job(0, rows);
        return;
    }
    // Neighbouring ranges share their border, so no row is lost or done twice: 10 rows on 3
    // threads give 0 to 3, 3 to 6 and 6 to 10. The product is 64 bits wide to avoid overflow.
    const auto range = [&](int i, int* first, int* end) {
        *first = int(qint64(rows) * i / n);
        *end = int(qint64(rows) * (i + 1) / n);
    };
    std::vector<std::thread> threads;
    // Reserved before any thread runs: an exception from growing the vector later would destroy
    // running threads, which ends the process.
    threads.reserve(std::size_t(n - 1));
    for (int i = 0; i < n - 1; ++i) {
        int first = 0;
        int end = 0;
        range(i, &first, &end);
        // If the system refuses another thread, the calling thread converts that range itself,
        // only slower.
        try {
            threads.emplace_back(job, first, end);
        } catch (const std::system_error&) {
            job(first, end);
        }
    }
    int first = 0;
    int end = 0;
    range(n - 1, &first, &end);
    // The calling thread does the last range, which is why only n - 1 threads are started. The
    // joins must follow, because the jobs refer to images and locals of the caller.
    job(first, end);
    for (std::thread& t : threads)
        t.join();
}

namespace {

/// What a shared transform is made of: both profiles (by their digests), formats, intent and flags.
QByteArray transformKey(const TransformEnd& from, const TransformEnd& to, cmsUInt32Number intent, cmsUInt32Number flags)
{
    // Digests are hexadecimal: a Lab end cannot be mistaken for a profile.
    const auto name = [](const TransformEnd& end) {
        return end.profile ? end.profile->id().toLatin1() : QByteArrayLiteral("lab");
    };
    // Everything that shapes the transform has to be in the key; a further parameter left out
    // would make different transforms share one entry.
    return name(from) + '>' + name(to) + ':' + QByteArray::number(from.format) + ':'
        + QByteArray::number(to.format) + ':' + QByteArray::number(intent) + ':' + QByteArray::number(flags);
}

/// Opens the profile of one end.
ProfileHandle openEnd(const TransformEnd& end)
{
    // A null white point makes Little CMS use D50.
    return end.profile ? openProfile(end.profile->data()) : ProfileHandle(cmsCreateLab4Profile(nullptr));
}

} // namespace

std::shared_ptr<Transform> sharedTransform(
    const TransformEnd& from, const TransformEnd& to, cmsUInt32Number intent, cmsUInt32Number flags)
{
    // An end without a profile means Lab and is fine; an end with a null profile gives no
    // transform.
    if ((from.profile && from.profile->isNull()) || (to.profile && to.profile->isNull()))
        return {};
    /// A transform of one key, held by the engines that use it: it goes with the last of those.
    struct Made
    {
        std::mutex making; ///< held while it is made: who asks at once waits for it
        std::weak_ptr<Transform> transform;
    };
    // This lock covers the map alone and is held briefly. The slow creation happens under the lock
    // of the entry, so different transforms can be made at the same time while requests for the
    // same one wait.
    static std::mutex mutex;
    static std::map<QByteArray, std::shared_ptr<Made>> made;
    const QByteArray key = transformKey(from, to, intent, flags);
    std::shared_ptr<Made> entry;
    {
        const std::lock_guard lock(mutex);
        // Entries whose transform is gone are dropped. A use count of 1 means that only the map
        // holds the entry; copies are taken under this same lock, so no other thread can be about
        // to fill it.
        std::erase_if(made, [](const auto& kept) {
            return kept.second.use_count() == 1 && kept.second->transform.expired();
        });
        std::shared_ptr<Made>& slot = made[key];
        if (!slot)
            slot = std::make_shared<Made>();
        entry = slot;
    }
    const std::lock_guard making(entry->making);
    // A thread that waited for the lock usually finds the transform ready here.
    if (std::shared_ptr<Transform> held = entry->transform.lock())
        return held;
    // Both profiles may close on return, since a Little CMS transform does not need them after its
    // creation. A failure stores nothing in the entry, so the next request tries again.
    const ProfileHandle source = openEnd(from);
    const ProfileHandle target = openEnd(to);
    if (!source || !target)
        return {};
    cmsHTRANSFORM handle = cmsCreateTransform(source.get(), from.format, target.get(), to.format, intent, flags);
    if (!handle)
        return {};
    auto transform = std::make_shared<Transform>(handle);
    entry->transform = transform;
    return transform;
}

} // namespace detail

// ---- Impl ---------------------------------------------------------------------------------

ColorEngine::Impl::Impl(const Settings& requested) : settings(requested)
{
    // After these checks the RGB, display and gray profiles are of the right kind, so only CMYK
    // can be missing. This must come before the first colorTransform, which reads the profiles
    // from the settings and keeps its result.
    if (settings.rgb.colorSpace() != Profile::Space::rgb)
        settings.rgb = Profile::sRGB();
    if (settings.display.colorSpace() != Profile::Space::rgb)
        settings.display = Profile::sRGB();
    if (settings.gray.colorSpace() != Profile::Space::gray)
        settings.gray = Profile::gray();
    rgbIsDisplay = settings.rgb.id() == settings.display.id();
    // A null profile is simply no CMYK profile and leaves the message empty; only a refused one is
    // explained.
    if (!settings.cmyk.isNull()) {
        if (settings.cmyk.colorSpace() != Profile::Space::cmyk) {
            cmykMessage = trEngine("\"%1\" is not a CMYK profile.").arg(settings.cmyk.description());
        } else if (colorTransform(rgb, cmyk, normal) && colorTransform(cmyk, lab, normal)
            && colorTransform(cmyk, lab, proof)) {
            // Colours from CMYK are tried into Lab, not RGB: at a colorimetric intent that is the
            // proof's transform, while one into sRGB inverts its tone curves numerically, which
            // takes milliseconds an export that converts nothing back to RGB never needs.
            cmykUsable = true;
        } else {
            cmykMessage = trEngine("\"%1\" cannot be used to convert colors to and from CMYK.")
                              .arg(settings.cmyk.description());
        }
        // Cleared after the messages are built, since they quote its description. Slots tried with
        // the refused profile keep their content; convert avoids them by testing cmykUsable first.
        if (!cmykUsable)
            settings.cmyk = Profile();
    }
}

ColorEngine::Impl::~Impl() = default;

// Lab has no profile here and would fall through to RGB, so colorTransform treats it before
// calling this.
const Profile& ColorEngine::Impl::profileOf(Model model) const
{
    switch (model) {
    case cmyk:
        return settings.cmyk;
    case gray:
        return settings.gray;
    case display:
        return settings.display;
    default:
        return settings.rgb;
    }
}

int ColorEngine::Impl::intentFor(Purpose purpose) const
{
    // The gamut check measures distances, so its transforms do not follow the intent chosen in the
    // settings.
    if (purpose == proof)
        return INTENT_RELATIVE_COLORIMETRIC;
    switch (settings.intent) {
    case model::RenderingIntent::perceptual:
        return INTENT_PERCEPTUAL;
    case model::RenderingIntent::saturation:
        return INTENT_SATURATION;
    case model::RenderingIntent::absoluteColorimetric:
        return INTENT_ABSOLUTE_COLORIMETRIC;
    default:
        return INTENT_RELATIVE_COLORIMETRIC;
    }
}

cmsUInt32Number ColorEngine::Impl::blackPointFlags() const
{
    return settings.blackPointCompensation ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
}

cmsHTRANSFORM ColorEngine::Impl::colorTransform(Model from, Model to, Purpose purpose) const
{
    // Each source model owns ten places, two for each of five targets, one per purpose: the values
    // 2, 3 and 1 give 20 + 6 + 1 = 27. A sixth model or a third purpose would need new factors.
    Slot& slot = m_slots[std::size_t(from * 10 + to * 2 + purpose)];
    // Concurrent callers wait for a single creation. A transform that could not be made is
    // remembered as null and not tried again by this engine.
    std::call_once(slot.once, [&] {
        const auto end = [&](Model model) {
            return detail::TransformEnd { model == lab ? nullptr : &profileOf(model), formatOf(model) };
        };
        slot.transform = detail::sharedTransform(
            end(from), end(to), cmsUInt32Number(intentFor(purpose)), blackPointFlags() | cmsFLAGS_NOCACHE);
    });
    return slot.transform ? slot.transform->handle() : nullptr;
}

ColorComponents ColorEngine::Impl::convert(const ColorComponents& in, Model from, Model to, Purpose purpose) const
{
    // The components must already lie in the range of their model; the shortcuts that return the
    // input do not clamp it.
    if (from == to)
        return in;
    // Gray goes to black ink alone, with or without a CMYK profile, so gray text does not spread
    // over four plates: 0.25 becomes 0.75 black.
    if (from == gray && to == cmyk)
        return {0, 0, 0, clamp01(1 - in[0])};
    // With one profile on both sides a transform could only add rounding errors.
    if (rgbIsDisplay && ((from == rgb && to == display) || (from == display && to == rgb)))
        return in;
    if (!cmykUsable) {
        // The formula gives RGB, which then goes on to the wanted model. Cyan 0.2 with black 0.5
        // makes red 0.8 * 0.5 = 0.4. The nested call starts from RGB and so cannot come back here.
        if (from == cmyk) {
            const double k = 1 - in[3];
            return convert({(1 - in[0]) * k, (1 - in[1]) * k, (1 - in[2]) * k, 0}, rgb, to, purpose);
        }
        if (to == cmyk) {
            // Other models pass through RGB first. RGB of 0.8, 0.4 and 0.2 gives k = 0.2, then
            // cyan 0, magenta 0.4 / 0.8 = 0.5 and yellow 0.6 / 0.8 = 0.75.
            const ColorComponents c = convert(in, from, rgb, purpose);
            const double k = 1 - std::max({c[0], c[1], c[2]});
            // Keeps 1 - k from being zero in the divisions below.
            if (k >= 1)
                return {0, 0, 0, 1};
            return {clamp01((1 - c[0] - k) / (1 - k)), clamp01((1 - c[1] - k) / (1 - k)),
                clamp01((1 - c[2] - k) / (1 - k)), clamp01(k)};
        }
    }
    const cmsHTRANSFORM transform = colorTransform(from, to, purpose);
    if (!transform)
        return paperWhite(to);
    double input[4] = {in[0], in[1], in[2], in[3]};
    if (from == cmyk) {
        for (double& v : input)
            v *= kInkPercent;
    }
    double output[4] = {0, 0, 0, 0};
    cmsDoTransform(transform, input, output, 1);
    if (to == cmyk) {
        for (double& v : output)
            v /= kInkPercent;
    }
    // Results in doubles can lie slightly outside the range, so they are cut back, and components
    // the model lacks are set to 0.
    return clampComponents({output[0], output[1], output[2], output[3]}, to);
}

ColorComponents ColorEngine::Impl::toModel(const ColorValue& value, Model to) const
{
    if (value.space == ColorSpace::none)
        return paperWhite(to);
    if (value.space == ColorSpace::registration) {
        // Registration puts the same amount on every plate: a tint of 0.25 gives 0.25 of all four
        // inks, and 0.75 in gray or in each RGB channel. It skips the profile, which would mix the
        // inks differently.
        const double t = clamp01(value.tint);
        const double u = 1 - t;
        switch (to) {
        case cmyk:
            return {t, t, t, t};
        case gray:
            return {u, 0, 0, 0};
        case lab:
            return convert({u, u, u, 0}, rgb, lab, normal);
        default:
            return {u, u, u, 0};
        }
    }
    const ColorValue tinted = applyTint(value);
    return convert(tinted.c, modelOf(tinted.space), to, normal);
}

std::shared_ptr<detail::Transform> ColorEngine::Impl::transformFor(const Profile& source,
    cmsUInt32Number sourceFormat, const Profile& target, cmsUInt32Number targetFormat,
    cmsUInt32Number extraFlags) const
{
    if (source.isNull() || target.isNull())
        return {};
    // Intent and black point compensation are fixed for the life of an engine, so this key leaves
    // them out; the shared store needs them in its own key.
    const QByteArray key = source.id().toLatin1() + '>' + target.id().toLatin1() + ':'
        + QByteArray::number(sourceFormat) + ':' + QByteArray::number(targetFormat) + ':'
        + QByteArray::number(extraFlags);
    // Held while a transform is made, so other threads asking this engine for any image transform
    // wait too.
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_imageTransforms.find(key); it != m_imageTransforms.end())
        return it->second;
    std::shared_ptr<detail::Transform> made = detail::sharedTransform({ &source, sourceFormat },
        { &target, targetFormat }, cmsUInt32Number(intentFor(normal)), extraFlags | blackPointFlags());
    // A full cache is emptied as a whole. Transforms still in use live on through the shared
    // pointers their callers hold.
    if (m_imageTransforms.size() >= kImageTransformCacheSize)
        m_imageTransforms.clear();
    // A null result is stored as well, so a pair of profiles that failed is not tried again for
    // each image.
    m_imageTransforms.emplace(key, made);
    return made;
}

// The target has to be an RGB profile, since the output is written as BGRA. The result is RGB32,
// or ARGB32 for a source with alpha, and carries no colour space. Without a transform the pixels
// are passed on as they are or through the simple formula.
QImage ColorEngine::Impl::convertImage(const QImage& image, const Profile* source, const Profile& target) const
{
    if (image.isNull())
        return {};
    const PreparedImage p = prepare(image, source, settings);
    switch (p.kind) {
    case PreparedImage::rgb: {
        if (p.profile == target)
            return withoutColorSpace(p.image);
        // Without the copy flag Little CMS would leave the alpha bytes of the new image unwritten.
        const auto transform = transformFor(p.profile, TYPE_BGRA_8, target, TYPE_BGRA_8, cmsFLAGS_COPY_ALPHA);
        if (!transform)
            return withoutColorSpace(p.image);
        return transformedImage(*transform, p.image, p.image.format());
    }
    case PreparedImage::gray: {
        const auto transform = transformFor(p.profile, TYPE_GRAY_8, target, TYPE_BGRA_8, 0);
        if (!transform)
            return withoutColorSpace(p.image.convertToFormat(QImage::Format_RGB32));
        return transformedImage(*transform, p.image, QImage::Format_RGB32);
    }
    case PreparedImage::cmyk:
        break;
    }
    if (const auto transform = transformFor(p.profile, TYPE_CMYK_8, target, TYPE_BGRA_8, 0))
        return transformedImage(*transform, p.image, QImage::Format_RGB32);
    QImage rgbImage = newImageLike(p.image, QImage::Format_RGB32);
    if (rgbImage.isNull())
        return {};
    mapPixels(p.image, rgbImage, simpleCmykToRgb);
    if (settings.rgb == target)
        return rgbImage;
    // The formula's result counts as the engine's RGB, so that profile is named as the source.
    // This second call takes the RGB branch and goes no deeper.
    return convertImage(rgbImage, &settings.rgb, target);
}

// ---- ColorEngine --------------------------------------------------------------------------

double ColorEngine::Inks::channel(int index) const
{
    switch (index) {
    case 0:
        return c;
    case 1:
        return m;
    case 2:
        return y;
    case 3:
        return k;
    default:
        return 0;
    }
}

double ColorEngine::Inks::spotAmount(const QString& plateName) const
{
    // Registration prints on every plate, spot plates included; its four inks are equal, so k
    // stands for the amount.
    if (registration)
        return k;
    // The test for an empty name keeps an unnamed plate from matching a colour that has no spot.
    return !plateName.isEmpty() && plateName == spot ? spotTint : 0.0;
}

ColorEngine::ColorEngine() : ColorEngine(Settings{Profile::sRGB(), Profile(), Profile::gray(), Profile::sRGB(),
                                 model::RenderingIntent::relativeColorimetric, true})
{
}

ColorEngine::ColorEngine(const Settings& settings) : d(std::make_shared<const Impl>(settings)) {}

const ColorEngine::Settings& ColorEngine::settings() const
{
    return d->settings;
}

bool ColorEngine::hasCmykProfile() const
{
    return d->cmykUsable;
}

QString ColorEngine::cmykMessage() const
{
    return d->cmykMessage;
}

// Built from the settled settings, so an engine that refused its CMYK profile has the same key as
// one that got none. Each hash seeds the next, which makes it matter which profile has which role.
quint64 ColorEngine::settingsKey() const
{
    // Seed and multiplier of a 64-bit finaliser that spreads the combined hash.
    static constexpr size_t kSeed = 0x9e3779b9;
    static constexpr quint64 kMix = 0xd6e8feb86659fd93ULL;
    const Settings& s = d->settings;
    size_t h = qHash(QStringView(s.rgb.id()), kSeed);
    h = qHash(QStringView(s.cmyk.id()), h);
    h = qHash(QStringView(s.gray.id()), h);
    h = qHash(QStringView(s.display.id()), h);
    // The compensation flag takes the lowest bit and the intent those above it: intent 1 gives 3
    // with compensation and 2 without.
    quint64 x = quint64(h) ^ quint64(int(s.intent) * 2 | (s.blackPointCompensation ? 1 : 0));
    x ^= x >> 32;
    x *= kMix;
    x ^= x >> 32;
    x *= kMix;
    x ^= x >> 32;
    // The lowest bit is set, so a key is never 0.
    return x | 1;
}

ColorValue ColorEngine::convert(const ColorValue& value, ColorSpace target) const
{
    if (!isRealSpace(value.space) || !isRealSpace(target) || value.space == target)
        return value;
    const ColorValue n = normalized(value);
    // Starts as a copy, so tint and spot name are kept and only the full-strength components are
    // converted. A tint of 0.5 stays 0.5 in the new space.
    ColorValue out = n;
    out.space = target;
    out.c = d->convert(n.c, modelOf(n.space), modelOf(target), Impl::normal);
    return out;
}

QColor ColorEngine::displayColor(const ColorValue& value) const
{
    // Transparent here, while toModel would answer paper white for the same value.
    if (value.space == ColorSpace::none)
        return QColor(0, 0, 0, 0);
    const ColorComponents c = d->toModel(value, Impl::display);
    return QColor::fromRgbF(float(clamp01(c[0])), float(clamp01(c[1])), float(clamp01(c[2])), 1.0f);
}

ColorComponents ColorEngine::toCmyk(const ColorValue& value) const
{
    return d->toModel(value, Impl::cmyk);
}

ColorComponents ColorEngine::toRgb(const ColorValue& value) const
{
    const ColorComponents c = d->toModel(value, Impl::rgb);
    return {c[0], c[1], c[2], 0};
}

double ColorEngine::grayValue(const ColorValue& value) const
{
    return d->toModel(value, Impl::gray)[0];
}

bool ColorEngine::isOutOfGamut(const ColorValue& value, double threshold) const
{
    if (!d->cmykUsable || (value.space != ColorSpace::rgb && value.space != ColorSpace::lab))
        return false;
    const ColorValue tinted = applyTint(value);
    const Model from = modelOf(tinted.space);
    // The colour goes to Lab directly (lab0), after one trip through CMYK (lab1) and after a
    // second trip (lab2).
    const ColorComponents lab0 = d->convert(tinted.c, from, Impl::lab, Impl::proof);
    const ColorComponents cmyk = d->convert(tinted.c, from, Impl::cmyk, Impl::proof);
    const ColorComponents lab1 = d->convert(cmyk, Impl::cmyk, Impl::lab, Impl::proof);
    const ColorComponents lab2 = d->convert(
        d->convert(lab1, Impl::lab, Impl::cmyk, Impl::proof), Impl::cmyk, Impl::lab, Impl::proof);
    // The first trip loses what CMYK cannot print plus the profile's own error; the second starts
    // from a printable colour and so shows about that error alone. With distances of 8 and 1.5 the
    // difference is 6.5, which counts as out of gamut at a threshold of 5.
    return labDistance(lab0, lab1) - labDistance(lab1, lab2) > threshold;
}

ColorEngine::Inks ColorEngine::inks(const ColorValue& value, bool spotsToProcess) const
{
    Inks inks;
    if (value.space == ColorSpace::none)
        return inks;
    if (value.space == ColorSpace::registration) {
        inks.c = inks.m = inks.y = inks.k = clamp01(value.tint);
        inks.registration = true;
        return inks;
    }
    // As process inks the tint is already worked into the four amounts. A spot colour kept as a
    // spot leaves them at 0 and carries its tint on its own plate.
    if (value.spot.isEmpty() || spotsToProcess) {
        const ColorComponents c = toCmyk(value);
        inks.c = c[0];
        inks.m = c[1];
        inks.y = c[2];
        inks.k = c[3];
        return inks;
    }
    inks.spot = value.spot;
    inks.spotTint = clamp01(value.tint);
    return inks;
}

QColor ColorEngine::inkColor(int channel, double amount, bool inColor) const
{
    const double a = clamp01(amount);
    // Shows a plate as a gray picture: an ink amount of 0.3 gives a gray of 0.7.
    if (!inColor)
        return QColor::fromRgbF(float(1 - a), float(1 - a), float(1 - a), 1.0f);
    ColorComponents ink{0, 0, 0, 0};
    // A channel outside 0 to 3 is moved to the nearest plate, so 7 shows as black.
    ink[std::size_t(std::clamp(channel, 0, 3))] = a;
    const ColorComponents c = d->convert(ink, Impl::cmyk, Impl::display, Impl::normal);
    return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), 1.0f);
}

QImage ColorEngine::imageToDisplay(const QImage& image, const Profile* source) const
{
    QImage out = d->convertImage(image, source, d->settings.display);
    // Premultiplied only after the conversion, which needs the plain colours.
    if (out.format() == QImage::Format_ARGB32)
        out.convertTo(QImage::Format_ARGB32_Premultiplied);
    return out;
}

QImage ColorEngine::imageToCmyk(const QImage& image, const Profile* source, QImage* alpha, bool convertCmyk) const
{
    // Cleared first, so an early return or an image without alpha leaves a null mask and not an
    // old one.
    if (alpha)
        *alpha = QImage();
    if (image.isNull())
        return {};
    const Settings& s = d->settings;
    const PreparedImage p = prepare(image, source, s);
    switch (p.kind) {
    case PreparedImage::gray: {
        QImage out = newImageLike(p.image, QImage::Format_CMYK8888);
        if (out.isNull())
            return {};
        const int width = p.image.width();
        detail::convertImageRows(width, p.image.height(), [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                const uchar* g = p.image.constScanLine(y);
                uchar* t = out.scanLine(y);
                for (int x = 0; x < width; ++x, t += 4) {
                    t[0] = t[1] = t[2] = 0;
                    // The same rule as for single gray colours: black ink alone and no profile, so
                    // a gray of 200 becomes black 55.
                    t[3] = uchar(255 - g[x]);
                }
            }
        });
        return out;
    }
    case PreparedImage::cmyk: {
        // CMYK pixels normally keep their numbers. They change only when the caller asks for it
        // and the image has a profile other than the engine's; if that transform fails, the
        // numbers stay too.
        if (convertCmyk && d->cmykUsable && !p.profile.isNull() && p.profile != s.cmyk) {
            if (const auto transform = d->transformFor(p.profile, TYPE_CMYK_8, s.cmyk, TYPE_CMYK_8, 0))
                return transformedImage(*transform, p.image, QImage::Format_CMYK8888);
        }
        return withoutColorSpace(p.image);
    }
    case PreparedImage::rgb:
        break;
    }
    // Taken before the conversion, because the CMYK image has no room for alpha.
    if (alpha && p.hasAlpha)
        *alpha = withoutColorSpace(p.image.convertToFormat(QImage::Format_Alpha8));
    if (d->cmykUsable) {
        if (const auto transform = d->transformFor(p.profile, TYPE_BGRA_8, s.cmyk, TYPE_CMYK_8, 0))
            return transformedImage(*transform, p.image, QImage::Format_CMYK8888);
    }
    // The formula expects the engine's RGB, so other images are brought there first, with the
    // profile that prepare settled on.
    const QImage inRgb = p.profile == s.rgb ? p.image : d->convertImage(p.image, &p.profile, s.rgb);
    if (inRgb.isNull())
        return {};
    QImage out = newImageLike(inRgb, QImage::Format_CMYK8888);
    if (out.isNull())
        return {};
    mapPixels(inRgb, out, simpleRgbToCmyk);
    return out;
}

ColorValue normalized(ColorValue value)
{
    // The tint is limited for every space, but "none" and registration keep their components as
    // they are.
    value.tint = clamp01(value.tint);
    if (isRealSpace(value.space))
        value.c = clampComponents(value.c, modelOf(value.space));
    return value;
}

// Mixes the colour with white by its tint and then sets the tint to 1, so a second call changes
// nothing. Values of the two spaces without components come back with their tint untouched.
ColorValue applyTint(const ColorValue& value)
{
    if (!isRealSpace(value.space))
        return value;
    ColorValue v = normalized(value);
    const double t = v.tint;
    // An exact comparison is enough, since clamping returns exactly 1 for any finite tint of 1 or
    // more.
    if (t == 1)
        return v;
    switch (v.space) {
    case ColorSpace::rgb:
        // Moves each channel towards 1: at a tint of 0.5, 0.2 becomes 1 - 0.8 * 0.5 = 0.6. Ink
        // amounts are simply multiplied, so 0.8 becomes 0.4.
        for (int i = 0; i < 3; ++i)
            v.c[std::size_t(i)] = 1 - (1 - v.c[std::size_t(i)]) * t;
        break;
    case ColorSpace::cmyk:
        for (double& c : v.c)
            c *= t;
        break;
    case ColorSpace::lab:
        // Lightness moves towards 100 while a and b shrink towards neutral: at a tint of 0.5,
        // lightness 40 becomes 70 and an a of 20 becomes 10.
        v.c[0] = kLabLMax - (kLabLMax - v.c[0]) * t;
        v.c[1] *= t;
        v.c[2] *= t;
        break;
    case ColorSpace::gray:
        v.c[0] = 1 - (1 - v.c[0]) * t;
        break;
    default:
        break;
    }
    v.tint = 1;
    return v;
}

} // namespace qv::color
