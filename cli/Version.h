#pragma once

// The program's version, as the version line, the usage text and the MCP server name it.

namespace qv::cli {

/// The version of sellevon-cli (the project's version).
inline constexpr char kCliVersion[] = QV_VERSION;

} // namespace qv::cli
