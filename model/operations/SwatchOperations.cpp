// Swatch operations of Document: add, change, delete with a replacement, move, and the name proposal.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/DraftHelpers.h"
#include "model/snapshot/NewDocument.h"
#include "model/operations/StyleListHelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

/// The built-in swatches always lead the list.
constexpr int kFirstUserSwatchIndex = kBuiltInSwatchCount;
/// Tint chains longer than this are not followed further; they cannot come from the operations.
constexpr int kMaxTintSteps = 64;

const QString kNoSuchSwatch = QStringLiteral("No such swatch.");
const QString kNeedsTwoStops = QStringLiteral("A gradient needs at least two stops.");
const QString kStopNeedsColor = QStringLiteral("A gradient stop needs a color swatch.");
const QString kNewSwatchName = QStringLiteral("New Swatch");

/// The kinds a swatch made or changed by the user may have.
bool isUserKind(SwatchKind kind)
{
    switch (kind) {
    case SwatchKind::process:
    case SwatchKind::spot:
    case SwatchKind::tint:
    case SwatchKind::gradient:
        return true;
    default:
        return false;
    }
}

/// Whether the swatch can serve as a tint's base or a gradient stop: it has one colour.
bool isColorSwatch(const Swatch* swatch)
{
    if (!swatch)
        return false;
    switch (swatch->kind) {
    case SwatchKind::process:
    case SwatchKind::spot:
    case SwatchKind::tint:
    case SwatchKind::paper:
    case SwatchKind::black:
    case SwatchKind::registration:
        return true;
    default:
        return false;
    }
}

/// Checks a gradient's stops against the list and sorts them by position; the refusal text, empty when fine.
QString checkGradient(const DocumentData& data, Swatch& swatch)
{
    QList<GradientStop>& stops = swatch.gradient.stops;
    if (stops.size() < 2)
        return kNeedsTwoStops;
    for (const GradientStop& stop : std::as_const(stops)) {
        if (stop.swatch != kNoId && !isColorSwatch(data.swatch(stop.swatch)))
            return kStopNeedsColor;
    }
    std::stable_sort(stops.begin(), stops.end(),
        [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
    return {};
}

/// A spot colour carries its swatch's name as the ink name; the swatch's own colour is full strength.
void settleColor(Swatch& swatch)
{
    if (swatch.kind == SwatchKind::spot)
        swatch.color.spot = swatch.name;
    else
        swatch.color.spot.clear();
    swatch.color.tint = 1;
}

/// The name of a new tint: the base's name and the whole percentage, e.g. "Blue 34%".
QString tintName(const QString& baseName, double tint)
{
    if (!std::isfinite(tint))
        return {};
    // Adding 0 turns a rounded -0 into 0, so a tiny negative tint does not read "-0%".
    const double percent = std::round(tint) + 0.0;
    return QStringLiteral("%1 %2%").arg(baseName, QString::number(percent, 'f', 0));
}

/// Whether the chain of bases from `base` reaches a plain colour without passing `self`.
bool tintChainValid(const DocumentData& data, Id self, Id base)
{
    Id current = base;
    for (int steps = 0; steps < kMaxTintSteps; ++steps) {
        if (current == self)
            return false;
        const Swatch* swatch = data.swatch(current);
        if (!swatch || !isColorSwatch(swatch))
            return false;
        if (swatch->kind != SwatchKind::tint)
            return true;
        current = swatch->base;
    }
    return true;
}

/// Whether the tint's chain of bases reaches `target` within the step limit.
bool tintChainReaches(const DocumentData& data, const Swatch& tint, Id target)
{
    Id current = tint.base;
    for (int steps = 0; steps < kMaxTintSteps; ++steps) {
        if (current == target)
            return true;
        const Swatch* swatch = data.swatch(current);
        if (!swatch || swatch->kind != SwatchKind::tint)
            return false;
        current = swatch->base;
    }
    return false;
}

bool nameInUse(const DocumentData& data, const QString& name)
{
    return nameTaken(data.swatches, name, kNoId);
}

} // namespace

Id Document::addSwatch(const Swatch& given)
{
    Edit edit(*d);
    if (!edit)
        return kNoId;
    Draft& draft = edit.draft();
    Swatch swatch = given;
    if (!isUserKind(swatch.kind))
        return edit.refuse(QStringLiteral("Only color, tint and gradient swatches can be added."), kNoId);
    if (swatch.kind == SwatchKind::tint) {
        const Swatch* base = draft.data.swatch(swatch.base);
        if (!isColorSwatch(base))
            return edit.refuse(QStringLiteral("A tint needs a color swatch as its base."), kNoId);
        if (swatch.name.isEmpty())
            swatch.name = tintName(base->name, swatch.tint);
    }
    if (swatch.kind == SwatchKind::gradient) {
        const QString refusal = checkGradient(draft.data, swatch);
        if (!refusal.isEmpty())
            return edit.refuse(refusal, kNoId);
    }
    if (swatch.name.isEmpty())
        swatch.name = kNewSwatchName;
    swatch.name = uniqueName(swatch.name, [&](const QString& name) { return nameInUse(draft.data, name); });
    settleColor(swatch);
    swatch.id = draft.newId();
    draft.data.swatches.append(swatch);
    draft.data.invalidateStyleCache();
    if (!edit.commit(QStringLiteral("New Swatch")))
        return qv::core::kNoId;
    return swatch.id;
}

bool Document::setSwatch(const Swatch& given)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    Swatch swatch = given;
    const int index = indexOfId(draft.data.swatches, swatch.id);
    if (index < 0)
        return edit.refuse(kNoSuchSwatch);
    if (isBuiltInSwatch(swatch.id))
        return edit.refuse(QStringLiteral("The built-in swatches cannot be changed."));
    if (!isUserKind(swatch.kind))
        return edit.refuse(QStringLiteral("Not a swatch kind a user swatch can have."));
    if (swatch.name.isEmpty() || nameTaken(draft.data.swatches, swatch.name, swatch.id))
        return edit.refuse(QStringLiteral("Another swatch has that name."));
    if (swatch.kind == SwatchKind::tint && !tintChainValid(draft.data, swatch.id, swatch.base))
        return edit.refuse(QStringLiteral("A tint needs another color swatch as its base."));
    if (swatch.kind == SwatchKind::gradient) {
        const QString refusal = checkGradient(draft.data, swatch);
        if (!refusal.isEmpty())
            return edit.refuse(refusal);
    }
    settleColor(swatch);
    draft.data.swatches[index] = swatch;
    draft.data.invalidateStyleCache();
    return edit.commit(QStringLiteral("Swatch Options"));
}

bool Document::deleteSwatch(Id swatch, Id replacement)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const int index = indexOfId(draft.data.swatches, swatch);
    if (index < 0)
        return edit.refuse(kNoSuchSwatch);
    if (isBuiltInSwatch(swatch))
        return edit.refuse(QStringLiteral("The built-in swatches cannot be deleted."));
    const Swatch* substitute = replacement == swatch ? nullptr : draft.data.swatch(replacement);
    if (!substitute)
        return edit.refuse(QStringLiteral("Choose another swatch as the replacement."));
    if (substitute->kind == SwatchKind::tint && tintChainReaches(draft.data, *substitute, swatch))
        return edit.refuse(QStringLiteral("The replacement is a tint of the swatch being deleted."));
    if (substitute->kind == SwatchKind::gradient
        && std::any_of(substitute->gradient.stops.cbegin(), substitute->gradient.stops.cend(),
            [swatch](const GradientStop& stop) { return stop.swatch == swatch; }))
        return edit.refuse(QStringLiteral("The replacement uses the swatch being deleted."));

    // Tints and stops need a colour; "[Black]" stands in when the replacement has none.
    const Id colorTarget = isColorSwatch(substitute) ? replacement : kBlackSwatch;
    draft.data.swatches.removeAt(index);
    for (qsizetype i = 0; i < draft.data.swatches.size(); ++i) {
        Swatch entry = draft.data.swatches.at(i);
        bool changed = false;
        if (entry.kind == SwatchKind::tint && entry.base == swatch) {
            entry.base = colorTarget;
            changed = true;
        }
        for (GradientStop& stop : entry.gradient.stops) {
            if (stop.swatch == swatch) {
                stop.swatch = colorTarget;
                changed = true;
            }
        }
        if (changed)
            draft.data.swatches[i] = entry;
    }

    IdRemap remap;
    remap.swatch = replaceId(swatch, replacement);
    applyIdRemap(draft, remap);
    return edit.commit(QStringLiteral("Delete Swatch"));
}

bool Document::moveSwatch(Id swatch, int index)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const int from = indexOfId(draft.data.swatches, swatch);
    if (from < 0)
        return edit.refuse(kNoSuchSwatch);
    if (isBuiltInSwatch(swatch))
        return edit.refuse(QStringLiteral("The built-in swatches stay first."));
    const int last = int(draft.data.swatches.size()) - 1;
    // The final bound keeps the index inside a list that lacks some built-in swatches.
    const int to = std::min(std::max(std::min(index, last), kFirstUserSwatchIndex), last);
    if (to != from)
        draft.data.swatches.move(from, to);
    return edit.commit(QStringLiteral("Move Swatch"));
}

QString Document::uniqueSwatchName(const QString& proposal) const
{
    const std::shared_ptr<const DocumentData> data = d->current;
    const QString trimmed = proposal.trimmed();
    return uniqueName(trimmed.isEmpty() ? kNewSwatchName : trimmed,
        [&](const QString& name) { return nameInUse(*data, name); });
}

} // namespace qv::model
