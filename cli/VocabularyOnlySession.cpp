/*
 * Checks a call's arguments and then refuses it: call answers with a failed Result, renderPage
 * with a RenderResult that carries only an error, and both take their texts from the same two
 * helpers.
 */
#include "cli/VocabularyOnlySession.h"

namespace qv::cli {

namespace {

constexpr char kRenderTool[] = "render_page";

} // namespace

VocabularyOnlySession::Result VocabularyOnlySession::call(const QString& tool, const QJsonObject& args)
{
    if (const QString invalid = validateArguments(tool, args); !invalid.isEmpty())
        return Result::failure(invalid);
    // Tested after the arguments, so a malformed render_page call gets its validation message
    // first.
    if (tool == QLatin1String(kRenderTool))
        return Result::failure(
            QStringLiteral("%1 is answered by the MCP server (HeadlessSession::renderPage), not by call().")
                .arg(tool));
    return notImplemented(tool);
}

VocabularyOnlySession::RenderResult VocabularyOnlySession::renderPage(const QJsonObject& args)
{
    const QString tool = QLatin1String(kRenderTool);
    RenderResult render;
    render.error = validateArguments(tool, args);
    if (render.error.isEmpty())
        render.error = notImplemented(tool).error;
    return render;
}

} // namespace qv::cli
