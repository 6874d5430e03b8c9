// Loading styles and swatches from another document or a swatch list, merged by name as one step.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/snapshot/NewDocument.h"
#include "model/fragments/StyleSheet.h"

#include <algorithm>
#include <utility>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

template<typename Record>
void collectIds(const QList<Record>& list, QSet<Id>& ids)
{
    for (const Record& record : list)
        ids.insert(record.id);
}

} // namespace

bool Document::loadStyles(const DocumentData& source, const LoadStylesOptions& options)
{
    Edit edit(*d);
    if (!edit)
        return false;
    UsedIds used;
    if (options.paragraphStyles)
        collectIds(source.paragraphStyles, used.paragraphStyles);
    if (options.characterStyles)
        collectIds(source.characterStyles, used.characterStyles);
    if (options.objectStyles)
        collectIds(source.objectStyles, used.objectStyles);
    if (options.swatches)
        collectIds(source.swatches, used.swatches);
    // The sheet also takes everything the chosen records refer to, so loaded styles keep their look.
    const StyleSheet sheet = extractStyleSheet(source, used);
    Draft& draft = edit.draft();
    draft.mapSheet(sheet, options.overwriteExisting);
    return edit.commit(QStringLiteral("Load Styles"));
}

QList<Id> Document::loadSwatches(QList<Swatch> swatches)
{
    Edit edit(*d);
    if (!edit)
        return {};
    // Swatches without an id get ids above every given one, so the list's own references stay apart.
    Id nextTemporary = qv::core::kFirstFreeId;
    for (const Swatch& swatch : std::as_const(swatches))
        nextTemporary = std::max(nextTemporary, swatch.id + 1);
    for (Swatch& swatch : swatches) {
        if (swatch.id == kNoId)
            swatch.id = nextTemporary++;
    }
    StyleSheet sheet;
    sheet.swatches = swatches;
    Draft& draft = edit.draft();
    const StyleMapping mapping = draft.mapSheet(sheet, false);

    QList<Id> result;
    result.reserve(swatches.size());
    for (const Swatch& swatch : std::as_const(swatches))
        result.append(isBuiltInSwatch(swatch.id) ? swatch.id : mapping.swatches.value(swatch.id));
    if (!edit.commit(QStringLiteral("Load Swatches")))
        return {};
    return result;
}

} // namespace qv::model
