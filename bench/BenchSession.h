#pragma once

// A headless session in the benchmark's own process, over the same settings folder as the programs
// the benchmarks start, so that in-process and piped figures read the same settings.

#include "McpProcess.h"

#include "headless/session/HeadlessSession.h"

#include <QJsonObject>

#include <memory>

namespace qv::bench {

/// A new headless session with no document open.
inline std::unique_ptr<qv::headless::HeadlessSession> benchSession()
{
    useOwnCliSettings();
    qputenv("SELLEVON_SETTINGS_DIR", qgetenv("SELLEVON_CLI_SETTINGS_DIR"));
    return std::make_unique<qv::headless::HeadlessSession>();
}

/// A new headless session with the document file `path` open; null when it did not open.
inline std::unique_ptr<qv::headless::HeadlessSession> benchSessionWith(const QString& path)
{
    std::unique_ptr<qv::headless::HeadlessSession> session = benchSession();
    if (path.isEmpty() || !session->call(QStringLiteral("open_document"), { { "path", path } }).ok())
        return nullptr;
    return session;
}

} // namespace qv::bench
