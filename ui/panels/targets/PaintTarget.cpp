// The fill and stroke target of the selection, its common paint, and paint changes applied to it.

#include "ui/panels/targets/PaintTarget.h"

#include "color/ColorEngine.h"
#include "model/CharProps.h"
#include "model/ObjectAppearance.h"
#include "model/ObjectProps.h"
#include "model/Table.h"
#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/targets/ColorValues.h"
#include "ui/widgets/state/UiState.h"

#include <QVariantMap>

#include <algorithm>

namespace qv::ui {

namespace {

constexpr double kFullTint = 100;
constexpr int kDeferredPaintMacro = 1;
// Four components are stored and read back for a direct colour whatever its space, so the writer
// and the reader need no count per space.
constexpr int kColorComponents = 4;

/// The UI-state keys of one side.
struct SideKeys
{
    // The swatch and tint keys hold the default paint. The color key holds a direct colour that is
    // not tied to a swatch, and while it is set it takes precedence in commonDefaultPaint.
    const char* swatch;
    const char* tint;
    const char* color;
};

SideKeys sideKeys(bool stroke)
{
    return stroke ? SideKeys { "qv.strokeSwatch", "qv.strokeTint", "qv.strokeColor" }
                  : SideKeys { "qv.fillSwatch", "qv.fillTint", "qv.fillColor" };
}

/// Keeps `field` while `value` equals it; the first item sets it.
template <typename T>
void mergePaintField(std::optional<T>& field, const T& value, bool first)
{
    // The flag tells "nothing seen yet" from "already mixed", since the field is empty in both
    // cases. Tints 50, 80, 50 set the field, clear it at 80 and leave it empty at the third;
    // without the flag the last 50 would fill it again.
    if (first)
        field = value;
    else if (field && !(*field == value))
        field.reset();
}

/// Merges one item's swatch and tint, where a swatch below [Paper] (none at all, or [None]) reads
/// as [None] at full tint.
void mergeSwatchAndTint(PaintProps& common, core::Id swatch, double tint, bool first)
{
    // An uncoloured item's stored tint is ignored, so two unpainted items with tints 20 and 70
    // both read as 100 and do not show as mixed. The test relies on the order of the swatch ids.
    const bool coloured = swatch >= model::kPaperSwatch;
    mergePaintField(common.swatch, coloured ? swatch : model::kNoneSwatch, first);
    mergePaintField(common.tint, coloured ? tint : kFullTint, first);
}

// Each field is merged on its own, so objects that share a swatch but differ in gradient angle
// still report the swatch. The centre is split into x and y for the same reason. With no objects
// every field stays unset.
PaintProps commonObjectPaint(const model::DocumentData& data, const PaintTarget& target)
{
    PaintProps common;
    bool first = true;
    for (const core::Id id : target.objects) {
        const model::ObjectAppearance appearance = data.appearanceOf(id);
        const model::Paint& paint = target.stroke ? appearance.stroke : appearance.fill;
        mergeSwatchAndTint(common, paint.swatch, paint.tint, first);
        mergePaintField(common.gradientAngle, paint.gradientAngle, first);
        mergePaintField(common.gradientLength, paint.gradientLength, first);
        mergePaintField(common.gradientCenterX, paint.gradientCenter.x(), first);
        mergePaintField(common.gradientCenterY, paint.gradientCenter.y(), first);
        first = false;
    }
    return common;
}

// commonCharProps supplies the shared values, so only the chosen side is picked out here. The
// gradient fields stay unset for text.
PaintProps commonTextPaint(const model::DocumentData& data, const model::Selection* selection, const PaintTarget& target)
{
    const model::CharProps props = commonCharProps(data, selection, target.text);
    PaintProps common;
    common.swatch = target.stroke ? props.strokeSwatch : props.fillSwatch;
    common.tint = target.stroke ? props.strokeTint : props.fillTint;
    // No swatch is reported as [None], as it is for objects and cells, so callers see one value
    // for "no paint". An unset swatch must stay unset and is therefore tested first.
    if (common.swatch && *common.swatch == core::kNoId)
        common.swatch = model::kNoneSwatch;
    return common;
}

PaintProps commonCellPaint(const model::DocumentData& data, const PaintTarget& target)
{
    PaintProps common;
    const model::Table* table = data.table(target.table);
    if (!table)
        return common;
    const int rows = int(table->rows.size());
    const int columns = int(table->columnWidths.size());
    bool first = true;
    // The range is cut to the table in the snapshot: rows 2 to 9 of a table with 5 rows visit 2 to
    // 4, and a range wholly outside visits nothing.
    for (int row = std::max(target.firstRow, 0); row <= std::min(target.lastRow, rows - 1); ++row) {
        for (int column = std::max(target.firstColumn, 0); column <= std::min(target.lastColumn, columns - 1); ++column) {
            // Cells are stored row by row: with 4 columns, row 2, column 1 is at 2 * 4 + 1 = 9.
            // The test below keeps at() within the list if it holds fewer cells than rows times
            // columns.
            const qsizetype index = qsizetype(row) * columns + column;
            if (index >= table->cells.size())
                continue;
            const model::TableCell& cell = table->cells.at(index);
            // A cell covered by a merged one is skipped, or its own fill could make the merged
            // cell look mixed. The first flag is cleared only after a merge, so skipped cells do
            // not use it up.
            if (cell.coveredByRow >= 0)
                continue;
            mergeSwatchAndTint(common, cell.fillSwatch, cell.fillTint, first);
            first = false;
        }
    }
    return common;
}

// A direct colour wins over the stored default swatch. If no value-named swatch matches it, the
// swatch stays unset while the tint is 100, so here an unset swatch means a colour without a
// swatch and not a mixture.
PaintProps commonDefaultPaint(const model::DocumentData& data, const QObject* uiState, bool stroke)
{
    PaintProps common;
    if (const std::optional<core::ColorValue> direct = directColor(uiState, stroke)) {
        if (const core::Id swatch = findValueNamedSwatch(data, *direct))
            common.swatch = swatch;
        common.tint = kFullTint;
        return common;
    }
    const model::Paint paint = defaultPaint(&data, uiState, stroke);
    common.swatch = paint.swatch;
    common.tint = paint.tint;
    return common;
}

/// `paint` with the set fields of `change`: the tint within 0..100, the length at least 0.
model::Paint changedPaint(model::Paint paint, const PaintProps& change)
{
    // An unset field keeps the paint's own value, so changing only the swatch leaves tint and
    // gradient alone. Angle and centre are taken as given, while a tint of 130 becomes 100 and a
    // length of -4 becomes 0.
    if (change.swatch)
        paint.swatch = *change.swatch;
    if (change.tint)
        paint.tint = std::clamp(*change.tint, 0.0, kFullTint);
    if (change.gradientAngle)
        paint.gradientAngle = *change.gradientAngle;
    if (change.gradientLength)
        paint.gradientLength = std::max(*change.gradientLength, 0.0);
    if (change.gradientCenterX)
        paint.gradientCenter.setX(*change.gradientCenterX);
    if (change.gradientCenterY)
        paint.gradientCenter.setY(*change.gradientCenterY);
    return paint;
}

QColor screenColorOf(const std::shared_ptr<color::ColorEngine>& engine, const core::ColorValue& value)
{
    QColor screen = engineOrDefault(engine).displayColor(value);
    // The swatch colour shown in the UI is made opaque whatever alpha the conversion returned.
    screen.setAlpha(255);
    return screen;
}

void setSideColor(UiState* uiState, bool stroke, const QColor& color)
{
    if (stroke)
        uiState->setStrokeColor(color);
    else
        uiState->setFillColor(color);
}

// Changes the paint for new items when nothing is selected. It writes UI state only and leaves the
// document alone, and a change that holds gradient fields alone is refused.
bool applyToDefaults(const model::DocumentData& data, UiState* uiState,
    const std::shared_ptr<color::ColorEngine>& engine, bool stroke, const PaintProps& change)
{
    if (!uiState || (!change.swatch && !change.tint))
        return false;
    // Has to be read before clearDirectColor removes the value, as the return value depends on it
    // too.
    const bool hadDirectColor = directColor(uiState, stroke).has_value();
    // A tint alone means nothing to a colour that is no swatch.
    if (hadDirectColor && !change.swatch)
        return false;
    // The direct colour must go, or commonDefaultPaint would still report it in place of the
    // swatch written below. The current paint is then the swatch and tint stored behind it, so a
    // swatch given without a tint keeps that stored tint.
    clearDirectColor(uiState, stroke);
    const model::Paint current = defaultPaint(&data, uiState, stroke);
    const model::Paint next = changedPaint(current, change);
    const SideKeys keys = sideKeys(stroke);
    setStateProperty(uiState, keys.swatch, QVariant::fromValue<quint64>(next.swatch));
    setStateProperty(uiState, keys.tint, next.tint);
    setSideColor(uiState, stroke, swatchDisplayColor(data, engine, next.swatch, next.tint));
    // Dropping a direct colour counts as a change even when the swatch and tint come out the same
    // as before.
    return hadDirectColor || !(next == current);
}

bool applyToText(model::Document* document, model::Selection* selection, const PaintTarget& target,
    const PaintProps& change, const QString& label)
{
    if (!change.swatch && !change.tint)
        return false;
    // Fields unset in the change stay unset here too, so an edit of the tint alone passes no
    // swatch on to the text.
    model::CharProps props;
    (target.stroke ? props.strokeSwatch : props.fillSwatch) = change.swatch;
    (target.stroke ? props.strokeTint : props.fillTint) = change.tint;
    return applyCharProps(document, selection, target.text, props, label);
}

// Sets the fill only, which matches paintTarget: it picks cells just for the fill side. Both
// corners of the range are inclusive.
bool applyToCells(model::Document* document, const PaintTarget& target, const PaintProps& change)
{
    if (!change.swatch && !change.tint)
        return false;
    model::CellOptions options;
    options.fillSwatch = change.swatch;
    if (change.tint)
        options.fillTint = std::clamp(*change.tint, 0.0, kFullTint);
    return document->setCellOptions(
        target.table, target.firstRow, target.firstColumn, target.lastRow, target.lastColumn, options);
}

/// Every changed object in one document edit, so a drag step over many objects is one change.
bool applyToObjects(model::Document* document, const PaintTarget& target, const PaintProps& change)
{
    // All current paints are read from one snapshot, and the edits are collected before any is
    // applied.
    const auto data = document->data();
    QList<model::ObjectPropsEdit> edits;
    for (const core::Id id : target.objects) {
        const model::ObjectAppearance appearance = data->appearanceOf(id);
        const model::Paint& current = target.stroke ? appearance.stroke : appearance.fill;
        const model::Paint next = changedPaint(current, change);
        // Objects already painted this way are left out: if one of three has the swatch, two edits
        // are sent. With none left, the document is not called and the result is false.
        if (next == current)
            continue;
        model::ObjectPropsEdit edit { id, {} };
        (target.stroke ? edit.props.stroke : edit.props.fill) = next;
        edits.append(std::move(edit));
    }
    return !edits.isEmpty() && document->applyEachObjectProps(edits);
}

} // namespace

// Picks what a paint edit acts on, in this order: a text selection, a cell range, selected
// objects, and the defaults when nothing is selected. The format target can shift the choice from
// text to its frames, or from objects and cells to their text.
PaintTarget paintTarget(const model::DocumentData* data, const model::Selection* selection,
    const QObject* uiState, bool stroke)
{
    PaintTarget target;
    target.stroke = stroke;
    if (!data || !selection)
        return target;
    const QString format = formatTarget(uiState);
    // Text that cannot be used gives the kind none, so callers need not check the text target
    // again.
    const auto textTargetInto = [&] {
        target.text = textTargetOf(*data, selection);
        target.kind = target.text.isUsable() ? PaintTarget::Kind::text : PaintTarget::Kind::none;
    };
    const model::Selection::TextRange text = selection->text();
    if (text.story != core::kNoId) {
        if (format == QLatin1String("container")) {
            // The frames come from the root story of the selected text. If none of them can be
            // painted, the choice falls through to the text itself.
            if (const model::Story* story = data->story(data->rootStory(text.story))) {
                target.objects = paintableObjects(*data, story->frames);
                if (!target.objects.isEmpty()) {
                    target.kind = PaintTarget::Kind::objects;
                    return target;
                }
            }
        }
        textTargetInto();
        return target;
    }
    const model::Selection::CellRange cells = selection->cells();
    if (cells.table == core::kNoId) {
        const QList<core::Id> ids = selectedObjects(selection, *data);
        // Only an empty selection leads to the defaults. Selected objects that cannot be painted
        // give none further down, so an edit meant for them does not change the defaults instead.
        if (ids.isEmpty()) {
            target.kind = PaintTarget::Kind::defaults;
            return target;
        }
        // Objects without usable text are still painted as objects, so this branch returns only
        // when text was found.
        if (format == QLatin1String("text")) {
            textTargetInto();
            if (target.kind == PaintTarget::Kind::text)
                return target;
        }
        target.objects = paintableObjects(*data, ids);
        target.kind = target.objects.isEmpty() ? PaintTarget::Kind::none : PaintTarget::Kind::objects;
        return target;
    }
    // The selection may name a table that the snapshot does not hold; the target then keeps its
    // initial kind.
    if (!data->table(cells.table))
        return target;
    // Cells take paint on the fill side only. The stroke side, or a format target of "text", goes
    // to the text in the cells.
    if (!stroke && format != QLatin1String("text")) {
        target.kind = PaintTarget::Kind::cells;
        target.table = cells.table;
        target.firstRow = cells.row0;
        target.firstColumn = cells.col0;
        target.lastRow = cells.row1;
        target.lastColumn = cells.col1;
        return target;
    }
    textTargetInto();
    return target;
}

PaintTarget paintTarget(const model::DocumentData* data, const model::Selection* selection, const QObject* uiState)
{
    return paintTarget(data, selection, uiState, strokeHasFocus(uiState));
}

// A field left unset is either mixed across the target or does not apply to its kind. The target
// should be made from the same snapshot and selection that are passed in, since its ids and ranges
// are looked up in them.
PaintProps commonPaint(const model::DocumentData* data, const model::Selection* selection, const QObject* uiState,
    const PaintTarget& target)
{
    if (!data)
        return {};
    switch (target.kind) {
    case PaintTarget::Kind::objects: return commonObjectPaint(*data, target);
    case PaintTarget::Kind::text: return commonTextPaint(*data, selection, target);
    case PaintTarget::Kind::cells: return commonCellPaint(*data, target);
    case PaintTarget::Kind::defaults: return commonDefaultPaint(*data, uiState, target.stroke);
    case PaintTarget::Kind::none: break;
    }
    return {};
}

// Applies the set fields of a change to whatever paintTarget chose and reports whether anything
// changed. Kinds that need no macro from here are handled first, then cells and objects share one.
bool applyPaint(model::Document* document, model::Selection* selection, UiState* uiState,
    const std::shared_ptr<color::ColorEngine>& engine, const PaintTarget& target, const PaintProps& change,
    const QString& label)
{
    if (!document || target.kind == PaintTarget::Kind::none || change.isEmpty())
        return false;
    const auto data = document->data();
    // A swatch id that is not in this document is refused before any target is touched.
    if (change.swatch && !data->swatch(*change.swatch))
        return false;
    // Defaults are handled ahead of the read-only test because they live in the UI state, so they
    // can be changed while a read-only document is open.
    if (target.kind == PaintTarget::Kind::defaults)
        return applyToDefaults(*data, uiState, engine, target.stroke, change);
    // Text goes out before the macro is opened, as applyCharProps receives the label itself.
    if (target.kind == PaintTarget::Kind::text)
        return applyToText(document, selection, target, change, label);
    if (document->isReadOnly())
        return false;
    // The caller's macro (a drag) holds the step when one is open; else this edit is one step.
    const bool opened = !document->isInMacro();
    if (opened)
        document->beginMacro(label, kDeferredPaintMacro);
    const bool changed = target.kind == PaintTarget::Kind::cells ? applyToCells(document, target, change)
                                                           : applyToObjects(document, target, change);
    // A macro opened here has to be closed even when nothing changed, or later edits would fall
    // into it. The result is then endMacro's, while inside a caller's macro it is that of the
    // edit.
    if (opened)
        return document->endMacro();
    return changed;
}

model::Paint defaultPaint(const model::DocumentData* data, const QObject* uiState, bool stroke)
{
    model::Paint paint;
    // The fallback is [Black] for strokes and [None] for fills, used when there is no snapshot, no
    // stored swatch, or a stored one the document lacks.
    paint.swatch = stroke ? model::kBlackSwatch : model::kNoneSwatch;
    paint.tint = kFullTint;
    const SideKeys keys = sideKeys(stroke);
    const QVariant swatch = stateProperty(uiState, keys.swatch);
    // The tint is read only along with a swatch that exists. If the stored stroke swatch is gone
    // and its tint was 30, the result is [Black] at 100, not at 30.
    if (data && swatch.isValid() && data->swatch(swatch.toULongLong())) {
        paint.swatch = swatch.toULongLong();
        const QVariant tint = stateProperty(uiState, keys.tint);
        if (tint.isValid())
            paint.tint = std::clamp(tint.toDouble(), 0.0, kFullTint);
    }
    return paint;
}

// Reads back the map that setDirectColor writes. No stored value, or a space name other than the
// three known ones, means there is no direct colour.
std::optional<core::ColorValue> directColor(const QObject* uiState, bool stroke)
{
    const QVariant stored = stateProperty(uiState, sideKeys(stroke).color);
    if (!stored.isValid())
        return std::nullopt;
    const QVariantMap map = stored.toMap();
    const QString space = map.value(QStringLiteral("space")).toString();
    core::ColorValue value;
    if (space == QLatin1String("cmyk"))
        value.space = core::ColorSpace::cmyk;
    else if (space == QLatin1String("rgb"))
        value.space = core::ColorSpace::rgb;
    else if (space == QLatin1String("lab"))
        value.space = core::ColorSpace::lab;
    else
        return std::nullopt;
    // A component missing from the map reads as 0.
    for (int i = 0; i < kColorComponents; ++i)
        value.c[i] = map.value(QStringLiteral("c%1").arg(i)).toDouble();
    // Rounding on reading as well keeps the value at the precision used by setDirectColor, so both
    // look up a value-named swatch with the same kind of value.
    return roundColorValue(value);
}

void setDirectColor(UiState* uiState, const model::DocumentData* data,
    const std::shared_ptr<color::ColorEngine>& engine, bool stroke, const core::ColorValue& color)
{
    if (!uiState)
        return;
    core::ColorValue value = roundColorValue(color);
    // Spot name and tint are dropped: a direct colour is kept as its space and components alone,
    // at full strength.
    value.spot.clear();
    value.tint = 1;
    QVariantMap map;
    map.insert(QStringLiteral("space"),
        value.space == core::ColorSpace::rgb       ? QStringLiteral("rgb")
            : value.space == core::ColorSpace::lab ? QStringLiteral("lab")
                                                   : QStringLiteral("cmyk"));
    for (int i = 0; i < kColorComponents; ++i)
        map.insert(QStringLiteral("c%1").arg(i), value.c[i]);
    const SideKeys keys = sideKeys(stroke);
    // If a swatch is named after this value, it becomes the stored default too, so the same colour
    // remains when the direct colour is cleared. Otherwise the earlier swatch and tint stay stored
    // and come back then.
    if (data) {
        if (const core::Id swatch = findValueNamedSwatch(*data, value)) {
            setStateProperty(uiState, keys.swatch, QVariant::fromValue<quint64>(swatch));
            setStateProperty(uiState, keys.tint, kFullTint);
        }
    }
    setStateProperty(uiState, keys.color, map);
    setSideColor(uiState, stroke, screenColorOf(engine, value));
}

void clearDirectColor(QObject* uiState, bool stroke)
{
    const char* key = sideKeys(stroke).color;
    // The property is written only when a colour is stored, which avoids a needless state change.
    // An invalid QVariant is what directColor reads as no colour.
    if (stateProperty(uiState, key).isValid())
        setStateProperty(uiState, key, QVariant());
}

// Matches on the text of the value and the colour space, not on the components, and returns the
// first swatch that fits. isValueNamed also rules out a swatch whose colour no longer agrees with
// its name.
core::Id findValueNamedSwatch(const model::DocumentData& data, const core::ColorValue& color)
{
    const QString text = ui::colorValueText(color);
    for (const model::Swatch& swatch : data.swatches) {
        if (swatch.color.space == color.space && swatch.name == text && isValueNamed(swatch))
            return swatch.id;
    }
    return core::kNoId;
}

// The name is compared with the swatch's present colour, so a swatch renamed, or recoloured under
// its old name, no longer counts. Built-in and non-process swatches never do.
bool isValueNamed(const model::Swatch& swatch)
{
    return swatch.kind == model::SwatchKind::process && !model::isBuiltInSwatch(swatch.id)
        && swatch.name == ui::colorValueText(swatch.color);
}

// An unknown id gives false, as do gradients and [None], so a caller can test an id before it
// looks the swatch up.
bool swatchHasColor(const model::DocumentData& data, core::Id id)
{
    const model::Swatch* swatch = data.swatch(id);
    return swatch && swatch->kind != model::SwatchKind::gradient && swatch->kind != model::SwatchKind::none;
}

QString formatTarget(const QObject* uiState)
{
    return stateProperty(uiState, "qv.formatTarget").toString();
}

QString availableSwatchName(const model::Document& document, const QString& name, core::Id id)
{
    const auto data = document.data();
    // A swatch that keeps its own name must not be renamed: the search by name below could find
    // the swatch itself and ask for a different one. An id with no swatch skips this test and goes
    // straight to that search.
    const model::Swatch* own = data->swatch(id);
    if (own && own->name == name)
        return name;
    return data->swatchByName(name) ? document.uniqueSwatchName(name) : name;
}

} // namespace qv::ui
