#pragma once

// Helpers shared by the headless tests: JSON values from text and a new document to read against.

#include "headless/codec/ObjectPropsJson.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

/// The JSON value written as `json` (any JSON text, "null" and numbers included); undefined when
/// the text does not parse.
inline QJsonValue jsonValue(const char* json)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    return document.isArray() && document.array().size() == 1 ? document.array().at(0) : QJsonValue();
}

/// The JSON object written as `json`; empty when the text is no object.
inline QJsonObject jsonObject(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

/// A new document with the default settings: the reserved swatches, the default process swatches
/// ("C=0 M=100 Y=0 K=0" among them) and the basic styles.
inline std::unique_ptr<qv::model::Document> makeCodecDocument()
{
    return std::make_unique<qv::model::Document>();
}

/// A property set made by `set` from an empty one.
template<typename Props> Props propsFrom(void (*set)(Props&))
{
    Props props;
    set(props);
    return props;
}

/// An object or array as compact JSON text.
inline QByteArray compactJson(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

/// Reads `json` as object appearance keys onto `props`; the message, empty when it was read.
inline QString readAppearance(qv::model::Document& document, const char* json, qv::model::ObjectProps& props)
{
    QString error;
    if (qv::headless::readObjectProps(document, jsonObject(json), props, error))
        return {};
    return error.isEmpty() ? QStringLiteral("(failed without a message)") : error;
}

/// The number of swatches of the document's current snapshot.
inline qsizetype swatchCount(const qv::model::Document& document)
{
    return document.data()->swatches.size();
}
