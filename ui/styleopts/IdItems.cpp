/*
 * Turns the swatches and styles of a context's document snapshot into (text, id) lists. The three
 * style lists share one template and start with a row of id 0, which stays even without a
 * document; the swatch list has no such row and is then empty.
 */
#include "ui/styleopts/IdItems.h"

#include "model/snapshot/DocumentData.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/StyleOptionsText.h"

namespace qv::ui::styleopts {

namespace {

/// `leading` with `id` 0, then (name, id) of every record but `except`.
template<typename Record>
IdItems styleItems(const QString& leading, const QList<Record>* records, core::Id except)
{
    IdItems items { { leading, core::kNoId } };
    if (!records)
        return items;
    items.reserve(records->size() + 1);
    for (const Record& record : *records) {
        // An `except` of 0 switches the filter off. With records 5, 7 and 9 and `except` 7, the
        // list holds ids 0, 5 and 9.
        if (except == core::kNoId || record.id != except)
            items.append({ record.name, record.id });
    }
    return items;
}

} // namespace

IdItems swatchItems(const FormContext& context, bool includeGradients)
{
    IdItems items;
    if (!context.data)
        return items;
    items.reserve(context.data->swatches.size());
    for (const model::Swatch& swatch : context.data->swatches) {
        // Gradients are dropped here, so the space reserved above is an upper bound.
        if (includeGradients || swatch.kind != model::SwatchKind::gradient)
            items.append({ swatch.name, swatch.id });
    }
    return items;
}

IdItems characterStyleItems(const FormContext& context)
{
    return styleItems(trOptions("[None]"), context.data ? &context.data->characterStyles : nullptr, core::kNoId);
}

IdItems paragraphStyleItems(const FormContext& context, core::Id except)
{
    return styleItems(trOptions("[No Paragraph Style]"), context.data ? &context.data->paragraphStyles : nullptr, except);
}

IdItems objectStyleItems(const FormContext& context, core::Id except)
{
    return styleItems(trOptions("[None]"), context.data ? &context.data->objectStyles : nullptr, except);
}

} // namespace qv::ui::styleopts
