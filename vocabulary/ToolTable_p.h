#pragma once

// The rows of the tool table, one group of tools a file, and the words their data reads with.

#include "vocabulary/ToolDefinitions.h"

namespace qv::vocabulary::tooltable {

/// Editing flags of a row.
inline constexpr bool kEdits = true;
inline constexpr bool kReads = false;
/// Required flags of an argument.
inline constexpr bool kRequired = true;
inline constexpr bool kOptional = false;

/// One row of the table.
inline ToolDefinition tool(const char* name, bool editing, const char* description, ArgumentList arguments)
{
    return { QString::fromLatin1(name), QString::fromUtf8(description), std::move(arguments), editing };
}

/// Rows 1 to 16: document, page structure and object tools.
void appendDocumentTools(QList<ToolDefinition>& table);
/// Rows 17 to 31: text, style, image and resource tools.
void appendTextTools(QList<ToolDefinition>& table);
/// Rows 32 to 40: output, batch and undo tools.
void appendOutputTools(QList<ToolDefinition>& table);

} // namespace qv::vocabulary::tooltable
