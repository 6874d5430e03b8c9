// The document writer: the snapshot goes out record by record through a JSON stream, so a save
// holds little more than the snapshot and one record's text, however large the document.

#include "model/format/DocumentEnvelope.h"

#include "model/format/JsonEncoding.h"
#include "model/format/JsonStream.h"
#include "model/format/RecordJson.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/RecordIds.h"
#include "model/story/Story.h"

#include <QBuffer>
#include <QDir>

#include <algorithm>
#include <functional>
#include <new>

namespace qv::model {

namespace {

using qv::core::Id;

/// Name of the product written into every file; ignored on reading.
const QString kAppName = QStringLiteral("Quorvane Sellevon");

/// Nesting level of the body's members: the document object holds them.
constexpr int kBodyLevel = 1;

/// Why a write failed that ran out of memory.
constexpr char kNoMemoryToWrite[] = "There is not enough memory to save the document.";

/// `absolutePath` relative to `dir`; empty when there is no relative way (another drive).
QString relativeLinkPath(const QDir& dir, const QString& absolutePath)
{
    const QString relative = dir.relativeFilePath(absolutePath);
    return QDir::isAbsolutePath(relative) ? QString() : relative;
}

/// The message for a record id past the bound; empty when every id is one a file holds exactly.
QString inexactIdError(const DocumentData& data)
{
    // A record id past the bound would read back as another id, or not at all.
    Id inexact = qv::core::kNoId;
    forEachRecordId(data, [&inexact](Id id) {
        if (id > qv::core::kMaxExactId)
            inexact = std::max(inexact, id);
    });
    if (inexact == qv::core::kNoId)
        return {};
    return QStringLiteral("The document holds id %1, which a file cannot store exactly.")
        .arg(QString::number(inexact));
}

/// A member written as an array of `count` elements, `element(i)` giving element i.
template<typename Element> JsonStreamMember streamedArray(const QString& key, qsizetype count, Element element)
{
    return { key, [count, element](JsonStreamWriter& out, int indent) {
                out.array(count, indent, [&](qsizetype i, int level) { out.value(element(i), level); });
            } };
}

/// A table with its rows and cells streamed one by one: a table may have 100 000 cells.
void writeTable(JsonStreamWriter& out, const Table& table, int indent)
{
    Table shell = table;
    shell.rows.clear();
    shell.cells.clear();
    QJsonObject json = toJ(shell).toObject();
    json.remove(QLatin1String("rows"));
    json.remove(QLatin1String("cells"));
    QList<JsonStreamMember> members;
    for (auto it = json.constBegin(); it != json.constEnd(); ++it)
        members.append(JsonStreamMember::of(it.key(), it.value()));
    members.append(streamedArray(QStringLiteral("rows"), table.rows.size(),
        [&table](qsizetype i) { return toJ(table.rows.at(i)); }));
    members.append(streamedArray(QStringLiteral("cells"), table.cells.size(),
        [&table](qsizetype i) { return toJ(table.cells.at(i)); }));
    out.object(members, indent);
}

/// The page objects in ascending id; image links also relative to `folder` when it is set.
JsonStreamMember objectsMember(const DocumentData& data, const QString& folder)
{
    return { QStringLiteral("objects"), [&data, folder](JsonStreamWriter& out, int indent) {
                const QList<Id> ids = data.objects.sortedKeys();
                const QDir dir(folder);
                out.array(ids.size(), indent, [&](qsizetype i, int level) {
                    const std::shared_ptr<const PageObject> object = data.objects.value(ids.at(i));
                    if (folder.isEmpty() || object->image.link.absolutePath.isEmpty()) {
                        out.value(toJ(*object), level);
                        return;
                    }
                    PageObject copy = *object;
                    copy.image.link.relativePath = relativeLinkPath(dir, copy.image.link.absolutePath);
                    out.value(toJ(copy), level);
                });
            } };
}

/// The body's members, each written when its turn comes.
QList<JsonStreamMember> bodyMembers(const DocumentData& data, const QString& folder)
{
    // A counter past the bound hands out nothing more, and neither does one at the bound.
    const Id nextId = std::min(data.nextId, qv::core::kMaxExactId);
    QList<JsonStreamMember> members {
        JsonStreamMember::of(QStringLiteral("app"), kAppName),
        JsonStreamMember::of(QStringLiteral("nextId"), idToJ(nextId)),
        JsonStreamMember::of(QStringLiteral("settings"), toJ(data.settings)),
        JsonStreamMember::of(QStringLiteral("pages"), toJ(data.pages)),
        JsonStreamMember::of(QStringLiteral("masters"), toJ(data.masters)),
        JsonStreamMember::of(QStringLiteral("layers"), toJ(data.layers)),
        JsonStreamMember::of(QStringLiteral("guides"), toJ(data.guides)),
        JsonStreamMember::of(QStringLiteral("swatches"), toJ(data.swatches)),
        JsonStreamMember::of(QStringLiteral("paragraphStyles"), toJ(data.paragraphStyles)),
        JsonStreamMember::of(QStringLiteral("characterStyles"), toJ(data.characterStyles)),
        JsonStreamMember::of(QStringLiteral("objectStyles"), toJ(data.objectStyles)),
        objectsMember(data, folder),
    };
    members.append({ QStringLiteral("stories"), [&data](JsonStreamWriter& out, int indent) {
                        const QList<Id> ids = data.stories.sortedKeys();
                        out.array(ids.size(), indent, [&](qsizetype i, int level) {
                            out.value(toJ(*data.stories.value(ids.at(i))), level);
                        });
                    } });
    members.append({ QStringLiteral("tables"), [&data](JsonStreamWriter& out, int indent) {
                        const QList<Id> ids = data.tables.sortedKeys();
                        out.array(ids.size(), indent,
                            [&](qsizetype i, int level) { writeTable(out, *data.tables.value(ids.at(i)), level); });
                    } });
    members.append({ QStringLiteral("embedded"), [&data](JsonStreamWriter& out, int indent) {
                        const QList<Id> ids = data.embedded.keys();
                        out.array(ids.size(), indent, [&](qsizetype i, int level) {
                            out.value(embeddedFileToJ(ids.at(i), data.embedded.value(ids.at(i))), level);
                        });
                    } });
    return members;
}

/// Streams the document into `device`; false, with `error` set, when anything fails. A device
/// that refuses a write gets `writeFailed` as the reason.
bool streamDocument(QIODevice& device, const DocumentData& data, const QString& folder, QString& error,
    const std::function<QString()>& writeFailed)
{
    if (QString inexact = inexactIdError(data); !inexact.isEmpty()) {
        error = std::move(inexact);
        return false;
    }
    // Memory can run out with a large document: the write then fails instead of the process.
    try {
        JsonStreamWriter out(device);
        out.raw(envelopeHead(kDocumentFormatName));
        out.raw(",\n");
        out.members(bodyMembers(data, folder), kBodyLevel);
        out.raw("}\n");
        if (out.flush())
            return true;
    } catch (const std::bad_alloc&) {
        error = QString::fromLatin1(kNoMemoryToWrite);
        return false;
    }
    error = writeFailed();
    return false;
}

} // namespace

bool writeDocument(QIODevice& device, const DocumentData& data, const QString& folder, QString* error)
{
    QString message;
    const bool written = streamDocument(device, data, folder, message, [&device] {
        return QStringLiteral("The file could not be written: %1").arg(device.errorString());
    });
    if (!written && error)
        *error = message;
    return written;
}

DocumentBytes writeDocument(const DocumentData& data, const QString& folder)
{
    DocumentBytes result;
    QBuffer buffer(&result.bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer refuses a write only when it cannot grow.
    result.ok = streamDocument(
        buffer, data, folder, result.error, [] { return QString::fromLatin1(kNoMemoryToWrite); });
    buffer.close();
    if (!result.ok)
        result.bytes = QByteArray();
    return result;
}

} // namespace qv::model
