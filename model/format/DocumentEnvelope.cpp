#include "model/format/DocumentEnvelope.h"

#include "model/snapshot/DocumentData.h"
#include "model/format/DocumentRepair.h"
#include "model/format/JsonEncoding.h"
#include "model/PageObject.h"
#include "model/format/RecordJson.h"
#include "model/TableLimits.h"
#include "model/story/Story.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace qv::model {

namespace {

/// Largest file the reader takes: parsing needs several times its size in memory.
constexpr qsizetype kMaxFileBytes = qsizetype(1024) * 1024 * 1024;

/// Revision counters of a freshly read snapshot.
constexpr quint64 kReadRevision = 1;

/// Whether `byte` continues a multi-byte UTF-8 sequence (columns count characters).
bool isContinuationByte(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x80 && value <= 0xBF;
}

/// A whole JSON number that fits a 32-bit integer; 0 for anything else.
int readVersion(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number || number < std::numeric_limits<qint32>::min()
        || number > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<int>(number);
}

/// Objects in file order; the first of an id wins, id 0 and repeats are dropped.
void readObjects(JsonObjectCursor& cursor, DocumentData& data)
{
    QList<PageObject> objects;
    readField(cursor, "objects", objects);
    for (PageObject& object : objects) {
        if (object.id == qv::core::kNoId || data.objects.contains(object.id)) {
            JsonReadContext::warn(QStringLiteral("object with a missing or repeated id skipped"));
            continue;
        }
        const qv::core::Id id = object.id;
        data.objects.insert(id, std::make_shared<const PageObject>(std::move(object)));
    }
}

/// Stories one by one, each built on a fresh story; a value that is no array reads as none.
void readStories(JsonObjectCursor& cursor, DocumentData& data)
{
    if (!cursor.contains("stories"))
        return;
    JsonPathScope storiesScope(QStringLiteral("stories"));
    const QJsonValue value = cursor.claim("stories");
    const QJsonArray array = value.isArray() ? value.toArray() : QJsonArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        JsonPathScope scope(i);
        auto story = std::make_shared<Story>();
        fromJ(array.at(i), *story);
        if (story->id == qv::core::kNoId || data.stories.contains(story->id)) {
            JsonReadContext::warn(QStringLiteral("story with a missing or repeated id skipped"));
            continue;
        }
        const qv::core::Id id = story->id;
        data.stories.insert(id, std::move(story));
    }
}

/// Tables in file order like objects; together they stay within a cell budget, so that many
/// small tables cannot add up to what one table may not ask for.
void readTables(JsonObjectCursor& cursor, DocumentData& data)
{
    QList<Table> tables;
    readField(cursor, "tables", tables);
    qint64 budget = kMaxTableCellsTogether;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        Table& table = tables[i];
        if (table.id == qv::core::kNoId || data.tables.contains(table.id)) {
            JsonReadContext::warn(QStringLiteral("table with a missing or repeated id skipped"));
            continue;
        }
        {
            JsonPathScope tablesScope(QStringLiteral("tables"));
            JsonPathScope scope(i);
            limitTableCells(table, std::max<qint64>(budget, 1));
        }
        budget -= repairedGridSize(table).cells();
        const qv::core::Id id = table.id;
        data.tables.insert(id, std::make_shared<const Table>(std::move(table)));
    }
}

/// Points links whose stored absolute path is gone at the file their relative path finds in `folder`.
void refindLinkedImages(DocumentData& data, const QString& folder)
{
    const QDir dir(folder);
    for (const qv::core::Id id : data.imageFrames()) {
        const std::shared_ptr<const PageObject> frame = data.objects.value(id);
        if (!frame)
            continue;
        const ImageLink& link = frame->image.link;
        const bool stillThere = !link.absolutePath.isEmpty() && QFileInfo::exists(link.absolutePath);
        if (link.relativePath.isEmpty() || stillThere)
            continue;
        const QString resolved = QDir::cleanPath(dir.absoluteFilePath(link.relativePath));
        if (resolved == link.absolutePath || !QFileInfo::exists(resolved))
            continue;
        auto copy = std::make_shared<PageObject>(*frame);
        copy->image.link.absolutePath = resolved;
        data.objects.insert(id, std::move(copy));
    }
}

} // namespace

bool readEnvelope(const QByteArray& bytes, const char* formatName, QJsonObject& body, LoadReport& report)
{
    if (bytes.size() > kMaxFileBytes) {
        report.message = QStringLiteral("The file is too large to open (more than %1 MB).")
                             .arg(kMaxFileBytes / (1024 * 1024));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const int offset = std::clamp(static_cast<int>(error.offset), 0, static_cast<int>(bytes.size()));
        int line = 1;
        int column = 1;
        for (int i = 0; i < offset; ++i) {
            if (bytes.at(i) == '\n') {
                ++line;
                column = 1;
            } else if (!isContinuationByte(bytes.at(i))) {
                ++column;
            }
        }
        report.errorOffset = offset;
        report.errorLine = line;
        report.errorColumn = column;
        report.message
            = QStringLiteral("Line %1, column %2: %3").arg(line).arg(column).arg(error.errorString());
        return false;
    }
    if (!document.isObject()) {
        report.message = QStringLiteral("The file is not a Sellevon document.");
        return false;
    }
    const QJsonObject object = document.object();
    const QString format = object.value(QLatin1String("format")).toString();
    if (format != QLatin1String(formatName)) {
        report.message = QStringLiteral("The file is not a Sellevon document (format \"%1\").").arg(format);
        return false;
    }
    const int version = readVersion(object.value(QLatin1String("version")));
    if (version <= 0) {
        report.message = QStringLiteral("The file has no version.");
        return false;
    }
    report.fileVersion = version;
    report.newerVersion = version > kDocumentFormatVersion;
    body = object;
    return true;
}

QByteArray envelopeHead(const char* formatName)
{
    QByteArray out = QByteArrayLiteral("{\n    \"format\": \"");
    out += formatName;
    out += QByteArrayLiteral("\",\n    \"version\": ");
    out += QByteArray::number(kDocumentFormatVersion);
    return out;
}

QByteArray writeEnvelope(QJsonObject body, const char* formatName)
{
    body.remove(QLatin1String("format"));
    body.remove(QLatin1String("version"));
    QByteArray out = envelopeHead(formatName);
    if (body.isEmpty())
        return out + QByteArrayLiteral("\n}\n");
    const QByteArray serialised = QJsonDocument(body).toJson(QJsonDocument::Indented);
    // The serialised body starts with "{\n"; its members follow the envelope's.
    return out + QByteArrayLiteral(",\n") + serialised.mid(2);
}

bool readDocument(const QByteArray& bytes, DocumentData& out, LoadReport* report, const QString& folder)
{
    LoadReport localReport;
    LoadReport& used = report ? *report : localReport;
    used = LoadReport {};
    QJsonObject body;
    if (!readEnvelope(bytes, kDocumentFormatName, body, used))
        return false;

    DocumentData data;
    {
        JsonReadContext context(&used.warnings);
        {
            JsonObjectCursor cursor(body);
            cursor.claim("format");
            cursor.claim("version");
            cursor.claim("app");
            readField(cursor, "nextId", data.nextId);
            readField(cursor, "settings", data.settings);
            readField(cursor, "pages", data.pages);
            readField(cursor, "masters", data.masters);
            readField(cursor, "layers", data.layers);
            readField(cursor, "guides", data.guides);
            readField(cursor, "swatches", data.swatches);
            readField(cursor, "paragraphStyles", data.paragraphStyles);
            readField(cursor, "characterStyles", data.characterStyles);
            readField(cursor, "objectStyles", data.objectStyles);
            readObjects(cursor, data);
            readStories(cursor, data);
            readTables(cursor, data);
            if (cursor.contains("embedded"))
                fromJ(cursor.claim("embedded"), data.embedded);
            if (used.newerVersion) {
                // A later version may add keys this one cannot know of; they are not faults.
                for (const QString& key : body.keys())
                    cursor.claim(key.toUtf8().constData());
            }
        }
        repairDocument(data);
    }

    if (!folder.isEmpty())
        refindLinkedImages(data, folder);
    data.revision = kReadRevision;
    data.styleRevision = kReadRevision;
    data.swatchRevision = kReadRevision;
    out = data;
    used.ok = true;
    return true;
}

} // namespace qv::model
