#pragma once

// Which stories a change of page objects can lay out otherwise. The layout driver's own
// analysis, not part of the public interface.

#include "core/Id.h"

#include <QSet>

namespace qv::model {
class DocumentData;
struct ChangeSet;
struct PageObject;
} // namespace qv::model

namespace qv::text::detail {

/// Where the object changes of one change can reach the layout.
struct ObjectReach
{
    /// The analysis cannot tell (groups, master pages, objects inside frames, master
    /// overrides): every story is composed again.
    bool everything = false;
    QSet<qv::core::Id> stories; ///< layout roots of the frames, paths and anchors the objects are or hold
    QSet<int> spreads; ///< document spreads on which an object that wraps, or wrapped, text changed
    QSet<qv::core::Id> objects; ///< the changed objects that can change a layout at all
    /// An object the plan files or lists came or went (a plain shape without text or wrap does
    /// not count), or one moved in the drawing order, to another page or story, or started or
    /// stopped wrapping text: the story plan is made again.
    bool planChanged = false;
};

/// Whether `a`, an object of `before`, and `b`, of `after`, differ in nothing the layout reads
/// of them: a name, a lock, a colour, an image or a non-printing flag lays nothing out again.
/// Compared exactly, geometry included.
bool sameForLayout(const qv::model::DocumentData& before, const qv::model::PageObject& a,
    const qv::model::DocumentData& after, const qv::model::PageObject& b);

/// Where the object changes of `change`, from `before` to `after`, reach the layout.
ObjectReach objectReach(
    const qv::model::DocumentData& before, const qv::model::DocumentData& after, const qv::model::ChangeSet& change);

} // namespace qv::text::detail
