/*
 * Stateless conversions between JSON values, document records and the texts that messages quote.
 * The resolvers build on them: lists are normalised here, refused values are quoted here, and the
 * label shown for a master is the same one a master is looked up by.
 */
#include "headless/args/JsonHelpers.h"

#include "headless/args/ArgReader.h"
#include "model/PageRecords.h"
#include "services/links/LinkInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>

namespace qv::headless {

bool hasArgument(const QJsonObject& object, const QString& key)
{
    return object.contains(key);
}

bool hasArgument(const ArgReader& reader, const QString& key)
{
    return reader.has(key);
}

QJsonObject presentMembers(const QJsonObject& object, const QStringList& keys)
{
    QJsonObject members;
    for (const QString& key : keys) {
        if (object.contains(key))
            members.insert(key, object.value(key));
    }
    return members;
}

QJsonArray toArray(const QJsonValue& value)
{
    if (value.isArray())
        return value.toArray();
    // An explicit null thus counts as an empty list, not as a list holding null, and callers that
    // need an element refuse it like `[]`.
    if (value.isUndefined() || value.isNull())
        return {};
    return QJsonArray { value };
}

QString linkStatusName(int status)
{
    switch (status) {
    case qv::services::kLinkModified:
        return QStringLiteral("modified");
    case qv::services::kLinkMissing:
        return QStringLiteral("missing");
    case qv::services::kLinkEmbedded:
        return QStringLiteral("embedded");
    default:
        return QStringLiteral("ok");
    }
}

QString cleanAbsolutePath(const QString& path)
{
    // Works on the text of the path alone: the file need not exist, and symbolic links stay
    // unresolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString shortestNumber(double number)
{
    // The default precision of six digits would show 2.0000001 as 2, and a message refusing it
    // would quote a number nobody gave.
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString valueText(const QJsonValue& value)
{
    if (value.isDouble())
        return shortestNumber(value.toDouble());
    if (value.isString())
        return value.toString();
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // An undefined value, as `value()` gives for an absent key, also ends up as "null".
    return value.isBool() ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                          : QStringLiteral("null");
}

QString masterLabel(const qv::model::Master& master)
{
    // Without this case the label of an unprefixed master would start with a stray dash.
    if (master.prefix.isEmpty())
        return master.name;
    return master.prefix + u'-' + master.name;
}

} // namespace qv::headless
