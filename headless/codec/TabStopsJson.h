#pragma once

// A paragraph's tab stops in tool JSON: a list of { position , align , align_on , leader }, which
// always stands for the whole tab list.

#include "core/TabStop.h"

#include <QJsonValue>
#include <QString>

namespace qv::headless {

/// Reads a JSON list of tab stops into `stops`, ordered by position; stops at equal positions keep
/// the order given, so the same call always stores the same list. `key` ("tabs") names the list
/// in messages and the stop's members as "tabs.position" and so on. On a failure `stops` is to be
/// discarded.
bool readTabStops(const QJsonValue& value, const QString& key, qv::core::TabStops& stops, QString& error);

/// The stops in list order: "position" and "align" always, "align_on" for a decimal stop, "leader"
/// when there is one.
QJsonValue tabStopsToJson(const qv::core::TabStops& stops);

} // namespace qv::headless
