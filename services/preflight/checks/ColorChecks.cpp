// The checks of the swatch list: RGB swatches in use and the number of spot colours in use.

#include "services/preflight/checks/Collector_p.h"

#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "services/preflight/PreflightTexts_p.h"

#include <QStringList>

#include <algorithm>

namespace qv::services::preflight {

namespace {

/// A process or spot swatch of an RGB colour, or a gradient with a stop of its own RGB colour (a
/// stop taking another swatch's colour does not count). Tints are not looked at.
bool isRgbSwatch(const model::Swatch& swatch)
{
    switch (swatch.kind) {
    case model::SwatchKind::process:
    case model::SwatchKind::spot:
        return swatch.color.space == core::ColorSpace::rgb;
    case model::SwatchKind::gradient:
        return std::any_of(swatch.gradient.stops.cbegin(), swatch.gradient.stops.cend(),
            [](const model::GradientStop& stop) {
                return stop.swatch == core::kNoId && stop.color.space == core::ColorSpace::rgb;
            });
    default:
        return false;
    }
}

void reportRgbSwatch(Collector& run, const model::Swatch& swatch)
{
    PreflightIssue issue = run.makeIssue(kRgbColorRule,
        text(QT_TRANSLATE_NOOP("qv::services::Preflight", "The swatch \"%1\" is RGB")).arg(swatch.name));
    issue.subject = swatch.name;
    const QList<core::Id> users = run.data.objectsUsingSwatch(swatch.id);
    if (!users.isEmpty()) {
        run.locateObject(issue, users.constFirst());
        run.add(issue);
    } else if (!run.rgbTextFound) {
        // Used by text or styles only: the text step has said so already when it found RGB text.
        run.add(issue);
    }
}

void reportSpotCount(Collector& run, const QStringList& spots)
{
    const QString names = spots.join(QStringLiteral(", "));
    PreflightIssue issue = run.makeIssue(kSpotColorCountRule,
        countText(QT_TRANSLATE_NOOP("qv::services::Preflight", "%n spot color(s) in use"),
            "%n spot color in use", "%n spot colors in use", int(spots.size())),
        text(QT_TRANSLATE_NOOP("qv::services::Preflight", "The profile allows %1: %2"))
            .arg(QString::number(run.profile.maxSpotColors), names));
    issue.subject = names;
    run.add(issue);
}

} // namespace

void checkColors(Collector& run)
{
    const bool rgbOn = run.isOn(kRgbColorRule);
    const bool spotsOn = run.isOn(kSpotColorCountRule);
    QStringList spots;
    const QSet<core::Id> used = rgbOn || spotsOn ? run.data.usedSwatches() : QSet<core::Id>();
    for (const model::Swatch& swatch : run.data.swatches) {
        if (run.cancelled())
            return;
        // The built-in swatches are never reported.
        if (model::isBuiltInSwatch(swatch.id))
            continue;
        const bool rgb = isRgbSwatch(swatch);
        const bool spot = swatch.kind == model::SwatchKind::spot;
        if (!((rgbOn && rgb) || (spotsOn && spot)) || !used.contains(swatch.id))
            continue;
        if (spot)
            spots.append(swatch.name);
        if (rgbOn && rgb)
            reportRgbSwatch(run, swatch);
    }
    if (spotsOn && spots.size() > run.profile.maxSpotColors)
        reportSpotCount(run, spots);
}

} // namespace qv::services::preflight
