#pragma once

// The resource bundle that carries the built-in English word lists.

#include <QString>

namespace qv::services {

/// Registers the resource bundle of the built-in word lists ":/services/spelling/%1.wl"
/// (%1 = en-common, en-US, en-GB); returns 1. Calling it again does no harm.
int initSpellingResources();

/// The resource path of the built-in word list named `name` (en-common, en-US or en-GB).
QString wordListResourcePath(const QString& name);

} // namespace qv::services
