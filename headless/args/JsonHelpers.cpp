#include "headless/args/JsonHelpers.h"

#include "headless/args/ArgReader.h"
#include "model/PageRecords.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace qv::headless {

namespace {

/// Link status names by the link service's status numbers.
constexpr std::array kLinkStatusNames { "ok", "modified", "missing", "embedded" };

} // namespace

bool hasArgument(const QJsonObject& object, const QString& key)
{
    return object.contains(key);
}

bool hasArgument(const ArgReader& reader, const QString& key)
{
    return reader.has(key);
}

QJsonArray toArray(const QJsonValue& value)
{
    if (value.isArray())
        return value.toArray();
    if (value.isUndefined() || value.isNull())
        return {};
    return QJsonArray { value };
}

QString linkStatusName(int status)
{
    const bool known = status >= 0 && status < int(kLinkStatusNames.size());
    return QString::fromLatin1(kLinkStatusNames[known ? size_t(status) : 0]);
}

QString cleanAbsolutePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString masterLabel(const qv::model::Master& master)
{
    if (master.prefix.isEmpty())
        return master.name;
    return master.prefix + u'-' + master.name;
}

} // namespace qv::headless
