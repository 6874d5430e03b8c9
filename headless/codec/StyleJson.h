#pragma once

// The three kinds of styles in tool JSON: a style record as the styles tool answers it, the ids of
// a kind in panel order, and the reference reader of each kind.

#include "core/Id.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::headless {

/// A kind of style, in the order of its names.
enum class StyleFamily { paragraph, character, object };

/// "paragraph", "character", "object".
const QStringList& styleFamilyNames();

/// The name of a kind.
QString styleFamilyName(StyleFamily kind);

/// The ids of every style of the kind, in the snapshot's list order (the panel order).
QList<qv::core::Id> styleIdsOfKind(StyleFamily kind, const qv::model::DocumentData& snapshot);

/// The names of every style of the kind, in list order.
QStringList styleNamesOfKind(StyleFamily kind, const qv::model::DocumentData& snapshot);

/// The style's JSON: "name", "id", "based_on", "next_style" (paragraph styles) and "props", which
/// holds only what the style sets (a paragraph style's paragraph keys over its character keys).
/// `id` must name a style of the kind in the snapshot.
QJsonObject styleToJson(StyleFamily kind, const qv::model::DocumentData& snapshot, qv::core::Id id);

/// The style reference reader of the kind (readParagraphStyleRef and its siblings).
bool readStyleRefOfKind(StyleFamily kind, const qv::model::DocumentData& snapshot, const QJsonValue& value,
    qv::core::Id& out, const QString& key, QString& error);

} // namespace qv::headless
