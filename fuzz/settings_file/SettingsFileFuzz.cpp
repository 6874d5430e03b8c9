// The program's settings file, which anyone may edit: any bytes, read through the settings store
// the program opens, give only strings, lists and bytes within the file's size, never a crash or a
// reservation beyond the file; what is read is written as text that reads back to the same text.

#include "services/settings/SettingsFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

/// True for the kinds of value the reader gives.
bool isPlainSetting(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList items = value.toList();
        return std::all_of(items.begin(), items.end(), [](const QVariant& item) {
            return item.metaType().id() != QMetaType::QVariantList && item.metaType().id() != QMetaType::QStringList
                && isPlainSetting(item);
        });
    }
    default:
        return false;
    }
}

/// The settings `bytes` hold; aborts when the reader refuses bytes within the limit.
QSettings::SettingsMap read(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    if (!qv::services::readSettingsFile(buffer, map))
        std::abort();
    return map;
}

/// `map` as settings text.
QByteArray write(const QSettings::SettingsMap& map)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!qv::services::writeSettingsFile(buffer, map))
        std::abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Through the store itself, as the program opens it.
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    const QSettings store(path, qv::services::settingsFileFormat());
    for (const QString& key : store.allKeys()) {
        if (!isPlainSetting(store.value(key)))
            std::abort();
    }

    const QSettings::SettingsMap map = read(bytes);
    for (const QVariant& value : map) {
        if (!isPlainSetting(value))
            std::abort();
    }
    // Written text reads back and writes again to the same text.
    const QByteArray written = write(map);
    if (write(read(written)) != written)
        std::abort();
    return 0;
}
