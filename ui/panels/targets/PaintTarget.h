#pragma once

// What a fill or stroke edit of the colour panels reaches (objects, text, table cells or the
// defaults for new objects), the paint they have in common, and a paint change applied to them as
// one undo step; the defaults and the direct colour kept on the UI state; and the swatch rules of
// value-named colours. Free functions on the GUI thread, keeping no state.

#include "core/ColorValue.h"
#include "core/Id.h"
#include "model/PropertyValues.h"
#include "ui/panels/targets/TextTarget.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QObject;

namespace qv::color {
class ColorEngine;
} // namespace qv::color

namespace qv::model {
class Document;
class DocumentData;
class Selection;
struct Swatch;
} // namespace qv::model

namespace qv::ui {

class UiState;

/// What a fill or stroke edit acts on.
struct PaintTarget
{
    /// What the edit reaches.
    enum class Kind : qint32 {
        none = 0, ///< nothing to colour
        objects = 1, ///< page objects, groups replaced by their members
        text = 2, ///< the characters of `text`
        cells = 3, ///< the fill of a range of table cells
        defaults = 4, ///< nothing selected: the paint of new objects
    };

    Kind kind = Kind::none;
    bool stroke = false; ///< the stroke side (false: the fill)
    QList<core::Id> objects; ///< kind objects: each leaf once (paintableObjects), in selection order
    TextTarget text; ///< kind text
    core::Id table = core::kNoId; ///< kind cells
    int firstRow = 0; ///< kind cells: the range, inclusive
    int firstColumn = 0; ///< see firstRow
    int lastRow = 0; ///< see firstRow
    int lastColumn = 0; ///< see firstRow
};

/// A paint with every field optional: read from a target an unset field differs across it
/// (mixed); applied, only the set fields change.
struct PaintProps
{
    std::optional<core::Id> swatch;
    std::optional<double> tint; ///< percent
    std::optional<double> gradientAngle; ///< degrees
    std::optional<double> gradientLength; ///< points; 0 across the object
    std::optional<double> gradientCenterX; ///< fraction of the object's width
    std::optional<double> gradientCenterY; ///< fraction of the object's height

    /// Whether no field is set.
    bool isEmpty() const
    {
        return !swatch && !tint && !gradientAngle && !gradientLength && !gradientCenterX && !gradientCenterY;
    }
    /// Member-wise comparison.
    friend bool operator==(const PaintProps&, const PaintProps&) = default;
};

/// The target of a fill (or, with `stroke`, a stroke) edit: text or a caret (its frames when
/// "qv.formatTarget" is "container"), table cells (their text on the stroke side or with
/// "text"), selected objects (their stories' text with "text"), or the defaults when nothing is
/// selected. Kind none without a snapshot or a selection.
PaintTarget paintTarget(const model::DocumentData* data, const model::Selection* selection,
    const QObject* uiState, bool stroke);
/// `paintTarget` on the side that has the focus ("qv.strokeFocus").
PaintTarget paintTarget(const model::DocumentData* data, const model::Selection* selection, const QObject* uiState);

/// The paint every item of the target has; a field that differs is unset. No fill and [None]
/// read alike, as [None] at 100 %.
PaintProps commonPaint(const model::DocumentData* data, const model::Selection* selection, const QObject* uiState,
    const PaintTarget& target);
/// Applies the set fields of `change` to the target, tint clamped to 0..100 (text takes it as
/// given) and length at least 0: to the defaults on the UI state (no undo step), else as one undo
/// step named `label`, or within the macro already open. True when something changed.
bool applyPaint(model::Document* document, model::Selection* selection, UiState* uiState,
    const std::shared_ptr<color::ColorEngine>& engine, const PaintTarget& target, const PaintProps& change,
    const QString& label);

/// The paint new objects get on a side: "qv.fillSwatch" / "qv.strokeSwatch" when it names a swatch
/// of the snapshot (else [None] for the fill, [Black] for the stroke) at "qv.fillTint" /
/// "qv.strokeTint" clamped to 0..100 (else 100), with the default gradient geometry.
model::Paint defaultPaint(const model::DocumentData* data, const QObject* uiState, bool stroke);
/// The direct colour of a side ("qv.fillColor" / "qv.strokeColor": a map of "space" ("cmyk",
/// "rgb" or "lab") and "c0" to "c3"), rounded as the sliders show it; none when absent or unknown.
std::optional<core::ColorValue> directColor(const QObject* uiState, bool stroke);
/// Stores `color` (rounded, no name, tint 1) as the side's direct colour, makes the value-named
/// swatch of that value the side's default swatch at 100 % when there is one, and gives the UI
/// state the screen colour.
void setDirectColor(UiState* uiState, const model::DocumentData* data,
    const std::shared_ptr<color::ColorEngine>& engine, bool stroke, const core::ColorValue& color);
/// Removes the side's direct colour.
void clearDirectColor(QObject* uiState, bool stroke);

/// The first process swatch (not built in) named after its own value whose value text is that of
/// `color` in the same space, such as "C=0 M=100 Y=0 K=0"; 0 when none.
core::Id findValueNamedSwatch(const model::DocumentData& data, const core::ColorValue& color);
/// A process swatch (not built in) named exactly after its own colour's value.
bool isValueNamed(const model::Swatch& swatch);
/// The swatch exists and is neither a gradient nor [None].
bool swatchHasColor(const model::DocumentData& data, core::Id id);
/// "qv.formatTarget" ("container", "text"); empty when absent.
QString formatTarget(const QObject* uiState);
/// `name` when the swatch `id` already bears it or no other swatch does, else the document's
/// unique variant of it.
QString availableSwatchName(const model::Document& document, const QString& name, core::Id id);

} // namespace qv::ui
