#pragma once

// What the headless benchmarks share: the export benchmarks' 200-page book written once as a
// document file, and the data of a tool's answer; the request lines, their check and the clock are
// the MCP driver's.

#include "ExportBook.h"
#include "McpProcess.h"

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

/// The data of a tool's answer: the JSON of its text content.
inline QJsonObject toolData(const QByteArray& response)
{
    const QJsonObject result = QJsonDocument::fromJson(response).object().value("result").toObject();
    const QString text = result.value("content").toArray().at(0).toObject().value("text").toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace qv::bench
