#pragma once

// What the object tools share besides the session's members: anchor-point edits of free paths and
// the check that keeps geometry drawable. Private to headless/tools/.

#include "model/PageObject.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTransform>

namespace qv::headless::object_edits {

/// Applies one "path_edit" entry ({ op , subpath , index , x , y , in , out , smooth }) to `path`, a
/// copy of a free path's subpaths in its own coordinates; `toPage` maps them to page coordinates,
/// in which the entry's positions are given. False with the message (prefixed by `label` where
/// the message is the tool's own) when the entry is refused; `path` may then be partly edited.
bool applyPathEdit(QList<qv::model::Subpath>& path, const QJsonValue& entry, const QTransform& toPage,
    const QString& label, QString& error);

/// Reads "sides" (3 to 100) and "star_inset" (0 to 99 percent) where the object spec holds them; absent
/// keys leave their value. False with the reader's message (no label).
bool readPolygonKeys(const QJsonObject& spec, int& sides, double& starInset, QString& error);

/// True when every corner of the object's rectangle and every point and handle of its path lie at
/// finite coordinates through `transform`, and the rectangle's size is finite: a record whose
/// numbers overflowed would be written to the document file as null.
bool isDrawable(const qv::model::PageObject& object, const QTransform& transform);

/// True when every point and handle of `path` is finite.
bool isFinitePath(const QList<qv::model::Subpath>& path);

} // namespace qv::headless::object_edits
