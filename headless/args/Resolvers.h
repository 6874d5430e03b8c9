#pragma once

// How tools name the things they work on (layers, masters, objects, pages, a page or a master page,
// the text of a story, a frame or a table cell), resolved in one snapshot. The headless session's
// resolvers answer the no-document case and hand the active document's snapshot to these.
// Each writes its message into `error` (replacing what was there) and answers 0, an empty list or
// false on failure.

#include "core/Id.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::headless {

/// The text a text tool works on.
struct TextTarget
{
    /// The story whose text the tool works on.
    qv::core::Id story = qv::core::kNoId;
    /// The text frame named by "object"; otherwise left as the caller set it.
    qv::core::Id frame = qv::core::kNoId;
};

/// A layer by id or by its exact name; "There is no such layer. Layers: ..." otherwise.
qv::core::Id resolveLayerIn(const qv::model::DocumentData& snapshot, const QJsonValue& value, QString& error);

/// A master by id, or by a text (trimmed) equal to its label ("A-Master"), its prefix or its name,
/// masters tried in order; "There is no such master. Masters: ..." otherwise.
qv::core::Id resolveMasterIn(
    const qv::model::DocumentData& snapshot, const QJsonValue& value, QString& error);

/// An object by id, or by a name exactly one object carries (else by a text of digits that is an
/// object's id).
qv::core::Id resolveObjectIn(
    const qv::model::DocumentData& snapshot, const QJsonValue& value, QString& error);

/// One object or a list of them, each named as `resolveObjectIn` takes it; ids without repeats in
/// the order of their first mention.
QList<qv::core::Id> resolveObjectsIn(
    const qv::model::DocumentData& snapshot, const QJsonValue& value, QString& error);

/// A document page by its number (1 = the first) or its label (trimmed; else a text of digits as
/// its number).
qv::core::Id resolvePageIn(const qv::model::DocumentData& snapshot, const QJsonValue& value, QString& error);

/// One page or a list of them, each named as `resolvePageIn` takes it; ids without repeats in the
/// order of their first mention.
QList<qv::core::Id> resolvePagesIn(
    const qv::model::DocumentData& snapshot, const QJsonValue& value, QString& error);

/// Where a tool places something: "page" (a document page), or "master" with "master_page" (1 = the
/// left or only page). Neither: `defaultPage`, or the first page when it is 0.
qv::core::Id resolvePageOrMasterIn(const qv::model::DocumentData& snapshot, const QJsonObject& args,
    qv::core::Id defaultPage, QString& error);

/// Only the "story" and "object" keys of `args`, as the tools that name a story but never a table
/// cell hand them to the text target resolver.
QJsonObject storyOrObjectArgs(const QJsonObject& args);

/// The text named by exactly one of "story", "object" (a text frame or text on a path) or "table"
/// with 0-based "row" and "column" (a merged cell's story for a covered position).
bool resolveTextTargetIn(
    const qv::model::DocumentData& snapshot, const QJsonObject& args, TextTarget& target, QString& error);

} // namespace qv::headless
