#pragma once

// The vocabulary as one plain text for agents and people: "help spec" prints it and the MCP
// instructions end with it. Generated from the tool table and the key table, so the printed and
// the enforced vocabulary cannot differ.

#include <QString>

namespace qv::vocabulary {

/// Builds the whole vocabulary text from scratch.
QString toolVocabularyText();

/// The vocabulary text, built once per process on first use (thread-safe).
QString helpSpecText();

} // namespace qv::vocabulary
