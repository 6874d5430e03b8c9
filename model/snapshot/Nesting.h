#pragma once

// The nesting hierarchy of a document: groups and their members, frames and their contents, stories
// and what is anchored in them. The reader cuts it at kMaxNestingDepth levels; edits stay within.

#include "core/Id.h"

#include <QList>

#include <utility>

namespace qv::model {

class DocumentData;

/// A record of the nesting hierarchy: a page object or a story.
struct NestedRecord
{
    bool story = false; ///< a story; else a page object
    qv::core::Id id = qv::core::kNoId;

    /// Kind and id alike.
    bool operator==(const NestedRecord&) const = default;
};

/// Hash of a nested record, for QHash and QSet.
size_t qHash(const NestedRecord& record, size_t seed = 0);

/// What a record hangs from, one level up: deleting the parent deletes the record with it.
struct NestingLink
{
    /// How the record hangs from its parent.
    enum class Kind {
        member, ///< an object in its group
        content, ///< an object in the frame holding it
        anchor, ///< an object anchored in a story's text
        footnote, ///< a footnote story in the story it is anchored in
        cell, ///< a cell story, through its table, in the story the table is anchored in
        frame, ///< a main story in a frame showing it: the same level, never cut
        path, ///< text on a path in its object: the same level, never cut
    };
    Kind kind = Kind::member;
    NestedRecord parent; ///< the record one level up
    qv::core::Id table = qv::core::kNoId; ///< the table of a cell link

    /// Whether the link adds a level; a frame and its story, or an object and its path text, are one.
    bool deepens() const { return kind != Kind::frame && kind != Kind::path; }

    /// Member-wise comparison.
    bool operator==(const NestingLink&) const = default;
};

/// The links that hold `record` in `data`, read off the record itself (its group, container and
/// anchor story; a story's frames, owner or table); none for a top-level or missing record.
QList<NestingLink> nestingParents(const DocumentData& data, const NestedRecord& record);

/// Whether `record` is a page object that names no group, container or anchor story: one that
/// hangs from nothing, told without listing its links. False for a story or a missing record.
bool isTopLevelObject(const DocumentData& data, const NestedRecord& record);

/// Whether `record` hangs from the same links in `older` and in `newer`. A main story's links are
/// its frames, compared as a list (at once when both snapshots share it), not link by link.
bool sameNestingParents(const DocumentData& older, const DocumentData& newer, const NestedRecord& record);

/// The records one level down from `record` whose own links name it, each with that link.
QList<std::pair<NestedRecord, NestingLink>> nestingChildren(
    const DocumentData& data, const NestedRecord& record);

} // namespace qv::model
