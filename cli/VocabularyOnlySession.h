#pragma once

// The tool session of a build whose tools have no bodies yet: every call is checked against the
// vocabulary exactly as the full session checks it, and a well-formed call answers that its tool
// is not implemented. The MCP server, run scripts and their clients work against it unchanged.

#include "cli/vocabulary/ToolSession.h"

namespace qv::cli {

/// A session that validates calls and runs no tool.
class VocabularyOnlySession final : public headless::ToolSession
{
public:
    /// The check of the call, else "<tool> is not implemented." (render_page: answered by
    /// `renderPage` only).
    Result call(const QString& tool, const QJsonObject& args) override;
    /// The check of the arguments, else "render_page is not implemented.".
    RenderResult renderPage(const QJsonObject& args) override;
};

} // namespace qv::cli
