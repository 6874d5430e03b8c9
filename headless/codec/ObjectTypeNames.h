#pragma once

// The words tools name object types by: the "type" of an object spec, of a description and of the
// list filter.

#include "model/PageObject.h"

#include <QString>
#include <QStringList>

namespace qv::headless {

/// "text_frame", "graphic_frame", "rectangle", "ellipse", "polygon", "line", "path", "group", in
/// this order: what "type" is matched against and what its message lists. Built once.
const QStringList& objectTypeNames();

/// The type word of an object: its kind, and a shape by its outline ("path" for a shape with a
/// free-path outline as for a path object).
QString objectTypeName(const qv::model::PageObject& object);

} // namespace qv::headless
