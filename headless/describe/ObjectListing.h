#pragma once

// The object listing of list_objects: the objects of one page, of every page or of a master
// spread, filtered by type and layer, each in the short description, with the master items a page
// shows first when asked.

#include "headless/describe/ObjectDescription.h"

#include <QJsonObject>
#include <QString>

namespace qv::headless {

/// Lists the objects `args` asks for ("page", "master", "type", "layer", "master_items") into
/// `data` as { "count", "objects", "threads" }, each listed frame's thread named once in "threads". Reads
/// "type" (one of objectTypeNames, loosely) and "master_items" first, then the layer, then the master or the
/// page, each resolved in `snapshot`: the first message is `error` and false. "page" and "master" together
/// are refused once the master is known to exist.
bool listObjects(const qv::model::DocumentData& snapshot, const DocumentViews& views, const QJsonObject& args,
    QJsonObject& data, QString& error);

} // namespace qv::headless
