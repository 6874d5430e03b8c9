#pragma once

#include "core/Id.h"

#include <QString>

#include <functional>

namespace qv::model {

class Draft;
struct ObjectProps;
struct PageObject;

/// Refits the image of a graphic frame whose fitting options ask for it.
void applyAutoFit(PageObject& frame);

/// Lays `props` over the object's own overrides; writes the object only when that changes them.
void overlayObjectProps(Draft& draft, qv::core::Id object, const ObjectProps& props);

/// `base`, or the first numbered variant of it for which `exists` is false.
QString uniqueName(const QString& base, const std::function<bool(const QString&)>& exists);

/// The name with its trailing number raised by one, or with " 2" appended.
QString nextNumberedName(const QString& name);

} // namespace qv::model
