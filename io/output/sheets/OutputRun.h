#pragma once

// What every output run (images, print, package) shares: the progress it reports, the cancel flag
// it polls, its units, and the characters its file names may not hold.

#include <QString>

#include <algorithm>
#include <atomic>
#include <functional>

namespace qv::io {

/// Points in an inch: output resolutions are pixels per inch, page geometry is in points.
/// The page painter's image quality for output: placed images decoded at the pixel size the device
/// needs, not as screen proxies.
inline constexpr int kOutputImageQuality = 2;

/// Progress of an output run: a fraction from 0 to 1 and the step's text.
using OutputProgress = std::function<void(double, const QString&)>;

/// How a run reports progress and learns that it is cancelled; both may be absent.
struct OutputRunControl
{
    const OutputProgress& progress;
    const std::atomic<bool>* cancel = nullptr;

    /// Reports the fraction clamped to 0..1 with the text; nothing without a callback.
    void report(double fraction, const QString& text) const
    {
        if (progress)
            progress(std::clamp(fraction, 0.0, 1.0), text);
    }
    /// True when the cancel flag is set.
    bool cancelled() const { return cancel && cancel->load(); }
};

/// The name with control characters and the nine characters file systems refuse (<>:"/\|?*) as "_".
inline QString replaceForbiddenFileNameCharacters(QString name)
{
    static const QString kForbidden = QStringLiteral("<>:\"/\\|?*");
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || kForbidden.contains(c))
            c = u'_';
    }
    return name;
}

} // namespace qv::io
