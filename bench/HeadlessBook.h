#pragma once

// What the headless benchmarks share: the export benchmarks' 200-page book written once as a
// document file, tool calls as MCP request lines, and the check and clock of their answers.

#include "ExportBook.h"

#include "model/format/DocumentFile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>

namespace qv::bench {

/// The book written once as a document file; its path, empty when it could not be written.
inline const QString& bookFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("book.qvlay"));
        if (!qv::model::saveDocumentFile(*exportBookDocument()->data(), file))
            return QString();
        return file;
    }();
    return path;
}

/// The MCP request line of a tools/call.
inline QByteArray toolCall(int id, const QByteArray& tool, const QJsonObject& arguments = {})
{
    return R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":"tools/call","params":{"name":")"
        + tool + R"(","arguments":)" + QJsonDocument(arguments).toJson(QJsonDocument::Compact) + "}}";
}

/// True for no answer or a tool error.
inline bool isToolError(const QByteArray& response)
{
    return response.isEmpty() || response.contains(R"("isError":true)");
}

/// The data of a tool's answer: the JSON of its text content.
inline QJsonObject toolData(const QByteArray& response)
{
    const QJsonObject result = QJsonDocument::fromJson(response).object().value("result").toObject();
    const QString text = result.value("content").toArray().at(0).toObject().value("text").toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

/// Milliseconds since `start`.
inline double millisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace qv::bench
