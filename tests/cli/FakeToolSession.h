#pragma once

// A tool session for the server and runner tests: tools are the handlers a test gives, every call
// is checked against the real vocabulary first, and what reached a tool body is recorded.

#include "vocabulary/ToolSession.h"

#include <QHash>
#include <QJsonDocument>
#include <QStringList>

#include <functional>

class FakeToolSession : public qv::vocabulary::ToolSession
{
public:
    using Handler = std::function<Result(const QJsonObject&)>;

    /// Tool bodies by name; a valid call of any other tool is not implemented.
    QHash<QString, Handler> tools;
    /// The render_page body; without one nothing is rendered.
    std::function<RenderResult(const QJsonObject&)> render;
    /// The encoded-size bound of the last render asked for.
    qsizetype renderBound = -1;
    /// The tools whose bodies were reached, in order.
    QStringList calls;
    /// What documentStamp answers; a handler changes it to stand for an edit.
    quint64 stamp = 0;

    quint64 documentStamp() const override { return stamp; }

    Result call(const QString& tool, const QJsonObject& args) override
    {
        if (const QString invalid = validateArguments(tool, args); !invalid.isEmpty())
            return Result::failure(invalid);
        calls.append(tool);
        const auto handler = tools.constFind(tool);
        return handler == tools.constEnd() ? notImplemented(tool) : (*handler)(args);
    }

    RenderResult renderPage(const QJsonObject& args, qsizetype maxEncodedBytes = 0) override
    {
        calls.append(QStringLiteral("render_page"));
        renderBound = maxEncodedBytes;
        return render ? render(args) : RenderResult {};
    }
};

/// The object of one JSON text (empty when it is none).
inline QJsonObject parsedObject(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}
