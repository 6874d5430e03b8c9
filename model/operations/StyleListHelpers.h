#pragma once

// Helpers shared by the style and swatch operations and by load-time repair: list lookups and moves,
// style name proposals and the document-wide rewrite of style and swatch references.

#include "core/Id.h"
#include "model/snapshot/IdRemap.h"
#include "model/snapshot/RecordLookup.h"
#include "model/Styles.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>

namespace qv::model {

class DocumentData;
class Draft;

/// The kind of style a name proposal is for.
enum class StyleKind : int { paragraph = 0, character = 1, object = 2 };

/// Whether an entry other than `except` (0: none excepted) has exactly that name.
template<typename Record>
bool nameTaken(const QList<Record>& list, const QString& name, qv::core::Id except)
{
    for (const Record& entry : list) {
        if (entry.name == name && (except == qv::core::kNoId || entry.id != except))
            return true;
    }
    return false;
}

/// Moves the entry `id` before the entry `before` (0: to the end), never ahead of the pinned entries
/// at the front; false when `id` is missing or pinned, or `before` is set but missing.
template<typename Record, typename Pinned>
bool moveBefore(QList<Record>& list, qv::core::Id id, qv::core::Id before, Pinned pinned)
{
    const int from = indexOfId(list, id);
    if (from < 0 || pinned(list.at(from)))
        return false;
    if (id == before)
        return true;
    if (before != qv::core::kNoId && indexOfId(list, before) < 0)
        return false;

    Record entry = list.takeAt(from);
    qsizetype target = before == qv::core::kNoId ? list.size() : indexOfId(list, before);
    qsizetype pinnedCount = 0;
    while (pinnedCount < list.size() && pinned(list.at(pinnedCount)))
        ++pinnedCount;
    list.insert(std::max(target, pinnedCount), entry);
    return true;
}

/// One member of an IdRemap: `deleted` becomes `replacement`, every other id stays.
std::function<qv::core::Id(qv::core::Id)> replaceId(qv::core::Id deleted, qv::core::Id replacement);

/// Rewrites every style and swatch reference of the draft's document through `remap`, copying only
/// the records whose references change, and drops the draft's style cache.
void applyIdRemap(Draft& draft, const IdRemap& remap);

/// The proposal trimmed (the kind's default name when blank), numbered on while a style of the kind
/// has exactly that name. An unknown kind gets the trimmed proposal as it is.
QString uniqueStyleName(const DocumentData& data, StyleKind kind, const QString& proposal);

} // namespace qv::model
