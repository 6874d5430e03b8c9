/*
 * Applies swatches to the fill and stroke of the selection and keeps three places in step: the
 * objects, the swatch properties and colours of the UI state, and the view's command memory. The
 * single commands pass through applyFillStroke, while swapping has its own path because each
 * object exchanges its own paints. The UI properties act as the current paints when nothing is
 * selected, since selectionSwatch falls back to them. The displayed colours are refreshed last, as
 * they are read back from the selection or those properties.
 */
#include "ui/canvas/commands/PaintCommands.h"

#include "ui/canvas/commands/CommandState.h"
#include "ui/canvas/commands/CommandSupport_p.h"
#include "ui/canvas/commands/SelectionQueries.h"

#include "color/ColorEngine.h"
#include "model/ObjectProps.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

namespace qv::ui::commands {

namespace {

/// Lowest id of a swatch that paints: below it there is no paint or [None].
constexpr core::Id kFirstPaintingSwatch = model::kNoneSwatch + 1;

model::Paint plainPaint(core::Id swatch)
{
    // Only the swatch is set; everything else in the paint keeps its default.
    model::Paint paint;
    paint.swatch = swatch;
    return paint;
}

void setUiSwatch(UiState* state, const char* property, core::Id swatch)
{
    // Stored as quint64, which selectionSwatch reads back with toULongLong.
    state->setProperty(property, QVariant::fromValue<quint64>(swatch));
}

/// The unlocked selection, unless text is edited.
QList<core::Id> paintTargets(const CanvasView* view)
{
    return isEditingText(view) ? QList<core::Id>() : transformTargets(view);
}

} // namespace

void setStrokeFocus(CanvasView* view, bool on)
{
    if (view && view->uiState() && on != strokeFocus(view))
        view->uiState()->setProperty(objtools::kStrokeFocusProperty, on);
}

bool applyFillStroke(CanvasView* view, std::optional<core::Id> fill, std::optional<core::Id> stroke)
{
    if (!view || !view->uiState())
        return false;
    UiState* state = view->uiState();
    CommandState* memory = commandState(view);
    model::ObjectProps props;
    if (fill) {
        setUiSwatch(state, objtools::kFillSwatchProperty, *fill);
        // [None] is not remembered, so Apply Color after Apply None brings back the last real
        // swatch.
        if (*fill != model::kNoneSwatch)
            memory->lastFill = *fill;
        props.fill = plainPaint(*fill);
    }
    if (stroke) {
        setUiSwatch(state, objtools::kStrokeSwatchProperty, *stroke);
        if (*stroke != model::kNoneSwatch)
            memory->lastStroke = *stroke;
        props.stroke = plainPaint(*stroke);
    }
    const QList<core::Id> targets = paintTargets(view);
    // Fill and stroke go to the document in one call. With nothing to paint, the command has still
    // set the current paints and returns true.
    if (!targets.isEmpty() && (fill || stroke))
        view->document()->applyObjectProps(targets, props);
    syncFillStrokeToUiState(view);
    return true;
}

bool applySwatch(CanvasView* view, bool stroke, core::Id swatch)
{
    return stroke ? applyFillStroke(view, std::nullopt, swatch) : applyFillStroke(view, swatch, std::nullopt);
}

bool applyColor(CanvasView* view)
{
    CommandState* memory = commandState(view);
    if (!memory)
        return false;
    const bool stroke = strokeFocus(view);
    core::Id swatch = stroke ? memory->lastStroke : memory->lastFill;
    // A remembered swatch may have been deleted from the document since; black then takes its
    // place.
    if (view->document() && !view->snapshot()->swatch(swatch))
        swatch = model::kBlackSwatch;
    return applySwatch(view, stroke, swatch);
}

bool applyNone(CanvasView* view)
{
    return applySwatch(view, strokeFocus(view), model::kNoneSwatch);
}

bool defaultFillAndStroke(CanvasView* view)
{
    return applyFillStroke(view, model::kNoneSwatch, model::kBlackSwatch);
}

bool swapFillAndStroke(CanvasView* view)
{
    if (!view || !view->uiState())
        return false;
    // Read crosswise, and before any edit: the new fill is the present stroke and the reverse.
    // Reading after the swap below would give the old arrangement again.
    const core::Id fill = selectionSwatch(view, true);
    const core::Id stroke = selectionSwatch(view, false);
    const QList<core::Id> targets = paintTargets(view);
    if (!targets.isEmpty()) {
        model::Document& document = *view->document();
        const auto doc = view->snapshot();
        // Leaf by leaf, so that every object keeps its own paints, tints and gradients.
        detail::runStep(document, "Swap Fill and Stroke", [&] {
            QList<core::Id> done;
            for (const core::Id target : targets)
                for (const core::Id leaf : doc->leafObjects(target)) {
                    // A leaf reached through two targets is written once.
                    if (done.contains(leaf))
                        continue;
                    done.append(leaf);
                    // Taken from the snapshot made before the step, so both old paints are at hand
                    // while the object changes.
                    const model::ObjectAppearance appearance = doc->appearanceOf(leaf);
                    model::ObjectProps props;
                    props.fill = appearance.stroke;
                    props.stroke = appearance.fill;
                    document.applyObjectProps({ leaf }, props);
                }
            return true;
        });
    }
    UiState* state = view->uiState();
    CommandState* memory = commandState(view);
    setUiSwatch(state, objtools::kFillSwatchProperty, fill);
    setUiSwatch(state, objtools::kStrokeSwatchProperty, stroke);
    if (fill != model::kNoneSwatch)
        memory->lastFill = fill;
    if (stroke != model::kNoneSwatch)
        memory->lastStroke = stroke;
    syncFillStrokeToUiState(view);
    return true;
}

core::Id selectionSwatch(const CanvasView* view, bool stroke)
{
    if (!view)
        return model::kNoneSwatch;
    if (view->document()) {
        const auto doc = view->snapshot();
        for (const core::Id id : selectedObjects(view)) {
            const QList<core::Id> leaves = doc->leafObjects(id);
            // The first selected object that has leaves decides, by its first leaf; differing
            // paints further on are not looked at.
            if (leaves.isEmpty())
                continue;
            const model::ObjectAppearance appearance = doc->appearanceOf(leaves.first());
            const core::Id swatch = (stroke ? appearance.stroke : appearance.fill).swatch;
            // No paint and [None] are reported alike, as [None].
            return swatch < kFirstPaintingSwatch ? model::kNoneSwatch : swatch;
        }
    }
    // The same pair that defaultFillAndStroke applies: no fill and a black stroke.
    const core::Id fallback = stroke ? model::kBlackSwatch : model::kNoneSwatch;
    const UiState* state = view->uiState();
    const QVariant stored
        = state ? state->property(stroke ? objtools::kStrokeSwatchProperty : objtools::kFillSwatchProperty) : QVariant();
    bool ok = false;
    const core::Id swatch = stored.toULongLong(&ok);
    if (!stored.isValid() || !ok)
        return fallback;
    // The stored id may come from a document bound earlier, so an id this document lacks gives the
    // default.
    if (view->document() && !view->snapshot()->swatch(swatch))
        return fallback;
    return swatch;
}

QColor swatchDisplayColor(const CanvasView* view, core::Id swatch)
{
    if (!view || !view->document() || swatch <= model::kNoneSwatch)
        return {};
    const core::ColorValue value = view->snapshot()->swatchColor(swatch, 100);
    // An invalid QColor stands for no paint, here as in the early return above.
    if (value.space == core::ColorSpace::none)
        return {};
    return view->colorEngine().displayColor(value);
}

void syncFillStrokeToUiState(CanvasView* view)
{
    if (!view || !view->uiState())
        return;
    // Must run after the objects and the swatch properties are set, because selectionSwatch reads
    // from them.
    view->uiState()->setFillColor(swatchDisplayColor(view, selectionSwatch(view, false)));
    view->uiState()->setStrokeColor(swatchDisplayColor(view, selectionSwatch(view, true)));
}

} // namespace qv::ui::commands
