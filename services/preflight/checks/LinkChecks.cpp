// The checks of placed images: missing and modified files, resolution, RGB and alpha images.

#include "services/preflight/checks/Collector_p.h"

#include "services/preflight/PreflightTexts_p.h"

#include <algorithm>
#include <optional>

namespace qv::services::preflight {

namespace {

/// How far below the required resolution an image may be before it is reported: what rounds to
/// the required whole number passes.
constexpr double kResolutionTolerance = 0.5;

/// The resolution an image is judged by: the smaller axis when both are known, else the one known.
double judgedResolution(const QSizeF& effectivePpi)
{
    const double x = effectivePpi.width();
    const double y = effectivePpi.height();
    return x > 0 && y > 0 ? std::min(x, y) : std::max(x, y);
}

/// What resolution an image needs, with the word for its kind.
struct RequiredResolution
{
    double ppi;
    QString kind;
};

RequiredResolution requiredResolution(const LinkInfo& link, const PreflightProfile& profile)
{
    if (link.hasImageInfo && link.bitDepth == 1)
        return { profile.minBitmapPpi, text(QT_TRANSLATE_NOOP("qv::services::Preflight", "1-bit")) };
    if (link.hasImageInfo && link.colorSpace == QLatin1String("Gray"))
        return { profile.minGrayPpi, text(QT_TRANSLATE_NOOP("qv::services::Preflight", "grayscale")) };
    return { profile.minColorPpi, text(QT_TRANSLATE_NOOP("qv::services::Preflight", "color")) };
}

/// The finding of an image below the resolution its kind needs; none for one that has it or whose
/// resolution is not known.
std::optional<PreflightIssue> resolutionIssue(const Collector& run, const LinkInfo& link)
{
    const double ppi = judgedResolution(link.effectivePpi);
    const RequiredResolution required = requiredResolution(link, run.profile);
    if (!(ppi > 0 && ppi < required.ppi - kResolutionTolerance))
        return std::nullopt;
    return run.makeIssue(kImageResolutionRule,
        text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1: %2 ppi")).arg(link.name, roundedText(ppi)),
        text(QT_TRANSLATE_NOOP(
                 "qv::services::Preflight", "Effective resolution %1 ppi; %2 images need at least %3 ppi."))
            .arg(roundedText(ppi), required.kind, roundedText(required.ppi)));
}

} // namespace

void checkLinks(Collector& run)
{
    for (const LinkInfo& link : run.input.links) {
        if (run.cancelled())
            return;
        QList<PreflightIssue> issues;
        if (run.isOn(kMissingLinkRule) && link.status == kLinkMissing) {
            const QString message = link.notAFile.isEmpty()
                ? text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 is missing")).arg(link.name)
                : text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 is %2, not a file")).arg(link.name, link.notAFile);
            issues.append(run.makeIssue(kMissingLinkRule, message, link.path));
        }
        if (run.isOn(kModifiedLinkRule) && link.status == kLinkModified) {
            issues.append(run.makeIssue(kModifiedLinkRule,
                text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 was modified")).arg(link.name),
                link.path));
        }
        if (run.isOn(kImageResolutionRule) && !link.vector) {
            if (const std::optional<PreflightIssue> issue = resolutionIssue(run, link))
                issues.append(*issue);
        }
        if (run.isOn(kRgbImageRule) && link.hasImageInfo && link.colorSpace == QLatin1String("RGB")
            && !link.vector) {
            issues.append(run.makeIssue(kRgbImageRule,
                text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 is an RGB image")).arg(link.name)));
        }
        if (run.isOn(kTransparencyRule) && link.hasImageInfo && link.hasAlpha) {
            issues.append(run.makeIssue(kTransparencyRule,
                text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 has an alpha channel"))
                    .arg(link.name)));
        }
        for (PreflightIssue& issue : issues) {
            issue.subject = link.name;
            run.locateObject(issue, link.frame);
            run.add(issue);
        }
    }
}

} // namespace qv::services::preflight
