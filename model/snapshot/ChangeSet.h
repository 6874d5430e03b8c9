#pragma once

#include "core/Id.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace qv::model {

class DocumentData;

/// What changed in one story between two snapshots.
struct StoryChange
{
    qv::core::Id id = qv::core::kNoId;
    /// The story exists only in the newer snapshot.
    bool added = false;
    /// The story exists only in the older snapshot.
    bool removed = false;
    /// The story's thread of frames differs.
    bool framesChanged = false;
    /// The text or its attributes differ, or the story was re-stamped; the span says where.
    bool textChanged = false;
    /// First character of the changed span, the same position in both versions.
    int start = 0;
    /// Characters of the older text, from `start`, that were replaced.
    int removedLength = 0;
    /// Characters of the newer text, from `start`, that replace them.
    int insertedLength = 0;

    /// Member by member.
    friend bool operator==(const StoryChange&, const StoryChange&) = default;
};

/// What changed in one page object between two snapshots.
struct ObjectChange
{
    qv::core::Id id = qv::core::kNoId;
    /// The object exists only in the newer snapshot.
    bool added = false;
    /// The object exists only in the older snapshot.
    bool removed = false;
    /// Position, shape or place in the hierarchy changed.
    bool geometryChanged = false;
    /// Style, properties, layer, stacking or visibility changed.
    bool appearanceChanged = false;
    /// Story, image placement, text on a path, children or content changed.
    bool contentChanged = false;

    /// Member by member.
    friend bool operator==(const ObjectChange&, const ObjectChange&) = default;
};

/// The account of what one transaction changed between two snapshots; a plain value.
struct ChangeSet
{
    /// Values of `kind`.
    enum Kind { edit = 0, undo = 1, redo = 2, reset = 3 };

    /// 0 edit, 1 undo, 2 redo, 3 reset.
    int kind = edit;
    /// Undo label of the step.
    QString label;
    /// Revision of the snapshot that is current after the change.
    quint64 revision = 0;
    /// The document settings differ.
    bool settings = false;
    /// The page lists differ.
    bool pages = false;
    /// The master lists differ.
    bool masters = false;
    /// The layer lists differ.
    bool layers = false;
    /// The guide lists differ.
    bool guides = false;
    /// The swatch lists differ.
    bool swatches = false;
    /// The embedded files differ.
    bool embeddedFiles = false;
    /// Paragraph styles added, removed or changed, ascending.
    QList<qv::core::Id> paragraphStyles;
    /// Character styles added, removed or changed, ascending.
    QList<qv::core::Id> characterStyles;
    /// Object styles added, removed or changed, ascending.
    QList<qv::core::Id> objectStyles;
    /// The relative order of the styles present in both snapshots changed, for some kind.
    bool styleOrder = false;
    /// Tables added, removed or replaced, ascending.
    QList<qv::core::Id> tables;
    /// Changed stories, ascending by id.
    QList<StoryChange> stories;
    /// Changed page objects, ascending by id.
    QList<ObjectChange> objects;

    /// True when no flag is set and every id and change list is empty; kind, label and revision aside.
    bool isEmpty() const;
    /// The root stories to compose again after this change, looked up in `newer`, ascending, each once.
    QList<qv::core::Id> affectedStories(const DocumentData& newer) const;
    /// The ids of the stories that changed or were added (not removed), ascending.
    QList<qv::core::Id> changedStories() const;
};

/// Compares two snapshots; kind 0, empty label, revision of `newer`. Shared storage is never compared.
ChangeSet computeChanges(const DocumentData& older, const DocumentData& newer);

/// Registers the change set and its two lists with Qt's meta-type system, for queued signals.
void registerChangeSetMetaTypes();

} // namespace qv::model

Q_DECLARE_METATYPE(qv::model::StoryChange)
Q_DECLARE_METATYPE(qv::model::ObjectChange)
Q_DECLARE_METATYPE(qv::model::ChangeSet)
