#pragma once

// The object listing of list_objects: the objects of one page, of every page or of a master
// spread, filtered by type and layer, each in the short description, with the master items a page
// shows first when asked.

#include "core/Id.h"
#include "headless/describe/ObjectDescription.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

namespace qv::headless {

/// The session's readers of the pages, masters and layers that arguments name: each gives the
/// id, or 0 after writing its message into the error text.
struct ObjectTargets
{
    /// A page number from 1 or a page label.
    std::function<qv::core::Id(const QJsonValue& value, QString& error)> page;
    /// A master id, prefix or name.
    std::function<qv::core::Id(const QJsonValue& value, QString& error)> master;
    /// A layer id or name.
    std::function<qv::core::Id(const QJsonValue& value, QString& error)> layer;
};

/// Lists the objects `args` asks for ("page", "master", "type", "layer", "master_items") into
/// `data` as { "count", "objects" }. Reads "type" (one of objectTypeNames, loosely) and
/// "master_items" first, then the layer, then the master or the page: the first message is
/// `error` and false. "page" and "master" together are refused once both are known to exist.
bool listObjects(const qv::model::DocumentData& snapshot, const DocumentViews& views, const QJsonObject& args,
    const ObjectTargets& targets, QJsonObject& data, QString& error);

} // namespace qv::headless
