#pragma once

// A tool session for the command-line fuzz targets: every call passes the real check, and a valid
// call answers its own arguments, so that answers of any shape go back through the server.

#include "vocabulary/ToolSession.h"

class EchoToolSession final : public qv::vocabulary::ToolSession
{
public:
    Result call(const QString& tool, const QJsonObject& args) override
    {
        if (const QString invalid = validateArguments(tool, args); !invalid.isEmpty())
            return Result::failure(invalid);
        return Result::success(args);
    }

    RenderResult renderPage(const QJsonObject& args, qsizetype = 0) override
    {
        RenderResult render;
        render.error = validateArguments(QStringLiteral("render_page"), args);
        render.info = args;
        return render;
    }
};
