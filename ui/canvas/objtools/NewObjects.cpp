// New shapes and frames with the paint chosen in the panels: pending colours turned into swatches,
// the swatches and stroke weight of the UI state, and the polygon settings.

#include "ui/canvas/objtools/ObjectTools.h"

#include "core/ColorValue.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::ui::objtools {

namespace {

using core::Id;

/// The components of a pending colour, "c0" to "c3".
constexpr std::array<const char*, 4> kComponentKeys { "c0", "c1", "c2", "c3" };

/// The colour space a pending colour names: exactly "rgb", "cmyk" or "lab"; none otherwise.
core::ColorSpace pendingSpace(const QString& name)
{
    if (name == QLatin1String("rgb"))
        return core::ColorSpace::rgb;
    if (name == QLatin1String("cmyk"))
        return core::ColorSpace::cmyk;
    if (name == QLatin1String("lab"))
        return core::ColorSpace::lab;
    return core::ColorSpace::none;
}

/// Whether a swatch name is the readout, or the readout as the document numbered it when a swatch
/// of that name but another colour was there already ("C=0 M=50 Y=100 K=0 2").
bool isReadoutName(const QString& name, const QString& readout)
{
    if (name == readout)
        return true;
    if (!name.startsWith(readout + QLatin1Char(' ')))
        return false;
    const QStringView number = QStringView(name).mid(readout.size() + 1);
    return !number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
}

/// The last process swatch of that colour named after it; 0 when none.
Id readoutSwatch(const model::DocumentData& doc, const core::ColorValue& colour, const QString& readout)
{
    Id found = core::kNoId;
    for (const model::Swatch& swatch : doc.swatches) {
        if (swatch.kind == model::SwatchKind::process && swatch.color.space == colour.space
            && swatch.color.c == colour.c && isReadoutName(swatch.name, readout))
            found = swatch.id;
    }
    return found;
}

/// A paint of a swatch at full tint with the default gradient geometry.
model::Paint plainPaint(Id swatch)
{
    model::Paint paint;
    paint.swatch = swatch;
    return paint;
}

} // namespace

core::Id uiSwatch(const CanvasView* view, const char* property, Id fallback)
{
    const UiState* state = view ? view->uiState() : nullptr;
    if (!state)
        return fallback;
    const QVariant value = state->property(property);
    bool ok = false;
    const Id id = value.toULongLong(&ok);
    if (!ok || id == core::kNoId || !view->snapshot()->swatch(id))
        return fallback;
    return id;
}

void resolveUiColor(CanvasView* view, bool stroke)
{
    UiState* state = view ? view->uiState() : nullptr;
    model::Document* document = view ? view->document() : nullptr;
    const char* key = stroke ? kStrokeColorProperty : kFillColorProperty;
    if (!state || !document)
        return;
    const QVariant pending = state->property(key);
    if (!pending.isValid())
        return;
    const QVariantMap map = pending.toMap();
    core::ColorValue colour;
    colour.space = pendingSpace(map.value(QStringLiteral("space")).toString());
    if (colour.space == core::ColorSpace::none)
        return;
    for (size_t i = 0; i < kComponentKeys.size(); ++i)
        colour.c[i] = map.value(QLatin1String(kComponentKeys[i])).toDouble();
    const QString name = core::colorValueText(colour);
    Id swatch = readoutSwatch(*document->data(), colour, name);
    if (swatch == core::kNoId)
        swatch = document->addSwatch(model::makeProcessSwatch(name, colour));
    if (swatch == core::kNoId)
        return; // refused: the colour stays pending
    state->setProperty(key, QVariant());
    state->setProperty(stroke ? kStrokeSwatchProperty : kFillSwatchProperty, QVariant::fromValue<quint64>(swatch));
    state->setProperty(stroke ? kStrokeTintProperty : kFillTintProperty, 100.0);
}

void applyNewObjectPaint(CanvasView* view, model::PageObject& object, bool none)
{
    if (none) {
        object.props.fill = plainPaint(model::kNoneSwatch);
        object.props.stroke = plainPaint(model::kNoneSwatch);
        return;
    }
    resolveUiColor(view, false);
    resolveUiColor(view, true);
    object.props.fill = plainPaint(uiSwatch(view, kFillSwatchProperty, model::kNoneSwatch));
    object.props.stroke = plainPaint(uiSwatch(view, kStrokeSwatchProperty, model::kBlackSwatch));
    if (const UiState* state = view ? view->uiState() : nullptr)
        object.props.strokeWeight = state->strokeWeight();
}

int polygonSides(const CanvasView* view)
{
    const UiState* state = view ? view->uiState() : nullptr;
    const QVariant value = state ? state->property(kPolygonSidesProperty) : QVariant();
    bool ok = false;
    const int sides = value.toInt(&ok);
    return ok ? std::clamp(sides, model::kMinPolygonSides, model::kMaxPolygonSides) : kDefaultPolygonSides;
}

double polygonInset(const CanvasView* view)
{
    const UiState* state = view ? view->uiState() : nullptr;
    const QVariant value = state ? state->property(kPolygonInsetProperty) : QVariant();
    bool ok = false;
    const double inset = value.toDouble(&ok);
    // The model's range: at 100 the inner points would meet in the centre.
    return ok && std::isfinite(inset) ? std::clamp(inset, 0.0, model::kMaxStarInset) : 0.0;
}

core::Id createShapeObject(CanvasView* view, const QString& toolId, int pageIndex, const QRectF& given)
{
    if (!canEditDocument(view) || !(given.width() > 0) || !(given.height() > 0))
        return core::kNoId;
    const QRectF rect = given.normalized();
    const bool frame = toolId.startsWith(QLatin1String("frame-"));
    const model::ObjectKind kind = frame ? model::ObjectKind::graphicFrame : model::ObjectKind::shape;
    model::PageObject object;
    if (toolId == QLatin1String("frame-ellipse") || toolId == QLatin1String("ellipse"))
        object = model::makeEllipseObject(kind, rect);
    else if (toolId == QLatin1String("frame-polygon") || toolId == QLatin1String("polygon"))
        object = model::makePolygonObject(kind, rect, polygonSides(view), polygonInset(view));
    else
        object = model::makeRectObject(kind, rect);
    // Frames wait for a placed graphic: they get neither fill nor stroke.
    applyNewObjectPaint(view, object, frame);
    const Id page = pageAtPoint(view, pageIndex, rect.center());
    const Id id = view->document()->addObject(object, page, false);
    if (id != core::kNoId)
        view->selection()->setObjects({ id });
    return id;
}

} // namespace qv::ui::objtools
