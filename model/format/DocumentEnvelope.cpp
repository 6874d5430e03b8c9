#include "model/format/DocumentEnvelope.h"
#include "model/format/DocumentEnvelope_p.h"

#include "model/snapshot/DocumentData.h"
#include "model/format/DocumentRepair.h"
#include "model/format/JsonEncoding.h"
#include "model/format/JsonSlices.h"
#include "model/PageObject.h"
#include "model/format/RecordJson.h"
#include "model/TableLimits.h"
#include "model/story/Story.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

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

/// The body of a file, with its three large arrays as readers walk them: sliced out of the file
/// (then they are not in `members`), or taken from `members`, where they stand as parsed.
struct DocumentBody
{
    QJsonObject members;
    std::optional<JsonElements> objects;
    std::optional<JsonElements> stories;
    std::optional<JsonElements> tables;

    /// Whether a slice turned out to be no valid JSON: the file must be read whole.
    bool failed() const
    {
        return (objects && objects->failed()) || (stories && stories->failed()) || (tables && tables->failed());
    }
};

/// The elements of the array member `key`: sliced out of the file, or claimed from the body;
/// nothing when the body holds no such member. A member that is no array is claimed and, where
/// `listWarning` is set, draws "expected a list" under its key.
std::optional<JsonElements>& takeArray(
    JsonObjectCursor& cursor, const char* key, std::optional<JsonElements>& sliced, bool listWarning)
{
    if (sliced || !cursor.contains(key))
        return sliced;
    const QJsonValue value = cursor.claim(key);
    if (value.isArray()) {
        sliced.emplace(value.toArray());
    } else if (listWarning) {
        JsonPathScope scope(QString::fromLatin1(key));
        JsonReadContext::warn(QStringLiteral("expected a list"));
    }
    return sliced;
}

/// Objects in file order; the first of an id wins, id 0 and repeats are dropped.
void readObjects(JsonObjectCursor& cursor, DocumentBody& body, DocumentData& data)
{
    std::optional<JsonElements>& elements = takeArray(cursor, "objects", body.objects, true);
    if (!elements)
        return;
    qsizetype skipped = 0;
    {
        JsonPathScope objectsScope(QStringLiteral("objects"));
        for (qsizetype i = 0; i < elements->size(); ++i) {
            PageObject object {};
            {
                JsonPathScope scope(i);
                fromJ(elements->at(i), object);
            }
            if (object.id == qv::core::kNoId || data.objects.contains(object.id)) {
                ++skipped;
                continue;
            }
            const qv::core::Id id = object.id;
            data.objects.insert(id, std::make_shared<const PageObject>(std::move(object)));
        }
    }
    // The skips are told after every object's own warnings, without a path.
    for (qsizetype i = 0; i < skipped; ++i)
        JsonReadContext::warn(QStringLiteral("object with a missing or repeated id skipped"));
}

/// The paragraph records in `slice` as Qt's reader parses them, each distinct record parsed once:
/// a book repeats a few records thousands of times (2 943 of them parsed whole took 3 to 10 ms of
/// the 200-page book's read). Nothing when a record is no valid JSON.
std::optional<QJsonValue> paragraphRecords(const QByteArray& bytes, JsonSlice slice)
{
    const std::optional<QList<JsonSlice>> elements
        = sliceStartsWith(bytes, slice, '[') ? arrayElements(bytes, slice) : std::nullopt;
    if (!elements)
        return parseSlice(bytes, slice);
    QHash<QByteArrayView, QJsonValue> parsed;
    QJsonArray records;
    for (const JsonSlice& element : *elements) {
        const QByteArrayView text(bytes.constData() + element.begin, element.end - element.begin);
        auto known = parsed.constFind(text);
        if (known == parsed.cend()) {
            const std::optional<QJsonValue> value = parseSlice(bytes, element);
            if (!value)
                return std::nullopt;
            known = parsed.insert(text, *value);
        }
        records.append(*known);
    }
    return QJsonValue(std::move(records));
}

/// A story's record as sliced from the file, and its text apart where that is a plain string,
/// decoded straight from the file (see plainString): in the record, a book's text was copied into
/// its storage and out again (6 to 17 ms of the 200-page book's read).
struct SlicedStory
{
    QJsonValue record; ///< undefined when a member is no valid JSON
    std::optional<QString> text; ///< the text, which the record then leaves out
};

/// The story standing at `slice`; nothing when the record is not one the slicing takes.
std::optional<SlicedStory> slicedStory(const QByteArray& bytes, JsonSlice slice)
{
    const std::optional<QList<JsonMemberSlice>> members = objectMembers(bytes, slice);
    if (!members)
        return std::nullopt;
    SlicedStory story;
    QJsonObject record;
    for (const JsonMemberSlice& member : *members) {
        if (member.key == QLatin1String("text")) {
            if (std::optional<QString> text = plainString(bytes, member.value)) {
                story.text = std::move(text);
                continue;
            }
        }
        const std::optional<QJsonValue> value = member.key == QLatin1String("paras")
            ? paragraphRecords(bytes, member.value)
            : parseSlice(bytes, member.value);
        if (!value)
            return SlicedStory { QJsonValue(QJsonValue::Undefined), std::nullopt };
        record.insert(member.key, *value);
    }
    story.record = QJsonValue(std::move(record));
    return story;
}

/// Reads story `i` of `elements` into `target`, sliced by its members where the elements are
/// slices of the file.
void readStoryAt(const QByteArray& bytes, JsonElements& elements, qsizetype i, Story& target)
{
    if (elements.isSliced()) {
        if (std::optional<SlicedStory> sliced = slicedStory(bytes, elements.sliceAt(i))) {
            if (sliced->record.isUndefined())
                elements.fail();
            if (sliced->text)
                fromJ(sliced->record, std::move(*sliced->text), target);
            else
                fromJ(sliced->record, target);
            return;
        }
    }
    fromJ(elements.at(i), target);
}

/// Stories one by one, each built on a fresh story; a value that is no array reads as none.
void readStories(JsonObjectCursor& cursor, const QByteArray& bytes, DocumentBody& body, DocumentData& data)
{
    const bool present = body.stories || cursor.contains("stories");
    std::optional<JsonElements>& elements = takeArray(cursor, "stories", body.stories, false);
    if (!present)
        return;
    JsonPathScope storiesScope(QStringLiteral("stories"));
    for (qsizetype i = 0; elements && i < elements->size(); ++i) {
        JsonPathScope scope(i);
        auto story = std::make_shared<Story>();
        readStoryAt(bytes, *elements, i, *story);
        if (story->id == qv::core::kNoId || data.stories.contains(story->id)) {
            JsonReadContext::warn(QStringLiteral("story with a missing or repeated id skipped"));
            continue;
        }
        const qv::core::Id id = story->id;
        data.stories.insert(id, std::move(story));
    }
}

/// A table whose record stands at `slice`: its rows and cells are sliced out too, so that the
/// largest table is never one tree; false when the record is not one the slicing takes.
bool readSlicedTable(const QByteArray& bytes, JsonSlice slice, Table& table)
{
    const std::optional<QList<JsonMemberSlice>> members = objectMembers(bytes, slice);
    if (!members)
        return false;
    QJsonObject rest;
    std::optional<JsonElements> rows;
    std::optional<JsonElements> cells;
    for (const JsonMemberSlice& member : *members) {
        const bool isRows = member.key == QLatin1String("rows");
        if ((isRows || member.key == QLatin1String("cells")) && sliceStartsWith(bytes, member.value, '[')) {
            std::optional<QList<JsonSlice>> elements = arrayElements(bytes, member.value);
            if (!elements)
                return false;
            (isRows ? rows : cells).emplace(bytes, std::move(*elements));
            continue;
        }
        const std::optional<QJsonValue> value = parseSlice(bytes, member.value);
        if (!value)
            return false;
        rest.insert(member.key, *value);
    }
    JsonObjectCursor cursor(rest);
    readTable(cursor, table, rows ? &*rows : nullptr, cells ? &*cells : nullptr);
    return !(rows && rows->failed()) && !(cells && cells->failed());
}

/// Tables in file order like objects; together they stay within a cell budget, so that many
/// small tables cannot add up to what one table may not ask for.
void readTables(JsonObjectCursor& cursor, const QByteArray& bytes, DocumentBody& body, DocumentData& data)
{
    std::optional<JsonElements>& elements = takeArray(cursor, "tables", body.tables, true);
    if (!elements)
        return;
    QList<Table> tables;
    tables.reserve(elements->size());
    {
        JsonPathScope tablesScope(QStringLiteral("tables"));
        for (qsizetype i = 0; i < elements->size(); ++i) {
            JsonPathScope scope(i);
            Table table {};
            if (!elements->isSliced())
                fromJ(elements->at(i), table);
            else if (!readSlicedTable(bytes, elements->sliceAt(i), table))
                elements->fail();
            tables.append(std::move(table));
        }
    }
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

/// Checks the format and version members of a parsed body and notes the version in `report`.
bool checkEnvelope(const QJsonObject& object, const char* formatName, LoadReport& report)
{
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
    return true;
}

/// The body of a file read value by value: every member but the three large arrays parsed one by
/// one, those sliced element by element; nothing when the file is not one the slicing takes.
std::optional<DocumentBody> slicedBody(const QByteArray& bytes)
{
    const std::optional<JsonSlice> whole = wholeObject(bytes);
    const std::optional<QList<JsonMemberSlice>> members = whole ? objectMembers(bytes, *whole) : std::nullopt;
    if (!members)
        return std::nullopt;
    DocumentBody body;
    for (const JsonMemberSlice& member : *members) {
        std::optional<JsonElements>* large = member.key == QLatin1String("objects") ? &body.objects
            : member.key == QLatin1String("stories")                               ? &body.stories
            : member.key == QLatin1String("tables")                                ? &body.tables
                                                                                   : nullptr;
        if (large && sliceStartsWith(bytes, member.value, '[')) {
            std::optional<QList<JsonSlice>> elements = arrayElements(bytes, member.value);
            if (!elements)
                return std::nullopt;
            large->emplace(bytes, std::move(*elements));
            continue;
        }
        const std::optional<QJsonValue> value = parseSlice(bytes, member.value);
        if (!value)
            return std::nullopt;
        body.members.insert(member.key, *value);
    }
    return body;
}

/// Reads the records of `body` into `data` and repairs them, the warnings going to `report`;
/// false when a slice of the file turned out to be no valid JSON.
bool readBody(const QByteArray& bytes, DocumentBody& body, DocumentData& data, LoadReport& report,
    const SettingsRead& settingsRead)
{
    JsonReadContext context(&report.warnings);
    {
        JsonObjectCursor cursor(body.members);
        cursor.claim("format");
        cursor.claim("version");
        cursor.claim("app");
        readField(cursor, "nextId", data.nextId);
        readField(cursor, "settings", data.settings);
        if (settingsRead)
            settingsRead(data.settings);
        readField(cursor, "pages", data.pages);
        readField(cursor, "masters", data.masters);
        readField(cursor, "layers", data.layers);
        readField(cursor, "guides", data.guides);
        readField(cursor, "swatches", data.swatches);
        readField(cursor, "paragraphStyles", data.paragraphStyles);
        readField(cursor, "characterStyles", data.characterStyles);
        readField(cursor, "objectStyles", data.objectStyles);
        readObjects(cursor, body, data);
        readStories(cursor, bytes, body, data);
        readTables(cursor, bytes, body, data);
        if (cursor.contains("embedded"))
            fromJ(cursor.claim("embedded"), data.embedded);
        if (report.newerVersion) {
            // A later version may add keys this one cannot know of; they are not faults.
            for (const QString& key : body.members.keys())
                cursor.claim(key.toUtf8().constData());
        }
        if (body.failed())
            return false;
    }
    repairDocument(data);
    return true;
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
    if (!checkEnvelope(document.object(), formatName, report))
        return false;
    body = document.object();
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

bool readDocument(const QByteArray& bytes, DocumentData& out, LoadReport* report, const QString& folder,
    const SettingsRead& settingsRead)
{
    return readDocumentBy(DocumentParsing::sliced, bytes, out, report, folder, settingsRead);
}

bool readDocumentBy(DocumentParsing parsing, const QByteArray& bytes, DocumentData& out, LoadReport* report,
    const QString& folder, const SettingsRead& settingsRead)
{
    // Told once: a file the slicing gave up on is read again whole.
    bool told = false;
    const SettingsRead tellOnce = [&](const DocumentSettings& settings) {
        if (settingsRead && !std::exchange(told, true))
            settingsRead(settings);
    };
    LoadReport localReport;
    LoadReport& used = report ? *report : localReport;
    used = LoadReport {};
    DocumentData data;
    // A file is read value by value, so that it never stands in memory as one tree beside its
    // records; one the slicing does not take is read whole, which also gives the exact message of
    // a file that is not well formed.
    std::optional<DocumentBody> sliced
        = parsing == DocumentParsing::sliced && bytes.size() <= kMaxFileBytes ? slicedBody(bytes) : std::nullopt;
    if (!sliced || !checkEnvelope(sliced->members, kDocumentFormatName, used)
        || !readBody(bytes, *sliced, data, used, tellOnce)) {
        sliced.reset();
        used = LoadReport {};
        data = DocumentData {};
        DocumentBody whole;
        if (!readEnvelope(bytes, kDocumentFormatName, whole.members, used))
            return false;
        readBody(bytes, whole, data, used, tellOnce);
    }

    if (!folder.isEmpty())
        refindLinkedImages(data, folder);
    data.revision = kReadRevision;
    data.styleRevision = kReadRevision;
    data.swatchRevision = kReadRevision;
    out = std::move(data);
    used.ok = true;
    return true;
}

} // namespace qv::model
