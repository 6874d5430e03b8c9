#pragma once

// Puts fragments into a draft under fresh ids, with styles resolved by name.

#include "core/Id.h"
#include "model/fragments/Fragments.h"
#include "model/story/StoryText.h"
#include "model/fragments/StyleSheet.h"
#include "model/story/TextAttributes.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

namespace qv::model {

class Draft;

/// How `insertObjects` places a fragment's objects.
struct InsertOptions
{
    qv::core::Id page = qv::core::kNoId; ///< page of every object whose page `pageMap` does not name
    QHash<qv::core::Id, qv::core::Id> pageMap; ///< fragment page id to target page id
    QPointF offset; ///< added to the position of every root and group member, in points
    qv::core::Id layer = qv::core::kNoId; ///< layer of objects whose layer is not found by name
    bool matchLayers = false; ///< look the fragment's layer names up among the draft's layers
    qv::core::Id anchorStory = qv::core::kNoId; ///< when set: the roots become inline objects of this story
    bool keepZ = false; ///< keep the roots' z; otherwise they land on top, in order
    bool reassignPage = false; ///< afterwards move every root to the page under its centre
};

/// The fragment's text ready for `Story::insert` into `story`, its anchored items created in the draft.
StoryText buildStoryText(
    Draft& draft, const StoryFragment& fragment, const StyleMapping& mapping, qv::core::Id story);

/// A new story of `kind` (a `StoryKind` value) and `owner` holding the whole fragment; its id.
qv::core::Id insertStoryFragment(
    Draft& draft, const StoryFragment& fragment, const StyleMapping& mapping, int kind, qv::core::Id owner);

/// The attribute of the fragment's last paragraph in draft ids; `present` tells whether it has a record.
ParaAttrPtr fragmentLastParaAttr(
    Draft& draft, const StoryFragment& fragment, const StyleMapping& mapping, bool* present);

/// The attribute of the end of the fragment's story in draft ids; empty without an end format.
CharAttrPtr fragmentEndCharAttr(Draft& draft, const StoryFragment& fragment, const StyleMapping& mapping);

/// A new table anchored in `story`, with a story for every cell that is not covered; its id.
/// A table past the table limits is not built: 0.
qv::core::Id insertTableFragment(
    Draft& draft, const TableFragment& fragment, const StyleMapping& mapping, qv::core::Id story);

/// The message refusing to insert the fragment because a table in it, at any depth, is past the
/// table limits, or all of them together pass `kMaxTableCellsTogether`; empty when they fit.
QString tableLimitRefusal(const StoryFragment& fragment);
/// The refusal for the tables in the stories of an objects fragment, as for a story fragment.
QString tableLimitRefusal(const ObjectsFragment& fragment);
/// The refusal for a table fragment and the tables in its cells, as for a story fragment.
QString tableLimitRefusal(const TableFragment& fragment);

/// Adds the fragment's objects, stories and embedded files; the new ids of its roots, in order.
QList<qv::core::Id> insertObjects(
    Draft& draft, const ObjectsFragment& fragment, const StyleMapping& mapping, const InsertOptions& options);

} // namespace qv::model
