#pragma once

// The export, preflight and render commands: each opens one document file through open_document,
// runs one output tool, prints a summary (or the report) and answers an exit code. Nothing is
// saved; the session closes the document unsaved when it goes.

#include "vocabulary/ToolSession.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qv::headless {

/// The resolution of "--ppi" when none is given, and the range it takes.
inline constexpr double kDefaultCommandPpi = 150;
inline constexpr double kMinCommandPpi = 4;
inline constexpr double kMaxCommandPpi = 2400;

/// Takes the first "NAME VALUE" pair out of `args`. Absent: none. Found as the last argument: none,
/// with `missingValue` set and the name left in the list.
std::optional<QString> takeOption(QStringList& args, const QString& name, bool& missingValue);

/// The "--ppi" value: the default when none is given, else a finite number from 4 to 2400; none
/// when it is no such number.
std::optional<double> commandResolution(const std::optional<QString>& value);

/// Opens DOC through open_document; false with the reason printed and `exitCode` set to 4.
bool openForCommand(vocabulary::ToolSession& session, const QString& path, int& exitCode);

/// 0 for a result without an error; else prints the error and answers 4.
int reportToolError(const vocabulary::ToolSession::Result& result);

/// `export DOC --pdf OUT.pdf [--preset NAME] [--pages RANGE]` or `export DOC --png OUTDIR [--ppi N]
/// [--pages RANGE]`: the arguments after the command word; the exit code.
int cmdExport(QStringList args, vocabulary::ToolSession& session);

/// `preflight DOC [--profile NAME] [--json]`; exit code 4 when errors were found.
int cmdPreflight(QStringList args, vocabulary::ToolSession& session);

/// `render DOC [--page N] --out FILE [--ppi N]`: one page as .png or .jpg.
int cmdRender(QStringList args, vocabulary::ToolSession& session);

} // namespace qv::headless
