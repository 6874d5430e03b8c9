#pragma once

// The export, preflight and render commands: each opens one document file through open_document,
// runs one output tool, prints a summary (or the report) and answers an exit code. Nothing is
// saved; the session closes the document unsaved when it goes.

#include "vocabulary/ToolSession.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::headless {

/// The resolution of "--ppi" when none is given; the range it takes is the output tools'.
inline constexpr double kDefaultCommandPpi = 150;

/// What a command calls the tool argument it fills from an option: "--pdf" for "path".
struct OptionName
{
    const char* key; ///< the tool's JSON key
    const char* option; ///< the option the user typed, or how the command names the argument
};

/// Takes the first "NAME VALUE" pair out of `args`. Absent: none. Found as the last argument: none,
/// with `missingValue` set and the name left in the list.
std::optional<QString> takeOption(QStringList& args, const QString& name, bool& missingValue);

/// The "--ppi" value: the default when none is given, else a finite number within the output
/// tools' range (4 to 2400); none when it is no such number.
std::optional<double> commandResolution(const std::optional<QString>& value);

/// Opens DOC through open_document for a command that only reads it (its layout finished in one
/// run); false with the reason printed and `exitCode` set to 4.
bool openForCommand(vocabulary::ToolSession& session, const QString& path, int& exitCode);

/// The tool's message as the command's user reads it: a message that begins with a quoted tool key
/// of `options` ("\"path\" must be a .pdf file.") begins with the option instead ("--pdf must be a
/// .pdf file.").
QString inCommandTerms(const QString& message, const QList<OptionName>& options);

/// 0 for a result without an error; else prints the error in the command's terms and answers 4.
int reportToolError(const vocabulary::ToolSession::Result& result, const QList<OptionName>& options = {});

/// `export DOC --pdf OUT.pdf [--preset NAME] [--pages RANGE]` or `export DOC --png OUTDIR [--ppi N]
/// [--pages RANGE]`: the arguments after the command word; the exit code.
int cmdExport(QStringList args, vocabulary::ToolSession& session);

/// `preflight DOC [--profile NAME] [--json]`; exit code 4 when errors were found.
int cmdPreflight(QStringList args, vocabulary::ToolSession& session);

/// `render DOC [--page N] --out FILE [--ppi N]`: one page as .png or .jpg.
int cmdRender(QStringList args, vocabulary::ToolSession& session);

} // namespace qv::headless
