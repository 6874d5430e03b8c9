#pragma once

#include "core/Id.h"
#include "model/document/Document_p.h"
#include "model/snapshot/DocumentData.h"
#include "model/PageObject.h"
#include "model/story/Story.h"
#include "model/fragments/StyleSheet.h"
#include "model/Table.h"
#include "model/story/TextChunk.h"

#include <QList>
#include <QPointF>
#include <QSet>
#include <QTransform>

namespace qv::model {

/// Refusal of an edit whose deletions would take the story or frame it goes on to change: a frame
/// anchored, directly or further down, in the text it shows goes with that text.
inline const QString kEditDeletesItsOwnFrame = QStringLiteral("The edit would delete its own frame.");

/// The working copy of one edit: shares everything with the current snapshot and copies
/// objects, stories and tables on first write. Lives on the stack of one operation.
class Draft
{
public:
    /// A working copy of the owner's current snapshot, with the next revision number.
    explicit Draft(Document::Private& document);

    Draft(const Draft&) = delete;
    Draft& operator=(const Draft&) = delete;

    Document::Private* owner; ///< the document being edited; ids come from its counter
    DocumentData data; ///< the working copy; lists detach on first write
    quint64 revision; ///< the revision the commit gives the new snapshot, stamped on copied records
    QSet<const void*> ownedRecords; ///< records this draft created or copied, writable in place
    QList<qv::core::Id> copiedObjects; ///< objects copied for writing, in order of first copy
    QList<qv::core::Id> copiedStories; ///< stories copied for writing
    QList<qv::core::Id> copiedTables; ///< tables copied for writing
    bool zRangeKnown = false; ///< `topZ` and `bottomZ` are valid
    qint64 topZ = 0; ///< largest z found or handed out
    qint64 bottomZ = 0; ///< smallest z found or handed out
    bool outOfIds = false; ///< a `newId` found the counter at its end; the commit refuses the draft

    /// A new record id from the document's counter; kNoId, setting `outOfIds` and the document's
    /// last error, once the counter has reached kMaxExactId (ids past it would not survive a save).
    qv::core::Id newId();

    /// The writable object, copied on first access (with its anchor story and frame); null when absent.
    PageObject* object(qv::core::Id id);
    /// The writable story, copied on first access (with its table or host story); null when absent.
    Story* story(qv::core::Id id);
    /// The writable table, copied on first access (with its anchoring story); null when absent.
    Table* table(qv::core::Id id);

    /// Stores a new object under its id; the caller has set id, page, layer and z.
    PageObject* addObject(const PageObject& object);
    /// A new empty story with a fresh id and the kind's default paragraph style.
    Story* addStory(StoryKind kind, qv::core::Id ownerId);
    /// Stores a new table under its id.
    Table* addTable(const Table& table);

    /// Merges a style sheet into the draft by name; `replace` lets incoming records overwrite.
    StyleMapping mapSheet(const StyleSheet& sheet, bool replace)
    {
        return mergeStyleSheet(data, sheet, replace, [this] { return newId(); });
    }
    /// Id of the draft's character style of that name, added empty when missing; 0 for "".
    qv::core::Id characterStyleNamed(const QString& name)
    {
        return characterStyleNamedIn(data, name, [this] { return newId(); });
    }
    /// Id of the draft's paragraph style of that name, added empty when missing; 0 for "".
    qv::core::Id paragraphStyleNamed(const QString& name)
    {
        return paragraphStyleNamedIn(data, name, [this] { return newId(); });
    }

    /// Puts back the current snapshot's record for every copy that ended up unchanged.
    void settle();

    // ---- Editing helpers ----

    /// Removes the objects with their members, contents and dependants.
    void deleteObjects(const QList<qv::core::Id>& ids);
    /// Removes a story and everything anchored in it.
    void deleteStory(qv::core::Id story);
    /// Removes a table and its cell stories.
    void deleteTable(qv::core::Id table);
    /// Removes the items of anchors taken out of a story's text.
    void deleteAnchored(const QList<TextAnchor>& anchors);
    /// Makes `story` the anchoring story or owner of each anchored item.
    void adoptAnchors(qv::core::Id story, const QList<TextAnchor>& anchors);
    /// A z above every object of the draft.
    qint64 nextZ();
    /// A z below every object of the draft.
    qint64 nextBottomZ();
    /// Gives the objects consecutive z values in list order, from their smallest z.
    void renumberZ(const QList<qv::core::Id>& ids);
    /// Top-level objects of a layer on a page's spread, in z order.
    QList<qv::core::Id> layerObjectsOnSpread(qv::core::Id page, qv::core::Id layer) const;
    /// The layer new objects go to: the topmost unlocked one.
    qv::core::Id defaultLayer() const;
    /// Moves an object with its members and contents to a layer.
    void setLayer(qv::core::Id object, qv::core::Id layer);
    /// Moves an object with its members and contents to a page.
    void setPage(qv::core::Id object, qv::core::Id page);
    /// Applies `t` after the transform of the object and of its members.
    void transform(qv::core::Id object, const QTransform& t);
    /// Moves the object and its members by `delta`.
    void translate(qv::core::Id object, const QPointF& delta);
    /// Gives a top-level object the page under its centre.
    void reassignPage(qv::core::Id object);
    /// `reassignPage` for each of `objects`.
    void reassignPages(const QList<qv::core::Id>& objects);

    // ---- end editing helpers ----

private:
    /// Scans every object once for the z range.
    void scanZRange();
    /// Drops the draft's object cache (object order, page layout, styles), unless the draft's cache
    /// is its own and still unbuilt.
    void dropObjectCache();
    /// `setPage` of an object whose record in the draft is at hand.
    void setPageOf(const PageObject& record, qv::core::Id page);
};

} // namespace qv::model
