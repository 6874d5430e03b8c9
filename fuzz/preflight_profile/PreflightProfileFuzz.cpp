// Preflight profile files from outside: the bytes read as a profile; one that reads is written and
// read back unchanged, and checks a small document with whatever thresholds it holds.

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "services/preflight/PreflightProfileFile.h"
#include "services/preflight/checks/PreflightCheck.h"

#include <QJsonDocument>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

/// A page with a stroked shape at its top edge, a spot colour in use and a frame of small text with
/// a hyperlink; built once.
std::shared_ptr<const qv::model::DocumentData> fuzzDocument()
{
    static const std::shared_ptr<const qv::model::DocumentData> data = [] {
        qv::model::Document document { qv::model::NewDocumentOptions() };
        const qv::core::Id page = document.data()->pages.constFirst().id;
        qv::model::Swatch spot;
        spot.name = QStringLiteral("Ink");
        spot.kind = qv::model::SwatchKind::spot;
        spot.color.space = qv::core::ColorSpace::cmyk;
        const qv::core::Id ink = document.addSwatch(spot);
        qv::model::PageObject shape
            = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 0, 100, 50));
        shape.props.stroke = qv::model::Paint { qv::model::kBlackSwatch };
        shape.props.strokeWeight = 0.5;
        shape.props.fill = qv::model::Paint { ink };
        document.addObject(shape, page, true);
        const qv::core::Id frame = document.addObject(
            qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(50, 100, 200, 100)), page, true);
        const qv::core::Id story = document.data()->object(frame)->story;
        document.insertText(story, 0, QStringLiteral("Small print"), false, std::nullopt);
        qv::model::CharProps props;
        props.size = 4;
        props.hyperlink = QStringLiteral("https://example.com/");
        document.applyCharProps(story, 0, 5, props);
        return document.data();
    }();
    return data;
}

/// True when every threshold is a finite number: JSON has no infinities, so a number read as one
/// (a too large exponent) does not come back from the writer as itself.
bool finiteThresholds(const qv::services::PreflightProfile& p)
{
    for (const double value :
        { p.minColorPpi, p.minGrayPpi, p.minBitmapPpi, p.minStrokeWeight, p.minTextSize, p.minBleed }) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qv::services;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    PreflightProfile profile;
    QString reason;
    if (!readPreflightProfileBytes(bytes, &profile, &reason)) {
        require(!reason.isEmpty());
        return 0;
    }
    require(!profile.name.trimmed().isEmpty());
    require(!profile.builtIn);
    require(profile.maxSpotColors >= 0);

    const QByteArray written = QJsonDocument(writePreflightProfile(profile)).toJson(QJsonDocument::Indented);
    PreflightProfile again;
    require(readPreflightProfileBytes(written, &again, nullptr));
    if (finiteThresholds(profile))
        require(again == profile);

    PreflightCheckInput input;
    input.document = fuzzDocument();
    input.profile = profile;
    LinkInfo image;
    image.frame = input.document->objectIds().constFirst();
    image.name = QStringLiteral("image.tif");
    image.hasImageInfo = true;
    image.effectivePpi = QSizeF(300, 150);
    input.links = { image };
    const PreflightResult result = runPreflight(input, nullptr);
    require(result.profile == profile.name);
    require(result.errors + result.warnings + result.infos == result.allIssues().size());
    return 0;
}
