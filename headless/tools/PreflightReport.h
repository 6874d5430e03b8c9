#pragma once

// Preflight profiles as the output tools name them, the rule and threshold changes a call makes to
// one, and the report of a check as tool JSON.

#include "services/preflight/PreflightProfile.h"
#include "services/preflight/PreflightResult.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace qv::headless {

/// Finds a profile by its exact name anywhere in the list, else by its name key anywhere in the
/// list (no prefixes). `names` (when given) receives every profile name in list order.
bool findPreflightProfile(const QString& name, qv::services::PreflightProfile* out, QStringList* names);

/// Applies "rules" and then "thresholds" of `args` onto `profile`; `adjusted` (when given) is set
/// when either was present. False with the first message in `error` (when given).
bool applyPreflightOverrides(
    const QJsonObject& args, qv::services::PreflightProfile& profile, bool* adjusted, QString* error);

/// The report of a check as the preflight tool answers it.
QJsonObject preflightReportJson(const qv::services::PreflightResult& result);

} // namespace qv::headless
